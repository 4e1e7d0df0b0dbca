// TPlanningList: the daily planning's pages and states, the arrivals planning's order and
// pre-assigned rooms, the month planning's grid and totals.
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/planninglist.h"
#include "frontoffice/listings/engine/tests/diarecord.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

class PlanningListTest : public ListingTest {
protected:
    const uint16_t d1_ = Day(14, 12, 2026);

    static HpSlot PlanSlot(int16_t hab, int16_t estado, int32_t loc, std::string_view nombre)
    {
        HpSlot s{};
        s.Habitacion = hab;
        s.Estado = estado;
        s.Localizador = loc;
        s.Salida = loc != 0 ? Day(16, 12, 2026) : 0;
        (void)s.Nombre.SetText(nombre);
        return s;
    }
    std::vector<std::string> Filas(TPlanningList& l) { return ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))); }
};

// Three days print three pages with their titles; a blocked or pre-assigned room an empty state
// with its booking; a day missing from the planning every room "Libre".
TEST_F(PlanningListTest, DailyPlanningADayAPage)
{
    for (int32_t hab : {101, 102, 103}) AddHabitacion(hab, 1);
    AddPlanDay(d1_, {PlanSlot(101, 4, 900, "Ana"), PlanSlot(102, 1, 0, ""), PlanSlot(103, 6, 901, "Luis")});
    TPlanningList l;
    l.DesdeFecha = d1_;
    l.HastaFecha = d1_ + 2u;
    const std::vector<std::string> lineas = RunPrinted(l);
    EXPECT_EQ(pages_, 3);
    for (const char* titulo :
         {"Planning del 14 de Diciembre 2026", "Planning del 15 de Diciembre 2026", "Planning del 16 de Diciembre 2026"})
        EXPECT_THAT(lineas, ::testing::Contains(::testing::HasSubstr(titulo)));
    TPlanningList f;
    f.Tipo = -1;
    f.DesdeFecha = d1_;
    f.HastaFecha = d1_ + 1u;
    EXPECT_EQ(Filas(f),
              (std::vector<std::string>{"Habitación|Estado|Salida|Localizador|Nombre", "101|Estancia|16-12-2026|900|Ana",
                                        "102||||", "103||16-12-2026|901|Luis", "101|Libre|||", "102|Libre|||", "103|Libre|||"}));
}

// Longer names first, equal lengths by their bytes; a booking of services only left out; seven
// pre-assigned rooms on a line of six and a line of one.
TEST_F(PlanningListTest, ArrivalsPlanningByNameWithPreAssignedRooms)
{
    struct Llega {
        int32_t loc;
        const char* nombre;
        uint8_t codigo;
    };
    const Llega llegadas[] = {{910, "Abel", 1}, {911, "Montesinos P", 1}, {912, "Aaro", 2}, {913, "Desayunos", 51}};
    for (const Llega& ll : llegadas) {
        ASSERT_NE(Add(Booking(ll.loc, d1_, d1_ + 2u, ll.nombre)), 0);
        StoreDayRecord(ll.loc, d1_, 1, 1, 0, {{ll.codigo, static_cast<int16_t>(ll.loc == 911 ? 7 : 1)}});
    }
    std::vector<HpSlot> slots;
    for (int16_t hab = 101; hab <= 107; ++hab) slots.push_back(PlanSlot(hab, 3, 911, "Montesinos P"));
    slots.push_back(PlanSlot(108, 3, 910, "Abel"));
    AddPlanDay(d1_, slots);
    TPlanningList l;
    l.DesdeFecha = l.HastaFecha = d1_;
    l.SoloEntradas = 1;
    EXPECT_EQ(Filas(l), (std::vector<std::string>{"Nombre|Localizador|Salida|Hab.|Pre-asignadas",
                                                  "Montesinos P|911|16-12-2026|7|101  102  103  104  105  106", "||||107",
                                                  "Aaro|912|16-12-2026|1|", "Abel|910|16-12-2026|1|108"}));
}

// February of a non-leap year in a hotel of exactly 100 rooms: 28 day columns three wide, a room
// taken every night marked in each, the totals of taken and free rooms.
TEST_F(PlanningListTest, MonthPlanningOfFebruaryInAHundredRooms)
{
    for (int32_t hab = 1; hab <= 100; ++hab) {
        HD_RECORD hd{};
        hd.Numero = hab;
        hd.Tipo = 1;
        StoreTableRecord("HABDEF", hd);
    }
    const uint16_t enero = Day(1, 1, 2027);
    TDbIndex& ix = DbCatalog().Index("HCNUFE");
    ix.Clear();
    HC_RECORD& hc = ix.Rec<HC_RECORD>();
    hc.Estado = ' ';
    hc.Habitacion = 7;
    hc.Anyo = enero;
    for (int i = 31; i < 31 + 28; ++i) hc.Localizador[i] = 950;
    ASSERT_TRUE(ix.Add());
    TPlanningList l;
    l.Tipo = 1;
    l.DesdeFecha = Day(10, 2, 2027);
    const std::vector<std::string> lineas = RunPrinted(l);
    EXPECT_THAT(lineas, ::testing::Contains(::testing::HasSubstr("Planning mes de Febrero 2027")));
    EXPECT_THAT(lineas, ::testing::Contains(::testing::MatchesRegex("Habitación +01( +[0-9][0-9]){27}")));
    EXPECT_THAT(lineas, ::testing::Contains(::testing::MatchesRegex(" +7 +(XXX ){27}XXX")));
    EXPECT_THAT(lineas, ::testing::Contains(::testing::MatchesRegex("Total ocupada( +1){28}")));
    EXPECT_THAT(lineas, ::testing::Contains(::testing::MatchesRegex("Total libre( +99){28}")));
}
