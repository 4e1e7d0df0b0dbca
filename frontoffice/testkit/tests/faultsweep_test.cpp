#include "frontoffice/testkit/faultsweep.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// A small batch run: a client for every booking (the booking's locator as the client's number).
class FaultSweepTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        for (int32_t l = 1; l <= 4; ++l) ASSERT_NE(Add(Booking(l, 200)), 0);
    }

    // The bookings' locators from a walk: nullopt when a read failed (only `endOnFailure` takes a
    // failed read for the end of the walk, as a faulty run would).
    static std::optional<std::vector<int32_t>> Locators(bool endOnFailure)
    {
        std::vector<int32_t> out;
        OwnCursor eg("EGRE");
        eg->Clear();
        bool ok = eg->First();
        for (; ok; ok = eg->Next()) out.push_back(+eg->Rec<EG_RECORD>().Localizador);
        if (!IsNoRecord(eg->Result) && !endOnFailure) return std::nullopt;
        return out;
    }
    static bool HasClient(int32_t n)
    {
        OwnCursor cl("CLNUMERO");
        cl->Clear();
        cl->Rec<CL_RECORD>().Numero = n;
        return cl->Find();
    }
    // The run's failures, not the test's.
    static std::vector<std::string> Failures(const std::function<void()>& sweep)
    {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            sweep();
        }
        std::vector<std::string> out;
        for (int i = 0; i < results.size(); ++i) {
            std::string m = results.GetTestPartResult(i).message();
            if (m.starts_with("Failed\n")) m.erase(0, 7);
            out.push_back(m);
        }
        return out;
    }
};

// Sound runs pass: one group, a failed read or write fails it all; or a run by steps whose mark
// (a client per booking) shows it unfinished and whose repeat completes it.
TEST_F(FaultSweepTest, ASoundRunPassesEveryReadAndWriteFailing)
{
    const auto inOneGroup = [] {
        const auto locators = Locators(false);
        if (!locators) return false;
        recordstore::WriteGroup group(DbEngine());
        for (const int32_t l : *locators)
            if (!Add(Client(l))) return false;
        return group.Commit() == 0;
    };
    FaultSweepCounts counts;
    SweepFaults({.run = inOneGroup}, &counts);
    EXPECT_EQ(counts.reads, 5);                // first, three steps, the end
    EXPECT_EQ(counts.writes, 5);               // four adds, the commit
    EXPECT_EQ(counts.readRuns, counts.reads);  // every n, being few
    EXPECT_EQ(counts.writeRuns, counts.writes);
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 0);  // left as before

    const auto byStep = [] {
        const auto locators = Locators(false);
        if (!locators) return false;
        for (const int32_t l : *locators) {
            OwnCursor cl("CLNUMERO");
            cl->Clear();
            cl->Rec<CL_RECORD>().Numero = l;
            if (cl->Find()) continue;
            if (!IsNoRecord(cl->Result) || !Add(Client(l))) return false;
        }
        return true;
    };
    const auto unfinished = [] { return !HasClient(4); };
    SweepFaults({.run = byStep, .unfinished = unfinished});
}

// Faulty runs are named with the fault that shows them: a failed read taken for the end of the
// walk ends done with less; adds each committed alone leave part of the run after a failure, and
// without a mark of it or a repeat that completes it, that is a failure too.
TEST_F(FaultSweepTest, AFaultyRunIsNamedWithTheFaultThatShowsIt)
{
    const auto endOnFailure = [] {
        const auto locators = Locators(true);
        recordstore::WriteGroup group(DbEngine());
        for (const int32_t l : *locators)
            if (!Add(Client(l))) return false;
        return group.Commit() == 0;
    };
    auto failures = Failures([&] { SweepFaults({.run = endOnFailure}); });
    ASSERT_EQ(failures.size(), 4u);  // the first read and the three steps; the end is the end
    EXPECT_EQ(failures[0], "failing lectura 1 de 5 (ENGRUPO): done with a different result: CLIENTE 4 → 0");
    EXPECT_EQ(failures[3], "failing lectura 4 de 5 (ENGRUPO): done with a different result: CLIENTE 4 → 3");

    const auto eachAlone = [] {
        const auto locators = Locators(false);
        if (!locators) return false;
        for (const int32_t l : *locators)
            if (!Add(Client(l))) return false;
        return true;
    };
    failures = Failures([&] { SweepFaults({.run = eachAlone}); });
    ASSERT_EQ(failures.size(), 3u);  // the 2nd, 3rd and 4th add
    EXPECT_EQ(failures[0], "failing escritura 2 de 4 (CLIENTE): failed leaving changes: CLIENTE 0 → 1");
    failures = Failures([&] { SweepFaults({.run = eachAlone, .unfinished = [] { return !HasClient(4); }}); });
    ASSERT_EQ(failures.size(), 3u);  // a repeat adds every client again
    EXPECT_EQ(failures[0], "failing escritura 2 de 4 (CLIENTE): repeat after failing done with: CLIENTE 4 → 5");
}

TEST(SweepPoints, EveryNWhenFewElseEveryChangeOfFileAndTheRestSpread)
{
    EXPECT_EQ(SweepPoints(4, {"A", "A", "B", "B"}, 200), (std::vector<int>{1, 2, 3, 4}));
    std::vector<std::string> trace(1000, "EDIA");
    trace[500] = "ENGRUPO";
    trace[501] = "FACTURA";
    const std::vector<int> points = SweepPoints(1000, trace, 20);
    EXPECT_LE(points.size(), 20u);
    EXPECT_GE(points.size(), 18u);
    for (const int n : {1, 501, 502, 503, 1000}) EXPECT_NE(std::find(points.begin(), points.end(), n), points.end()) << n;
}

}  // namespace
