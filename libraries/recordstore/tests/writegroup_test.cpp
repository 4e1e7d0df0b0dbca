// Contract: grouped writes happen all or not at all; WriteGroup rolls back unless committed.
#include "libraries/recordstore/writegroup.h"

#include <chrono>
#include <future>

#include "contract.h"
#include "libraries/recordstore/failingengine.h"

namespace rstest {

namespace {

// Checks that grouped writes take effect together or not at all, on each engine the contract is
// instantiated with. SaveThree plays a typical user operation, and FailingEngine wraps the real
// engine to make one chosen write fail. The tests then count records and read WorkDepth on the
// real engine to see that nothing is left and no group stays open. A second connection shows what
// other workstations can see or lock before and after the commit.
int32_t GroupUsed(Engine& e)
{
    int32_t n = -1;
    EXPECT_EQ(e.UsedRecords("PRUEBA", n), 0);
    return n;
}

// Three records and a memo, as one user operation.
int SaveThree(Engine& e)
{
    // Each early return below leaves through this object's destructor, which rolls back what was
    // already written.
    WriteGroup group(e);
    if (group.Status() != 0) return group.Status();
    int32_t recno = 0;
    for (int i = 0; i < 3; ++i) {
        Prueba p;
        p.Num(i);
        if (int rc = e.Add("PRUEBA", p.Span(), recno); rc != 0) return rc;
        // The memo goes in between the second and third add, so the numbered writes are add, add,
        // memo, add, commit.
        if (i == 1)
            if (int rc = e.AddMemo("PRUEBA", recno, p.Span(), "nota"); rc != 0) return rc;
    }
    return group.Commit();
}

}  // namespace

TEST_P(EngineContract, AGroupIsWrittenWhole)
{
    EXPECT_EQ(SaveThree(*engine_), 0);
    EXPECT_EQ(GroupUsed(*engine_), 3);
    EXPECT_EQ(engine_->WorkDepth(), 0);
}

TEST_P(EngineContract, EveryFailedWriteOfAGroupLeavesNothingBehind)
{
    // Writes of SaveThree: 3 adds, 1 memo, the commit.
    for (int failAt = 1; failAt <= 5; ++failAt) {
        SCOPED_TRACE(failAt);
        FailingEngine failing(*engine_, failAt);
        EXPECT_EQ(SaveThree(failing), kWriteFailed);
        EXPECT_EQ(GroupUsed(*engine_), 0);
        // With failAt 5 the commit itself fails and the engine's group is still open;
        // WriteGroup::Commit sees that from the depth and rolls back, which brings it to 0.
        EXPECT_EQ(engine_->WorkDepth(), 0);
    }
    // One past the last write, so nothing fails: this proves that the loop above reached every
    // write of SaveThree.
    FailingEngine sound(*engine_, 6);
    EXPECT_EQ(SaveThree(sound), 0);
    EXPECT_EQ(GroupUsed(*engine_), 3);
}

// A counter's lock unlocked inside a group whose commit fails (through a forwarding engine) stays
// held until the group is rolled back, and the rollback frees it.
TEST_P(EngineContract, ALockUnlockedInsideAGroupWhoseCommitFailsIsFreedByTheRollback)
{
    auto other = Connect();
    FailingEngine failing(*engine_, 3);  // the add, the inner commit, then the outer commit fails
    WriteGroup outer(failing);
    ASSERT_EQ(outer.Status(), 0);
    ASSERT_EQ(failing.LockFile("PRUEBA", LockWait::Wait), 0);
    {
        WriteGroup inner(failing);
        Prueba p;
        int32_t recno = 0;
        ASSERT_EQ(failing.Add("PRUEBA", p.Span(), recno), 0);
        ASSERT_EQ(inner.Commit(), 0);
    }
    ASSERT_EQ(failing.UnlockFile("PRUEBA"), 0);
    // The unlock returned 0, yet the lock must hold until the group ends, or another workstation
    // could read a counter whose change may still be undone.
    EXPECT_EQ(other->LockFile("PRUEBA", LockWait::NoWait), kFileLocked);
    EXPECT_EQ(outer.Commit(), kWriteFailed);
    EXPECT_EQ(engine_->WorkDepth(), 0);
    EXPECT_EQ(GroupUsed(*other), 0);
    EXPECT_EQ(other->LockFile("PRUEBA", LockWait::NoWait), 0);
}

TEST_P(EngineContract, AGroupLeftWithoutCommitRollsBack)
{
    {
        WriteGroup group(*engine_);
        ASSERT_EQ(group.Status(), 0);
        Add(Prueba());
        auto other = Connect();
        EXPECT_EQ(GroupUsed(*other), 0);  // not visible to another workstation before the commit
    }
    EXPECT_EQ(GroupUsed(*engine_), 0);
}

TEST_P(EngineContract, AnInnerGroupRollsBackOnlyItsOwnWrites)
{
    WriteGroup outer(*engine_);
    Add(Prueba().Num(1));
    {
        WriteGroup inner(*engine_);
        Add(Prueba().Num(2));
        // Undoes record 2 alone; the outer group stays open with record 1 in it.
        ASSERT_EQ(inner.Rollback(), 0);
    }
    {
        WriteGroup inner(*engine_);
        Add(Prueba().Num(3));
        // Committing an inner group only hands its writes to the outer one; they become final with
        // the outer commit.
        ASSERT_EQ(inner.Commit(), 0);
    }
    ASSERT_EQ(outer.Commit(), 0);
    std::vector<int32_t> nums;
    auto cur = Open("PRNUM");
    Position at;
    Prueba p;
    for (int rc = cur->First(at, p.Span()); rc == 0; rc = cur->Next(at, p.Span())) nums.push_back(p.Num());
    EXPECT_EQ(nums, (std::vector<int32_t>{1, 3}));
}

TEST_P(EngineContract, ReadsInsideAGroupSeeItsOwnWrites)
{
    WriteGroup group(*engine_);
    const int32_t recno = Add(Prueba().Num(8));
    auto cur = Open("PRNUM");
    Position at;
    Prueba p;
    // The index must already find the record inside the open group, before anything is committed.
    ASSERT_EQ(cur->Find(KeyOf("PRNUM", Prueba().Num(8)), at, p.Span()), 0);
    EXPECT_EQ(at.recno, recno);
    ASSERT_EQ(group.Commit(), 0);
}

}  // namespace rstest

namespace rstest {

TEST_P(EngineContract, AnotherConnectionsWriteWaitsForAnOpenGroup)
{
    if (GetParam().name == "Postgres") GTEST_SKIP() << "PostgreSQL locks rows, not the database: other rows go in at once";
    auto other = Connect();
    WriteGroup group(*engine_);
    Add(Prueba().Num(1));
    // Runs on a thread of its own, since the add can only finish after this thread commits.
    auto waiting = std::async(std::launch::async, [&] {
        Prueba p;
        int32_t recno = 0;
        return other->Add("PRUEBA", p.Num(2).Span(), recno);
    });
    // Still waiting after 200 ms means that the open group is holding the other write back.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    ASSERT_EQ(group.Commit(), 0);
    // The held-back add must succeed once the group is committed, not return a lock error.
    EXPECT_EQ(waiting.get(), 0);
    EXPECT_EQ(GroupUsed(*engine_), 2);
}

}  // namespace rstest
