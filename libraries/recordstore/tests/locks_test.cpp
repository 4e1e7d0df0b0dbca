// Contract: record and file locks belong to a connection, wait until granted and end with it.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "contract.h"

namespace rstest {

namespace {
using namespace std::chrono_literals;

// True when the future is still waiting after a short while: the lock request blocks.
bool Blocks(std::future<int>& f) { return f.wait_for(200ms) == std::future_status::timeout; }
}  // namespace

TEST_P(EngineContract, ARecordLockBelongsToItsConnection)
{
    const int32_t recno = Add(Prueba());
    auto other = Connect();
    ASSERT_EQ(engine_->LockRecord("PRUEBA", recno, LockWait::Wait), 0);
    EXPECT_EQ(engine_->LockRecord("PRUEBA", recno, LockWait::Wait), 0);  // held already: granted again
    EXPECT_EQ(engine_->IsRecordLocked("PRUEBA", recno), 0);
    EXPECT_EQ(other->IsRecordLocked("PRUEBA", recno), kRecordLocked);
    EXPECT_EQ(other->LockRecord("PRUEBA", recno, LockWait::NoWait), kRecordLocked);
    EXPECT_EQ(other->LockRecord("PRUEBA", recno + 1, LockWait::NoWait), 0);  // another record is free
    EXPECT_EQ(other->UnlockRecord("PRUEBA", recno), kNotLocked);
    ASSERT_EQ(engine_->UnlockRecord("PRUEBA", recno), 0);
    EXPECT_EQ(other->IsRecordLocked("PRUEBA", recno), 0);
}

TEST_P(EngineContract, ALockRequestWaitsUntilTheHolderUnlocks)
{
    const int32_t recno = Add(Prueba());
    auto other = Connect();
    ASSERT_EQ(engine_->LockRecord("PRUEBA", recno, LockWait::Wait), 0);
    auto waiting = std::async(std::launch::async, [&] { return other->LockRecord("PRUEBA", recno, LockWait::Wait); });
    EXPECT_TRUE(Blocks(waiting));
    ASSERT_EQ(engine_->UnlockRecord("PRUEBA", recno), 0);
    EXPECT_EQ(waiting.get(), 0);
    EXPECT_EQ(engine_->IsRecordLocked("PRUEBA", recno), kRecordLocked);
}

TEST_P(EngineContract, LocksEndWhenTheirConnectionCloses)
{
    const int32_t recno = Add(Prueba());
    auto holder = Connect();
    ASSERT_EQ(holder->LockRecord("PRUEBA", recno, LockWait::Wait), 0);
    ASSERT_EQ(holder->LockFile("PRUEBA", LockWait::Wait), 0);
    auto record = std::async(std::launch::async, [&] { return engine_->LockRecord("PRUEBA", recno, LockWait::Wait); });
    EXPECT_TRUE(Blocks(record));
    holder.reset();
    EXPECT_EQ(record.get(), 0);
    EXPECT_EQ(engine_->LockFile("PRUEBA", LockWait::NoWait), 0);
}

TEST_P(EngineContract, AFileLockExcludesOtherFileLocksOnly)
{
    const int32_t recno = Add(Prueba());
    auto other = Connect();
    ASSERT_EQ(engine_->LockFile("PRUEBA", LockWait::Wait), 0);
    EXPECT_EQ(engine_->LockFile("PRUEBA", LockWait::Wait), 0);
    EXPECT_EQ(other->LockFile("PRUEBA", LockWait::NoWait), kFileLocked);
    EXPECT_EQ(other->LockFile("CLAVES", LockWait::NoWait), 0);
    EXPECT_EQ(other->LockRecord("PRUEBA", recno, LockWait::NoWait), 0);
    auto waiting = std::async(std::launch::async, [&] { return other->LockFile("PRUEBA", LockWait::Wait); });
    EXPECT_TRUE(Blocks(waiting));
    ASSERT_EQ(engine_->UnlockFile("PRUEBA"), 0);
    EXPECT_EQ(waiting.get(), 0);
    EXPECT_EQ(engine_->UnlockFile("PRUEBA"), kNotLocked);
}

}  // namespace rstest
