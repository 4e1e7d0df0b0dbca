#include "frontoffice/helpers/calendars.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agtemp.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/client/records/tttemp.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"

class CalendarsTest : public HelpersTest {
protected:
    void SetUp() override
    {
        HelpersTest::SetUp();
        GD_RECORD gd{};
        gd.AgenciaPropia = 1;
        StoreGendat(gd);
    }
    // An agency calendar of the year of jan1 with one day's code and minimum stay.
    void AddAgencyCalendar(int32_t agencia, uint16_t day, uint8_t code, int32_t minStay = 0)
    {
        TDbIndex& ix = DbCatalog().Index("APAGFE");
        ix.Clear();
        AP_RECORD& r = ix.Rec<AP_RECORD>();
        r.Estado = ' ';
        r.Agencia = agencia;
        r.Anyo = FirstDayOfYear(day);
        r.Temporada[DateDiff(r.Anyo, day)] = code;
        r.EstanciaMinima[DateDiff(r.Anyo, day)] = minStay;
        ASSERT_TRUE(ix.Add());
    }
};

TEST_F(CalendarsTest, AgencySeasonsMapOnlyTheThreeCodesAndFallBackToTheHotelAgency)
{
    const uint16_t may1 = Day(1, 5, 2026);
    struct Case {
        uint8_t code;
        int season;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 1}};
    for (int i = 0; i < 6; ++i) AddAgencyCalendar(10 + i, may1, cases[i].code, 3 + i);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].code);
        EXPECT_EQ(GetTemporada(10 + i, may1), cases[i].season);
        EXPECT_EQ(GetTarifaDia(10 + i, may1), 3 + i);
        EXPECT_EQ(GetTemporada(10 + i, NextDate(may1)), 1);
    }

    AddAgencyCalendar(1, Day(31, 12, 2026), 2, 7);  // the hotel's agency, last day of the year
    EXPECT_EQ(GetTemporada(99, Day(31, 12, 2026)), 3);
    EXPECT_EQ(GetTarifaDia(99, Day(31, 12, 2026)), 7);
    EXPECT_EQ(GetTemporada(12, Day(31, 12, 2026)), 1);  // agency 12 has its own calendar that year
    EXPECT_EQ(GetTemporada(99, Day(31, 12, 2027)), 1);  // nobody's calendar for that year
    EXPECT_EQ(GetTarifaDia(99, Day(31, 12, 2027)), 0);
    EXPECT_EQ(GetTemporada(11, may1), 2);  // kept copies do not mix agencies up
}

TEST_F(CalendarsTest, RateCalendarBeforeTheAgencys)
{
    const uint16_t day = Day(29, 2, 2028);  // leap day: index 59
    AddAgencyCalendar(5, day, 4);
    TDbIndex& ix = DbCatalog().Index("TETTFE");
    ix.Clear();
    TeRecord& te = ix.Rec<TeRecord>();
    te.Estado = ' ';
    te.Tarifa = 3;
    te.Anyo = FirstDayOfYear(day);
    te.Temporada[59] = 1;
    ASSERT_TRUE(ix.Add());

    EXPECT_EQ(GetTemporadaTarifa(3, 5, day), 2);
    EXPECT_EQ(GetTemporadaTarifa(3, 5, Day(1, 3, 2028)), 1);
    EXPECT_EQ(GetTemporadaTarifa(4, 5, day), 4);  // no rate calendar: the agency's
    EXPECT_EQ(GetTemporadaTarifa(4, 0, day), 1);  // and no agency: normal
    AddAgencyCalendar(5, Day(29, 2, 2032), 4);
    EXPECT_EQ(GetTemporadaTarifa(3, 5, Day(29, 2, 2032)), 4);  // the rate's other year is missing
    EXPECT_EQ(GetTemporadaTarifa(3, 5, day), 2);               // and its kept year comes back
}

TEST_F(CalendarsTest, SeasonNamesFromTempora)
{
    TM_RECORD tm{};
    tm.Numero = 3;
    ASSERT_TRUE(tm.Nombre.SetText("Alta"));
    StoreTableRecord("TEMPORA", tm);
    AddAgencyCalendar(1, Day(15, 8, 2026), 2);
    EXPECT_EQ(GetNombreTemporada(3), "Alta");
    EXPECT_EQ(GetNombreTemporada(2), "");
    EXPECT_EQ(GetNombreTemporadaHotel(Day(15, 8, 2026)), "Alta");
}

TEST_F(CalendarsTest, HotelCalendarBitsMostSignificantFirst)
{
    FI_RECORD fi{};
    fi.Anyo = 28;
    fi.Festivos[0] = 0x80;    // 1 January
    fi.Festivos[7] = 0x01;    // day 63: 4 March of a leap year
    fi.Festivos[45] = 0x02;   // day 366 would be bit 0x02 of byte 45: beyond any year
    fi.Temporada2[0] = 0x40;  // 2 January
    fi.Temporada3[0] = 0x60;  // 2 and 3 January: the later map wins on the 2nd
    fi.Temporada4[1] = 0x80;  // 9 January
    StoreTableRecord("FIESTA", fi);

    EXPECT_TRUE(IsDiaEspecial(Day(1, 1, 2028)));
    EXPECT_FALSE(IsDiaEspecial(Day(2, 1, 2028)));
    EXPECT_TRUE(IsDiaEspecial(Day(4, 3, 2028)));
    EXPECT_FALSE(IsDiaEspecial(Day(3, 3, 2028)));
    EXPECT_FALSE(IsDiaEspecial(Day(1, 1, 2029)));  // a year without a record
    const uint32_t key = CargarFiesta(Day(1, 1, 2029)).Anyo;
    EXPECT_EQ(key, 29u);
    EXPECT_EQ(GetTemporadaCalendario(Day(1, 1, 2028)), 1);
    EXPECT_EQ(GetTemporadaCalendario(Day(2, 1, 2028)), 3);
    EXPECT_EQ(GetTemporadaCalendario(Day(3, 1, 2028)), 3);
    EXPECT_EQ(GetTemporadaCalendario(Day(9, 1, 2028)), 4);
}

TEST_F(CalendarsTest, HalfMonthPeriodsAtMonthEndsAndLeapYears)
{
    SetToday(Day(10, 6, 2028));  // a leap year
    EXPECT_EQ(GetTextoPeriodo(4), "Del 15 al 29 de Febrero");
    EXPECT_EQ(GetTextoPeriodo(3), "Del 1 al 14 de Febrero");
    EXPECT_EQ(GetTextoPeriodo(24), "Del 15 al 31 de Diciembre");
    EXPECT_EQ(GetFinPeriodo(3, 0), Day(14, 2, 2028));
    EXPECT_EQ(GetFinPeriodo(4, 0), Day(29, 2, 2028));
    EXPECT_EQ(GetFinPeriodo(4, 1), Day(28, 2, 2029));
    EXPECT_EQ(GetInicioPeriodo(24, 1), Day(15, 12, 2029));
    EXPECT_EQ(GetInicioPeriodo(1, -1), Day(1, 1, 2027));
    EXPECT_EQ(GetFinPeriodo(22, 0), Day(30, 11, 2028));
    EXPECT_EQ(GetInicioPeriodo(0, 0), 0);
    EXPECT_EQ(GetInicioPeriodo(25, 0), 0);
    SetToday(Day(10, 6, 2027));
    EXPECT_EQ(GetTextoPeriodo(4), "Del 15 al 28 de Febrero");

    struct Case {
        uint16_t date;
        int period;
    } cases[] = {{Day(1, 1, 2028), 1},  {Day(14, 1, 2028), 1},   {Day(15, 1, 2028), 2},  {Day(31, 1, 2028), 2},
                 {Day(29, 2, 2028), 4}, {Day(14, 12, 2028), 23}, {Day(31, 12, 2028), 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ShowDate(c.date));
        EXPECT_EQ(GetPeriodoFecha(c.date), c.period);
        EXPECT_LE(GetInicioPeriodo(c.period, YearNum(c.date) - 2027), c.date);
        EXPECT_GE(GetFinPeriodo(c.period, YearNum(c.date) - 2027), c.date);
    }
}

// The kept calendars are shared by the main thread and listing threads: answers never mix agencies.
TEST_F(CalendarsTest, ThreadsAskingForDifferentAgenciesGetTheirOwnSeasons)
{
    const uint16_t day = Day(1, 7, 2026);
    AddAgencyCalendar(20, day, 1);  // season 2
    AddAgencyCalendar(21, day, 2);  // season 3
    AddAgencyCalendar(22, day, 4);  // season 4
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                if (GetTemporada(20 + t, day) != 2 + t || GetTemporadaTarifa(t + 1, 0, day) != 1) ++wrong;
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}
