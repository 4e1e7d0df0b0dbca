// TCoList: breakfasts, lunches and dinners of a date with their counts and totals, no-shows by the
// option, a missing header or agency, and the halls' kitchen services.
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/conceptslot.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/cocinalist.h"
#include "frontoffice/listings/engine/tests/diarecord.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

namespace {

ConceptSlot Comida(uint8_t codigo, int16_t cantidad)
{
    ConceptSlot s{};
    s.Codigo = codigo;
    s.Cantidad = cantidad;
    return s;
}

}  // namespace

// Ana (Viajes Sur, since yesterday): 51 × 2, 61 × 1 and 53 × 2 each day; Luis: only 54 (half
// board); Eva (a no-show of an agency that does not exist, arriving today): 51 × 1; a room-day of
// booking 990 whose header is gone: 52 × 1.
class CoListTest : public ListingTest {
protected:
    const uint16_t hoy_ = Day(14, 12, 2026);

    void SetUp() override
    {
        ListingTest::SetUp();
        if (IsSkipped()) return;
        AddAgencia(5, "Viajes Sur");
        EG_RECORD ana = Booking(0, hoy_ - 1u, hoy_ + 1u, "Ana");
        ana.Agencia = 5;
        ASSERT_TRUE(ana.ObsCocina.SetText("Sin gluten"));
        ASSERT_NE(SaveBookingDays(ana, 2, {Comida(51, 2), Comida(61, 1), Comida(53, 2)}, 101), 0);
        EG_RECORD luis = Booking(0, hoy_ - 2u, hoy_ + 1u, "Luis");
        luis.Agencia = 5;
        ASSERT_NE(SaveBookingDays(luis, 2, {Comida(54, 2)}, 102), 0);
        EG_RECORD eva = Booking(0, hoy_, hoy_ + 2u, "Eva");
        eva.Agencia = 9;
        SetNoShow(eva, true);
        ASSERT_NE(SaveBookingDays(eva, 1, {Comida(51, 1)}, 103), 0);
        StoreDayRecord(990, hoy_, 2, 1, 104, {{52, 1}});
    }
    std::vector<std::string> Filas()
    {
        TCoList l;
        l.Fecha = hoy_;
        return ListingCsvJoined(Cp1252ToUtf8(RunToFile(l)));
    }
};

// Each meal's lines in the date's record order and total ("Pers" the meals, "Veces" a slot per day up to the date), the
// no-show only without the option, empty agency and name cells for a missing agency or header;
// in the file the total line carries only the total.
TEST_F(CoListTest, MealsCountedByKindWithTheirTimesAndTotals)
{
    const std::string titulos = "Agencia|Nombre|Hab|Pers|Veces|Observaciones";
    const std::string desayunoAna = "Viajes Sur|Ana|101|3|4|Sin gluten";
    const std::string desayunoEva = "|Eva|103|1|1|";
    const std::string almuerzo = "||104|1|1|", totalAlmuerzo = "|||1||";
    const std::string cena = "Viajes Sur|Ana|101|2|2|Sin gluten", totalCena = "|||2||";
    SetOpciones({});
    EXPECT_EQ(Filas(),
              (std::vector<std::string>{titulos, desayunoEva, desayunoAna, "|||4||", almuerzo, totalAlmuerzo, cena, totalCena}));
    SetOpciones({69});
    EXPECT_EQ(Filas(), (std::vector<std::string>{titulos, desayunoAna, "|||3||", almuerzo, totalAlmuerzo, cena, totalCena}));
}

// The spaced titles, the total line from the agency column without its section title's place.
TEST_F(CoListTest, PrintedTitlesAndTotalLines)
{
    TCoList l;
    l.Fecha = hoy_;
    const std::vector<std::string> lineas = RunPrinted(l);
    EXPECT_THAT(lineas, ::testing::Contains(::testing::HasSubstr("L I S T A D O   C O C I N A   1 4 - 1 2 - 2 6")));
    EXPECT_THAT(lineas, ::testing::Contains(::testing::StartsWith("D E S A Y U N O S")));
    EXPECT_THAT(lineas, ::testing::Contains(::testing::MatchesRegex("T O T A L   D E S A Y U N O S +4")));
    EXPECT_THAT(lineas, ::testing::Contains(::testing::MatchesRegex("T O T A L   C E N A S +2")));
}

// With "Salones" only the services marked for the kitchen, with the item's quantity under "Pers";
// without it no hall section.
TEST_F(CoListTest, HallServicesMarkedForTheKitchen)
{
    const struct {
        int32_t codigo;
        const char* nombre;
        uint8_t cocina;
    } servicios[] = {{1, "Café", 1}, {2, "Proyector", 0}, {3, "Almuerzo", 1}};
    for (const auto& s : servicios) {
        ES_RECORD es{};
        es.Numero = s.codigo;
        ASSERT_TRUE(es.Descripcion.SetText(s.nombre));
        es.ListadoCocina = s.cocina;
        StoreTableRecord("EXSALON", es);
    }
    EG_RECORD congreso = Booking(950, hoy_, hoy_, "Congreso");
    congreso.Agencia = 5;
    ASSERT_NE(Add(congreso), 0);
    TDbIndex& sr = DbCatalog().Index("SRFECHA");
    sr.Clear();
    sr.Rec<SR_RECORD>().Estado = ' ';
    sr.Rec<SR_RECORD>().Localizador = 950;
    sr.Rec<SR_RECORD>().Fecha = hoy_;
    sr.Rec<SR_RECORD>().Personas = 40;
    ASSERT_TRUE(sr.Add());
    TDbIndex& sx = DbCatalog().Index("SXREFE");
    sx.Clear();
    SX_RECORD& extra = sx.Rec<SX_RECORD>();
    extra.Estado = ' ';
    extra.Localizador = 950;
    extra.Fecha = hoy_;
    extra.Sesion = 1;
    const int32_t items[][2] = {{1, 40}, {2, 1}, {3, 35}};
    for (size_t i = 0; i < 3; ++i) {
        extra.Items[i].Codigo = items[i][0];
        extra.Items[i].Cantidad = items[i][1];
        extra.Items[i].Precio = 500;
    }
    ASSERT_TRUE(sx.Add());
    const std::vector<std::string> salones = {"Viajes Sur|Congreso|40|Café", "Viajes Sur|Congreso|35|Almuerzo"};
    SetOpciones({18});
    std::vector<std::string> filas = Filas();
    ASSERT_GE(filas.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(filas.end() - 2, filas.end()), salones);
    SetOpciones({});
    EXPECT_THAT(Filas(), ::testing::Not(::testing::Contains(salones[0])));
    SetOpciones({18});
    TCoList l;
    l.Fecha = hoy_;
    EXPECT_THAT(RunPrinted(l), ::testing::Contains(::testing::HasSubstr("Servicios salones")));
}
