/*
 * Checks the helpers that derive working dates, closed periods and general switches from the
 * stored general data record, the business date and the clock. A test typically fills a GD_RECORD,
 * stores it, sets the date or time and then compares the helper's answer. Changes to the local
 * record count only once it is stored again, so each new situation needs another StoreGendat. One
 * setting behaves differently: it is read when the helpers start and needs a restart to change.
 */
#include "frontoffice/helpers/workingdate.h"

#include <gmock/gmock.h>

#include <tuple>

#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WorkingDateTest : public HelpersTest {
protected:
    // Reads the stored record afresh on each call, so it shows what the helper wrote and not the
    // test's local copy.
    uint16_t ComputedUpTo() { return StoredGendat().EstadisticasHasta; }
};

TEST_F(WorkingDateTest, BusinessDateIsTheDayRecordsDateNotTheClock)
{
    EXPECT_EQ(BusinessDate(), 0);  // a database without its day record
    // The clock is set ten days after the business date, so an answer taken from the clock would
    // fail.
    SetToday(Day(20, 5, 2026));
    SetBusinessDate(Day(10, 5, 2026));
    EXPECT_EQ(BusinessDate(), Day(10, 5, 2026));
}

TEST_F(WorkingDateTest, ClosedPeriodFollowsClosingHourAndManualDate)
{
    struct Case {
        const char* what;
        bool automatic;
        int hour, minute;
        uint16_t manual;
        // The last day expected to be closed, or 0 when none is.
        uint16_t lastClosed;
    } cases[] = {
        {"13:00 is past closing hour 12: yesterday closed", true, 13, 0, 0, Day(9, 5, 2026)},
        {"12:59 is not past hour 12: only the day before", true, 12, 59, 0, Day(8, 5, 2026)},
        {"midnight", true, 0, 0, 0, Day(8, 5, 2026)},
        {"a later manual closing date wins", true, 12, 59, Day(9, 5, 2026), Day(9, 5, 2026)},
        {"an earlier manual date loses", true, 13, 0, Day(1, 5, 2026), Day(9, 5, 2026)},
        {"without automatic closing only the manual date", false, 23, 0, Day(2, 5, 2026), Day(2, 5, 2026)},
        {"nothing closed", false, 23, 0, 0, 0},
    };
    SetBusinessDate(Day(10, 5, 2026));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A zeroed record for each case keeps switches and dates from carrying over to the next
        // one.
        GD_RECORD gd{};
        gd.CierreAutomatico = c.automatic ? 1 : 0;
        // With business date 10 May and closing hour 12, 13:00 closes up to 9 May, while 12:59
        // still counts as hour 12 and closes only up to 8 May. The later of this date and the
        // manual one wins.
        gd.HoraCierre = 12;
        gd.UltimoCierreManual = c.manual;
        StoreGendat(gd);
        SetTime(c.hour, c.minute);
        EXPECT_EQ(GetUltimoDiaCerrado(), c.lastClosed);
        // The last closed day is itself closed and the day after it is open. A result of 0 names
        // no day, so there is no boundary to test.
        if (c.lastClosed != 0) {
            EXPECT_TRUE(IsPeriodoCerrado(c.lastClosed, false));
            EXPECT_FALSE(IsPeriodoCerrado(NextDate(c.lastClosed), false));
        }
        EXPECT_FALSE(IsPeriodoCerrado(0, false));  // no date is never closed
    }
}

TEST_F(WorkingDateTest, ClosedPeriodMessageOnlyWhenAskedAndClosed)
{
    GD_RECORD gd{};
    gd.UltimoCierreManual = Day(9, 5, 2026);
    StoreGendat(gd);
    ClearMessages();
    EXPECT_FALSE(IsPeriodoCerrado(Day(10, 5, 2026), true));
    EXPECT_TRUE(IsPeriodoCerrado(Day(9, 5, 2026), false));
    // Neither an open date asked about with messages on nor a closed one with messages off may
    // report anything.
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_TRUE(IsPeriodoCerrado(Day(9, 5, 2026), true));
    EXPECT_THAT(Messages(), ElementsAre("Periodo ya cerrado"));
}

TEST_F(WorkingDateTest, InvalidateFechaCalculoOnlyLowersTheComputedDate)
{
    GD_RECORD gd{};
    gd.EstadisticasHasta = Day(10, 5, 2026);
    StoreGendat(gd);
    EXPECT_EQ(InvalidateFechaCalculo(Day(11, 5, 2026)), 0);  // after it: unchanged
    EXPECT_EQ(InvalidateFechaCalculo(0), 0);
    EXPECT_EQ(ComputedUpTo(), Day(10, 5, 2026));
    // A change of the computed date must also change the record's stamp, so it is compared before
    // and after.
    const double stamp = StoredGendat().Sello;
    EXPECT_EQ(InvalidateFechaCalculo(Day(10, 5, 2026)), 0);  // on the date itself: the day before
    EXPECT_EQ(ComputedUpTo(), Day(9, 5, 2026));
    const double after = StoredGendat().Sello;
    EXPECT_NE(after, stamp);
    EXPECT_EQ(InvalidateFechaCalculo(Day(1, 3, 2026)), 0);
    // The day before 1 March is found by calendar: 2026 is no leap year, so it is 28 February.
    EXPECT_EQ(ComputedUpTo(), Day(28, 2, 2026));
}

TEST_F(WorkingDateTest, FixedValuesAndTheAfternoon)
{
    EXPECT_EQ(FechaCorteCalculo(), Day(27, 8, 2004));
    // Only the first element names the tuple type, and the other braces take it over. The
    // afternoon runs from 12:00 to 23:59, and midnight is already morning.
    for (auto [h, m, tarde] : {std::tuple{11, 59, false}, {12, 0, true}, {23, 59, true}, {0, 0, false}}) {
        SCOPED_TRACE(h * 100 + m);
        SetTime(h, m);
        EXPECT_EQ(IsTarde(), tarde);
    }
    EXPECT_FALSE(HasAltFact());
    ASSERT_EQ(SetIniEntry(inikey::altfact, "S"), 0);
    EXPECT_FALSE(HasAltFact());  // read once when the helpers start
    StartHelpers();
    EXPECT_TRUE(HasAltFact());
}

TEST_F(WorkingDateTest, OwnAgenciesAndGeneralDataSwitches)
{
    GD_RECORD gd{};
    gd.AgenciaPropia = 1;
    gd.AgenciaRestaurante = 2;
    gd.CambiarTarifa = 1;
    gd.Intermediario = 2;
    StoreGendat(gd);
    AT_RECORD house{};
    house.Numero = 7;
    house.Propia = 2;
    StoreTableRecord("AGTABLA", house);
    AT_RECORD other{};
    // Agency 8 has a table row but a zero Propia, while 9 has no row at all; neither counts as
    // own.
    other.Numero = 8;
    StoreTableRecord("AGTABLA", other);

    EXPECT_TRUE(IsAgenciaPropia(1));
    EXPECT_FALSE(IsAgenciaPropia(2));  // the restaurant's agency only with the separate restaurant
    EXPECT_TRUE(IsAgenciaPropia(7));
    EXPECT_FALSE(IsAgenciaPropia(8));
    EXPECT_FALSE(IsAgenciaPropia(9));
    // Option 42 is the separate restaurant. SetOpcion alters only the local record, so it has to
    // be stored before the helper sees it.
    SetOpcion(gd, 42, true);
    StoreGendat(gd);
    EXPECT_TRUE(IsAgenciaPropia(2));

    EXPECT_TRUE(OptModificarTarifa());
    EXPECT_FALSE(IsPayLinkConfigured());  // mode 2 but no address
    gd.IpIntermediario = 0x7F000001;
    StoreGendat(gd);
    EXPECT_TRUE(IsPayLinkConfigured());
    // The address is still set here, so this shows that mode and address are both required.
    gd.Intermediario = 1;
    StoreGendat(gd);
    EXPECT_FALSE(IsPayLinkConfigured());
}
