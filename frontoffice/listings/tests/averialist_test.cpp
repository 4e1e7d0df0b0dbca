// Listing 41: the breakdowns of a period or still pending, chosen by place and technician.
#include "frontoffice/listings/averialist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/manten.h"
#include "frontoffice/client/records/tecnico.h"
#include "frontoffice/client/records/ubica.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/liststarttest.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/settings/codepage.h"

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Locations 2 "Recepción" and 3 "Piscina"; technicians 1 "Luis" and 2 "Marta" (9 has no record).
// Breakdowns, added in this order: "Grifo" room 105 10-12 solved 11-12 at 09:41, "Depuradora"
// location 3 11-12 pending, "Luz" room 101 12-12 08:00 pending, "Aire" room 105 01-12 pending,
// "Puerta" location 2 13-12 solved, "Cama" room 101 12-12 07:00 solved.
class AveriaListTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        AddUbicacion(2, "Recepción");
        AddUbicacion(3, "Piscina");
        AddTecnico(1, "Luis");
        AddTecnico(2, "Marta");
        AddAveria("Grifo", Day(10, 12, 2026), 9, 15, 105, 0, 1, Day(11, 12, 2026), 9 * 60 + 41);
        AddAveria("Depuradora", Day(11, 12, 2026), 10, 0, 0, 3, 2);
        AddAveria("Luz", Day(12, 12, 2026), 8, 0, 101, 0, 9);
        AddAveria("Aire", Day(1, 12, 2026), 12, 0, 105, 0, 1);
        AddAveria("Puerta", Day(13, 12, 2026), 7, 30, 0, 2, 1, Day(13, 12, 2026), 18 * 60);
        AddAveria("Cama", Day(12, 12, 2026), 7, 0, 101, 0, 2, Day(12, 12, 2026), 8 * 60);
    }
    void AddUbicacion(int32_t numero, std::string_view nombre)
    {
        UB_RECORD ub{};
        ub.Numero = numero;
        (void)ub.Descripcion.SetText(nombre);
        StoreTableRecord("UBICA", ub);
    }
    void AddTecnico(int32_t numero, std::string_view nombre)
    {
        TN_RECORD tn{};
        tn.Numero = numero;
        (void)tn.Nombre.SetText(nombre);
        StoreTableRecord("TECNICO", tn);
    }
    static void AddAveria(std::string_view texto, uint16_t fecha, int hora, int minuto, int32_t habitacion, int32_t ubicacion,
                          int32_t tecnico, uint16_t resuelta = 0, int16_t horaResuelta = 0)
    {
        TDbIndex& ix = DbCatalog().Index("MTFECHA");
        ix.Clear();
        MT_RECORD& mt = ix.Rec<MT_RECORD>();
        mt.Estado = ' ';
        mt.Fecha = fecha;
        mt.Hora = (hora * 60 + minuto) * 6000;
        mt.Habitacion = habitacion;
        ASSERT_TRUE(mt.Descripcion.SetText(texto));
        mt.FechaResolucion = resuelta;
        mt.HoraResolucion = horaResuelta;
        mt.Pendiente = resuelta == 0 ? 1 : 0;
        mt.Ubicacion = ubicacion;
        mt.Tecnico = tecnico;
        ASSERT_TRUE(ix.Add());
    }
    // The description of every line of the file.
    std::vector<std::string> Descripciones(TAveriaList& l)
    {
        std::vector<std::string> out;
        for (const std::vector<std::string>& f : ListingCsvLines(Cp1252ToUtf8(RunToFile(l)))) out.push_back(f.at(3));
        return out;
    }
};

}  // namespace

// Every breakdown of the period by date: the room's or the location's place, the technician and
// the solution; the title names the period.
TEST_F(AveriaListTest, ThePeriodListsEachBreakdownWithItsPlaceAndSolution)
{
    TAveriaList l;
    l.Desde = Day(10, 12, 2026);
    l.Hasta = Day(12, 12, 2026);
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))),
                ElementsAre("10-12-2026|09:15|Habitación 105|Grifo|Luis|11-12-26 09:41",
                            "11-12-2026|10:00|Piscina|Depuradora|Marta|", "12-12-2026|08:00|Habitación 101|Luz||",
                            "12-12-2026|07:00|Habitación 101|Cama|Marta|12-12-26 08:00"));
    TAveriaList impreso;
    impreso.Desde = Day(10, 12, 2026);
    impreso.Hasta = Day(12, 12, 2026);
    EXPECT_THAT(RunPrinted(impreso), Contains(HasSubstr("Listado de averías desde 10-12-26 hasta 12-12-26")));
}

// "Pendientes" ignores the period, has no solution column and is titled with the business date.
TEST_F(AveriaListTest, PendingBreakdownsIgnoreThePeriod)
{
    TAveriaList l;
    l.Tipo = TAveriaList::kPendientes;
    l.Desde = l.Hasta = Day(11, 12, 2026);
    const std::vector<std::string> lines = RunPrinted(l);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_THAT(lines[2], HasSubstr("Averías pendientes al 14-12-26"));
    EXPECT_THAT(lines[4], AllOf(HasSubstr("Técnico"), testing::Not(HasSubstr("Solución"))));
    EXPECT_THAT(lines[6], HasSubstr("Aire"));
    EXPECT_THAT(lines[7], HasSubstr("Depuradora"));
    EXPECT_THAT(lines[8], HasSubstr("Luz"));
}

// The place and technician chosen, and the order by location, room, date and time.
TEST_F(AveriaListTest, TheChoiceOfPlaceAndTechnicianAndTheOrderByPlace)
{
    struct Caso {
        int32_t ubicacion, habitacion, tecnico, orden;
        std::vector<std::string> lineas;
    };
    const Caso casos[] = {
        {0, 105, 0, 0, {"Aire", "Grifo"}},
        {3, 0, 0, 0, {"Depuradora"}},
        {3, 105, 0, 0, {"Aire", "Grifo", "Depuradora"}},
        {0, 0, 1, 0, {"Aire", "Grifo", "Puerta"}},
        {0, 0, 9, 0, {"Luz"}},
        {0, 105, 2, 0, {}},
        {0, 0, 0, TAveriaList::kPorUbicacion, {"Cama", "Luz", "Aire", "Grifo", "Puerta", "Depuradora"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.ubicacion) + " " + std::to_string(c.habitacion) + " " + std::to_string(c.tecnico));
        TAveriaList l;
        l.Desde = Day(1, 12, 2026);
        l.Hasta = Day(13, 12, 2026);
        l.Ubicacion = c.ubicacion;
        l.Habitacion = c.habitacion;
        l.Tecnico = c.tecnico;
        l.Orden = c.orden;
        EXPECT_EQ(Descripciones(l), c.lineas);
    }
}

// Each field of the panel; the location from the "Ubic / Habit" group, whose row holds the room.
TEST(StartDiarios, TheBreakdownsListingTakesEachValueOfItsPanel)
{
    RegisterListStarts();
    TListStartValues v = StartValuesOf(kListadoAverias, {{29, 1}, {2, 17510}, {3, 17520}, {53, 1}, {69, 4}, {90, 105}});
    v.Ubicacion = 3;
    auto l = StartedAs<TAveriaList>(v);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Tipo, 1);
    EXPECT_EQ(l->Desde, 17510);
    EXPECT_EQ(l->Hasta, 17520);
    EXPECT_EQ(l->Orden, 1);
    EXPECT_EQ(l->Tecnico, 4);
    EXPECT_EQ(l->Habitacion, 105);
    EXPECT_EQ(l->Ubicacion, 3);
}
