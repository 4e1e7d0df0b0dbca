#include "frontoffice/feeds/windows/internettimer.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "../../tests/feedstest.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/dates/clock.h"
#include "libraries/recordstore/writegroup.h"

namespace {

constexpr int32_t kTimerLoc = 815;

}  // namespace

class InternetTimerTest : public FeedsTest {
protected:
    void SetUp() override
    {
        FeedsTest::SetUp();
        if (HasFatalFailure()) return;
        UnpaidBooking(kTimerLoc);
        LoggedRequest(kTimerLoc, "");
    }
};

TEST_F(InternetTimerTest, FiresOnceCancellingOnAConnectionOfItsOwn)
{
    feeds::TGatewayLog log;
    int done = 0;
    feeds::TInternetTimer timer(kTimerLoc, 5, &log, [&](feeds::TInternetTimer*) { ++done; });
    EXPECT_EQ(timer.Interval(), 300000);
    timer.Start();
    timer.Timer();
    EXPECT_FALSE(timer.Running());
    EXPECT_EQ(timer.Outcome(), feeds::TimeoutOutcome::Cancelled);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(BookingPrepago(kTimerLoc), 0);
    EXPECT_EQ(DbCatalog().File("INTRES").UsedRecs(), 2);
}

TEST_F(InternetTimerTest, AFailedCancellationLeavesOneDebugLineAndNoBox)
{
    feeds::TGatewayLog log;
    feeds::TInternetTimer timer(kTimerLoc, 1, &log, nullptr);
    const std::size_t lines = DebugLines().size();
    {
        // The program's connection holds the write lock: the worker's writes fail busy.
        struct ShortWait {
            ShortWait() { SetDbBusyWait(200); }
            ~ShortWait() { SetDbBusyWait(5000); }
        } shortWait;
        recordstore::WriteGroup group(DbEngine());
        ASSERT_EQ(group.Status(), 0);
        ASSERT_NE(Add(Client(7)), 0);
        timer.Timer();
        ASSERT_EQ(group.Rollback(), 0);
    }
    EXPECT_EQ(timer.Outcome(), feeds::TimeoutOutcome::Failed);
    EXPECT_EQ(BookingPrepago(kTimerLoc), 500);
    EXPECT_EQ(DebugLines().size(), lines + 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
}

// What the time-out's work throws (here: no database to open a connection on) fails it with one
// debug-log line and a connection-log line, never a box, and the done handler still runs.
TEST_F(InternetTimerTest, WhatItsWorkThrowsFailsTheTimeOutAndTheProgramGoesOn)
{
    feeds::TGatewayLog log;
    int done = 0;
    feeds::TInternetTimer timer(kTimerLoc, 1, &log, [&](feeds::TInternetTimer*) { ++done; });
    const std::size_t lines = DebugLines().size();
    CloseDatabase();
    timer.Timer();
    ReopenDatabase();
    EXPECT_EQ(timer.Outcome(), feeds::TimeoutOutcome::Failed);
    EXPECT_EQ(done, 1);
    const std::vector<std::string> debug = DebugLines();
    ASSERT_EQ(debug.size(), lines + 1);
    EXPECT_THAT(debug.back(), ::testing::HasSubstr("OpenDatabase"));
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0], ::testing::EndsWith("No se pudo anular la reserva 815 sin autorizar"));
    EXPECT_EQ(BookingPrepago(kTimerLoc), 500);
}

// Without a database connection (its file out of place for new connections) the time-out stores
// nothing and says so in the client's words in its connection-log line and its one debug-log
// line, never in a box.
TEST_F(InternetTimerTest, WithoutADatabaseConnectionItStoresNothingAndSaysWhyInTheLog)
{
    feeds::TGatewayLog log;
    feeds::TInternetTimer timer(kTimerLoc, 1, &log, nullptr);
    const std::size_t lines = DebugLines().size();
    ASSERT_TRUE(HideDatabaseFile(true));
    timer.Timer();
    ASSERT_TRUE(HideDatabaseFile(false));
    EXPECT_EQ(timer.Outcome(), feeds::TimeoutOutcome::Failed);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0],
                ::testing::HasSubstr("No se pudo anular la reserva 815 sin autorizar: No existe la base de datos"));
    const std::vector<std::string> debug = DebugLines();
    ASSERT_EQ(debug.size(), lines + 1);
    EXPECT_THAT(debug.back(), ::testing::HasSubstr("No existe la base de datos"));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(BookingPrepago(kTimerLoc), 500);
    EXPECT_EQ(DbCatalog().File("INTRES").UsedRecs(), 1);
}
