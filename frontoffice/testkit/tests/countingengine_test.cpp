/*
 * Runs a fixed series of cursor calls and compares the engine's counters with it. Two nights are
 * stored first, then one is reached, updated and deleted, with one delete made to fail on the way.
 * Writes are listed in order with file and record number, reads are counted per index.
 */
#include "frontoffice/testkit/countingengine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

namespace {

class CountingEngineTest : public FrontOfficeTest {};

// What reached the database, per file and record: a write the FaultEngine failed never did.
TEST_F(CountingEngineTest, CountsTheWritesThatReachedTheDatabaseAndTheReadsOfEachIndex)
{
    CountingEngine& counts = EngineCounts();
    const int32_t a = Add(AllotmentNight(1, Day(1, 3, 2027), Day(1, 2, 2027)));
    const int32_t b = Add(AllotmentNight(1, Day(2, 3, 2027), Day(1, 2, 2027)));
    ASSERT_GT(b, a);
    // Drops the two adds above, which would otherwise head the list of writes.
    counts.Reset();

    TDbIndex& cq = DbCatalog().Index("CQAGFE");
    cq.Clear();
    cq.Rec<CQ_RECORD>().Agencia = 1;
    ASSERT_TRUE(cq.Search());
    // Search lands on record a and this step moves to b, so the writes below carry b's number.
    ASSERT_TRUE(cq.Next());
    ASSERT_TRUE(cq.Find());
    cq.Rec<CQ_RECORD>().Niveles[0].Cupo[0] = 3;
    ASSERT_TRUE(cq.Update());
    FailNthWrite(1);
    // This failed delete must leave no entry: only the repeat, with the fault switched off, is
    // listed.
    EXPECT_FALSE(cq.Delete());
    FailNthWrite(0);
    ASSERT_TRUE(cq.Delete());

    using W = CountingEngine::Write;
    using Op = CountingEngine::Op;
    EXPECT_THAT(counts.Writes(), ::testing::ElementsAre(W{"CUPODET", Op::Update, b}, W{"CUPODET", Op::Delete, b}));
    EXPECT_TRUE(counts.Writes("ENGRUPO").empty());
    const CountingEngine::Reads reads = counts.ReadsOf("CQAGFE");
    EXPECT_EQ(reads.seeks, 1);
    EXPECT_EQ(reads.steps, 1);
    EXPECT_EQ(reads.finds, 1);
    EXPECT_EQ(counts.ReadsOf("CQFECHA").seeks, 0);
}

}  // namespace
