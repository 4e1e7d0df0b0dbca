// The point-of-sale and call feeds under the fault sweep: with any read or write failing, a pass
// stores nothing of the failed batch and keeps the work file (the mark that the file is
// unfinished), and the next pass stores exactly what an undisturbed one does; also when a commit
// was done and its answer lost with the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "feedstest.h"
#include "frontoffice/feeds/callfile.h"
#include "frontoffice/feeds/tpvfeed.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/testkit/faultsweep.h"
#include "libraries/dates/clock.h"

namespace fs = std::filesystem;

namespace {

using Added = std::pair<std::size_t, std::size_t>;  // events, extras
const Added kTresEventosDosCargos{3, 2};

class FeedSweepTest : public FeedsTest {
protected:
    void SetUp() override
    {
        FeedsTest::SetUp();
        Occupied(12, 5001);
        Occupied(14, 5002);
    }
    // A pass that must consume `file`: done when neither it nor its work file is left. Then the
    // undisturbed pass once more: the events and extras it adds.
    Added Sweep(const fs::path& file, const std::string& lines, const std::function<void()>& pass)
    {
        const fs::path work = feeds::WorkFileName(file);
        FaultSweepCounts counts;
        SweepFaults({.run =
                         [&] {
                             pass();
                             return !fs::exists(work) && !fs::exists(file);
                         },
                     .unfinished = [&] { return fs::exists(work); },
                     .prepare =
                         [&] {
                             fs::remove(work);
                             Write(file, lines);
                         }},
                    &counts);
        EXPECT_GT(counts.reads, 0);
        const std::size_t events = Llamadas().size(), extras = Extras().size();
        fs::remove(work);
        Write(file, lines);
        pass();
        return {Llamadas().size() - events, Extras().size() - extras};
    }
};

// "Cargos manuales" lines: room 1-5, date 6-15, time 16-23, line 24-25, ticket 26-34, amount 35-44.
TEST_F(FeedSweepTest, TheTicketFeedStoresAFileWholeOrKeepsItForTheNextPass)
{
    DC_RECORD dc{};
    dc.TipoTpv = feeds::kTpvManual;
    dc.CuentasTpv[0] = 61;
    Configure(dc);
    const fs::path bar = pos_ / "BAR.TXT";
    const std::string lines = "0001212-14-202610:15:0001TICKET0010000000750\r\n"
                              "0001412-14-202610:16:0001TICKET0020000001200\r\n"
                              "0009912-14-202610:17:0001TICKET0030000000300\r\n"   // no such room: not charged
                              "0001212-14-202610:18:0001TICKET0040000000000\r\n";  // no amount: dropped
    EXPECT_EQ(Sweep(bar, lines, [&] { feeds::TTpvFeed(bar.string(), "").Pass(); }), kTresEventosDosCargos);
}

// Calls of extensions 12 and 14 charged on their rooms' bookings, one of an extension without a room.
TEST_F(FeedSweepTest, TheCallFileFeedStoresAFileWholeOrKeepsItForTheNextPass)
{
    CT_RECORD ct{};
    ct.ExtensionPos = 1;
    ct.ExtensionLon = 4;
    ct.ImportePos = 6;
    ct.ImporteLon = 6;
    DC_RECORD dc{};
    dc.Modelo = 3;
    dc.CuentaLlamadas = 70;
    Configure(dc, &ct);
    SetFicheroCentralita((DataDir() / "cent.txt").string());
    const fs::path llamadas = pos_ / "LLAMADAS.TXT";
    const std::string lines = "0012 000150\r\n0014 000200\r\n0099 000100\r\n";
    EXPECT_EQ(Sweep(llamadas, lines, [&] { feeds::TCallFileFeed(llamadas).Pass(); }), kTresEventosDosCargos);
}

// A commit done and answered as failed (the server lost after it) keeps the work file, whose mark
// went with the commit: the next pass posts no ticket or call twice and stores exactly what an
// undisturbed pass does, also when the next pass is on a later day (the next start, the next
// morning). Tickets go in one batch (its commit lost), calls one by one (the first's).
TEST_F(FeedSweepTest, ACommitDoneButAnsweredAsFailedPostsNothingTwice)
{
    DC_RECORD dc{};
    dc.TipoTpv = feeds::kTpvManual;
    dc.CuentasTpv[0] = 61;
    dc.Modelo = 3;
    dc.CuentaLlamadas = 70;
    CT_RECORD ct{};
    ct.ExtensionPos = 1;
    ct.ExtensionLon = 4;
    ct.ImportePos = 6;
    ct.ImporteLon = 6;
    Configure(dc, &ct);
    SetFicheroCentralita((DataDir() / "cent.txt").string());
    const fs::path bar = pos_ / "BAR.TXT", llamadas = pos_ / "LLAMADAS.TXT";
    const struct {
        const char* feed;
        fs::path file;
        std::string lines;
        std::function<void()> pass;
    } cases[] = {
        {"tickets", bar,
         "0001212-14-202610:15:0001TICKET0010000000750\r\n0001412-14-202610:16:0001TICKET0020000001200\r\n"
         "0009912-14-202610:17:0001TICKET0030000000300\r\n",
         [&] { feeds::TTpvFeed(bar.string(), "").Pass(); }},
        {"calls", llamadas, "0012 000150\r\n0014 000200\r\n0099 000100\r\n", [&] { feeds::TCallFileFeed(llamadas).Pass(); }},
    };
    const uint16_t hoy = dates::ClockNow().Day;
    for (const int dias : {0, 1})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.feed) + " +" + std::to_string(dias));
            SetToday(hoy);
            const std::size_t events = Llamadas().size(), extras = Extras().size();
            Write(c.file, c.lines);
            LoseNextCommit();
            c.pass();
            FailNthWrite(0);                                       // the server back
            EXPECT_TRUE(fs::exists(feeds::WorkFileName(c.file)));  // unfinished as far as the pass knows
            EXPECT_GT(Llamadas().size(), events);                  // although its commit was done
            SetToday(static_cast<uint16_t>(hoy + dias));
            c.pass();
            EXPECT_FALSE(fs::exists(feeds::WorkFileName(c.file)));
            EXPECT_EQ(Llamadas().size() - events, 3u);
            EXPECT_EQ(Extras().size() - extras, 2u);
            ClearMessages();
        }
}

}  // namespace
