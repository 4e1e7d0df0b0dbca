// TPrevisionList: persons, rooms, free rooms per type, meals and allotments of each date and the
// totals line; the bar by dates.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/conceptslot.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/listings/engine/previsionlist.h"
#include "frontoffice/listings/engine/tests/diarecord.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

// Three rooms: two "Doble" ("DBL") and one "Suite". On the 14th an arrival, a stay, a departure
// and a passing booking: four rooms booked, one more than the hotel has; on the 15th one stay.
class PrevisionListTest : public ListingTest {
protected:
    const uint16_t d1_ = Day(14, 12, 2026);

    void SetUp() override
    {
        ListingTest::SetUp();
        if (IsSkipped()) return;
        Tipo(1, "Doble", "DBL", 2);
        Tipo(2, "Suite", "", 1);
        StoreDayRecord(1, d1_, 1, 2, 0, {{1, 1}, {51, 2}, {54, 2}});
        StoreDayRecord(2, d1_, 2, 3, 0, {{1, 1}, {2, 1}, {53, 3}});
        StoreDayRecord(3, d1_, 3, 2, 0, {{2, 1}, {51, 2}});
        StoreDayRecord(4, d1_, 4, 5, 0, {{61, 5}, {62, 5}, {64, 5}, {63, 5}});
        StoreDayRecord(2, d1_ + 1u, 2, 3, 0, {{1, 1}});
    }
    void Tipo(int32_t numero, std::string_view nombre, std::string_view corto, int16_t unidades)
    {
        HT_RECORD ht{};
        ht.Numero = numero;
        ASSERT_TRUE(ht.Descripcion.SetText(nombre));
        ASSERT_TRUE(ht.DescCorta.SetText(corto));
        ht.Unidades = unidades;
        StoreTableRecord("HATIPO", ht);
    }
    std::vector<std::string> Filas(uint16_t desde, uint16_t hasta, bool detalle)
    {
        TPrevisionList l;
        l.DesdeFecha = desde;
        l.HastaFecha = hasta;
        l.DetalleHabitaciones = detalle ? 1 : 0;
        return ListingCsvJoined(Cp1252ToUtf8(RunToFile(l)));
    }
};

// Persons of arrivals and stays only, rooms and meals of every record, a negative "Libres", the
// per-type columns and the totals of every column.
TEST_F(PrevisionListTest, EachDateCountsPersonsRoomsAndMealsWithTheTotals)
{
    SetOpciones({});
    EXPECT_EQ(Filas(d1_, d1_ + 2u, true),
              (std::vector<std::string>{"Fecha||Pers.|Ocup.|Libres|DBL|Suite|Des|Alm|Cen|Des. paso|Alm. Paso|Cena paso",
                                        "14-12-26|Lunes|5|4|-1|0|-1|4|0|3|5|5|5", "15-12-26|Martes|3|1|2|1|1|0|0|0|0|0|0",
                                        "16-12-26|Miércoles|0|0|3|2|1|0|0|0|0|0|0", "||8|5|4|3|1|4|0|3|5|5|5"}));
    EXPECT_EQ(Filas(d1_ + 1u, d1_ + 1u, false),
              (std::vector<std::string>{"Fecha||Pers.|Ocup.|Libres|Des|Alm|Cen|Des. paso|Alm. Paso|Cena paso",
                                        "15-12-26|Martes|3|1|2|0|0|0|0|0|0", "||3|1|2|0|0|0|0|0|0"}));
    TPrevisionList l;
    l.DesdeFecha = d1_;
    l.HastaFecha = d1_ + 2u;
    EXPECT_THAT(RunPrinted(l), ::testing::Contains(::testing::MatchesRegex("14-12-26 Lu +5 +4 +-1 .*")));
}

// With "Usar cupos" the free allotment rooms under "Cupo", taken off "Libres" unless "No descontar
// cupos" is on; the totals add them too.
TEST_F(PrevisionListTest, FreeAllotmentRoomsShownAndDeductedByTheOptions)
{
    CQ_RECORD cq = AllotmentNight(5, d1_ + 1u, d1_ + 30u);
    cq.Niveles[0].Cupo[0] = 2;
    ASSERT_NE(Add(cq), 0);
    const std::string titulos = "Fecha||Pers.|Ocup.|Libres|Des|Alm|Cen|Des. paso|Alm. Paso|Cena paso|Cupo";
    SetOpciones({54});
    EXPECT_EQ(Filas(d1_ + 1u, d1_ + 2u, false),
              (std::vector<std::string>{titulos, "15-12-26|Martes|3|1|0|0|0|0|0|0|0|2", "16-12-26|Miércoles|0|0|3|0|0|0|0|0|0|0",
                                        "||3|1|3|0|0|0|0|0|0|2"}));
    SetOpciones({54, 1});
    EXPECT_EQ(Filas(d1_ + 1u, d1_ + 2u, false),
              (std::vector<std::string>{titulos, "15-12-26|Martes|3|1|2|0|0|0|0|0|0|2", "16-12-26|Miércoles|0|0|3|0|0|0|0|0|0|0",
                                        "||3|1|5|0|0|0|0|0|0|2"}));
}

// The bar moves by dates; a reversed period writes only the totals, and only to a file.
TEST_F(PrevisionListTest, TheBarMovesByDatesAndAReversedPeriodOnlyTotals)
{
    ListingBar bar;
    TPrevisionList l;
    l.DesdeFecha = d1_;
    l.HastaFecha = d1_ + 2u;
    l.SetProgressBar(&bar);
    (void)RunPrinted(l);
    EXPECT_THAT(bar.Steps, ::testing::Contains("max 3"));
    EXPECT_EQ(bar.Positions, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(
        Filas(d1_ + 1u, d1_, false),
        (std::vector<std::string>{"Fecha||Pers.|Ocup.|Libres|Des|Alm|Cen|Des. paso|Alm. Paso|Cena paso", "||0|0|0|0|0|0|0|0|0"}));
    TPrevisionList vacio;
    vacio.DesdeFecha = d1_ + 1u;
    vacio.HastaFecha = d1_;
    EXPECT_TRUE(RunPrinted(vacio).empty());
}
