#include <gmock/gmock.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/feeds/tests/feedstest.h"
#include "frontoffice/feeds/tpvticket.h"
#include "frontoffice/feeds/windows/centtimer.h"
#include "frontoffice/feeds/windows/tpvtimer.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/centralita.h"
#include "platform/classlib/testhelp.h"

namespace fs = std::filesystem;

namespace {

std::string Manual(const char* room, const char* ticket)
{
    return std::string(room) + "12-14-202610:15:0001" + ticket + "0000000750";
}

}  // namespace

class FeedTimerTest : public FeedsTest {
protected:
    void SetUp() override
    {
        FeedsTest::SetUp();
        Occupied(12, 5001);
        DC_RECORD dc{};
        dc.TipoTpv = feeds::kTpvManual;
        dc.CuentasTpv[0] = 61;
        Configure(dc);
        ASSERT_EQ(SetIniEntry(inikey::tpvfilename, Bar()), 0);
    }
    std::string Bar() const { return (pos_ / "BAR.TXT").string(); }
};

TEST_F(FeedTimerTest, TheIntervalSettingGivesTheTicketFeedsPeriod)
{
    struct Case {
        std::optional<int32_t> seconds;
        int ms;
    };
    for (const Case& c : std::vector<Case>{{9, 30000}, {10, 10000}, {120, 120000}, {121, 30000}, {std::nullopt, 30000}}) {
        SCOPED_TRACE(c.seconds.value_or(-1));
        if (c.seconds) ASSERT_EQ(SetIniInt(inikey::tpvinterval, *c.seconds), 0);
        else ASSERT_EQ(DeleteIniEntry(inikey::tpvinterval), 0);
        TTpvTimer timer(nullptr);
        EXPECT_EQ(timer.Interval(), c.ms);
        EXPECT_TRUE(timer.Running());
    }
}

TEST_F(FeedTimerTest, TheFirstPassRunsAtCreationAndEachPassPostsPassDone)
{
    Write(Bar(), Manual("00012", "PRIMERO01"));
    TTpvTimer timer(nullptr);
    EXPECT_EQ(Llamadas().size(), 1u);
    EXPECT_FALSE(fs::exists(Bar()));
    EXPECT_FALSE(timer.Busy());
    EXPECT_EQ(WaitEventSem(timer.PassDone(), 0), 0);  // kept for a waiter that comes late
    EXPECT_NE(WaitEventSem(timer.PassDone(), 0), 0);  // and used up by it

    // The timer fires on the main thread.
    timer.SetInterval(20);
    Write(Bar(), Manual("00012", "SEGUNDO01"));
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return Llamadas().size() == 2; }));
}

TEST_F(FeedTimerTest, ATimerEventDuringAPassDoesNothing)
{
    TTpvTimer timer(nullptr);
    Write(Bar(), Manual("00012", "TICKET00A") + "\r\n" + Manual("00012", "TICKET00B") + "\r\n" + Manual("00012", "TICKET00C"));
    (void)PostEventSem(timer.PassDone());  // left from before: the pass drops it
    bool busy = false;
    int waited = 0;
    // A failed commit is reported after its group has ended, while the pass holds the work file
    // open: the program's message box runs a loop in which the timer fires.
    TThreadDbReporter reporter([&](DbReportKind kind, const std::string& text) {
        FailNthWrite(0);
        busy = timer.Busy();
        waited = WaitEventSem(timer.PassDone(), 0);
        timer.Timer();
        reporter.ReportPast(kind, text);
    });
    FailNthWrite(3);  // the extra, the event, then the commit of the first ticket
    timer.Timer();
    EXPECT_TRUE(busy);
    EXPECT_NE(waited, 0);
    EXPECT_TRUE(Llamadas().empty());  // the failed first ticket keeps the work file whole
    EXPECT_THAT(Messages(), ::testing::ElementsAre(::testing::EndsWith("grabando ticket")));
    EXPECT_FALSE(timer.Busy());
    EXPECT_EQ(WaitEventSem(timer.PassDone(), 0), 0);
    timer.Timer();
    const std::vector<LL_RECORD> ll = Llamadas();
    ASSERT_EQ(ll.size(), 3u);  // each line once: a pass inside would have read the work file too
    for (const LL_RECORD& l : ll) EXPECT_EQ(+l.NoCargada, 0);
    EXPECT_EQ(WaitEventSem(timer.PassDone(), 0), 0);
}

TEST_F(FeedTimerTest, TheCallFileTimerReadsTheFileOfItsSettingEveryThirtySeconds)
{
    SetFicheroCentralita((DataDir() / "cent.txt").string());
    const fs::path file = pos_ / "LLAMADAS.TXT";
    ASSERT_EQ(SetIniEntry(inikey::centralitafile, file.string()), 0);
    Write(file, "0105 llamada\r\n");
    TCentTimer timer(nullptr);
    EXPECT_EQ(timer.Interval(), 30000);
    EXPECT_TRUE(timer.Running());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Read(DataDir() / "cent.txt"), "0105 llamada\r\n");
    EXPECT_EQ(WaitEventSem(timer.PassDone(), 0), 0);
}
