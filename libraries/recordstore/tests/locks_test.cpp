// Contract: record and file locks belong to a connection, wait until granted and end with it.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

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

// Pins a starved waiter: PostgreSQL's waiting lock polled every 20 ms, so the holder took it back at
// once (17–22 hand-overs in 2,000 rounds, one worker 299 rounds in a row).
TEST_P(EngineContract, WaitersForALockAreServedInTurnNotStarved)
{
    const int32_t recno = Add(Prueba());
    constexpr int kWorkers = 4, kRounds = 60;
    std::vector<std::unique_ptr<Engine>> connections;
    for (int i = 0; i < kWorkers; ++i) connections.push_back(Connect());
    std::atomic<int> grants{0};
    std::mutex orderMutex;
    std::vector<int> owners;               // who held the lock, turn by turn
    std::vector<int> waited(kWorkers, 0);  // most turns of others a worker waited through
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                const int asked = grants.load();
                if (connections[w]->LockRecord("PRUEBA", recno, LockWait::Wait) != 0) return;
                const int turn = grants++;
                {
                    std::lock_guard lock(orderMutex);
                    owners.push_back(w);
                    waited[w] = std::max(waited[w], turn - asked);
                }
                std::this_thread::sleep_for(1ms);  // the work under the lock
                (void)connections[w]->UnlockRecord("PRUEBA", recno);
            }
        });
    for (auto& t : workers) t.join();
    ASSERT_EQ(owners.size(), static_cast<size_t>(kWorkers * kRounds));
    int handOvers = 0, run = 1, longestRun = 1;
    for (size_t i = 1; i < owners.size(); ++i) {
        run = owners[i] == owners[i - 1] ? run + 1 : 1;
        handOvers += owners[i] != owners[i - 1];
        longestRun = std::max(longestRun, run);
    }
    EXPECT_GE(handOvers, kWorkers * kRounds / 2) << "longest run " << longestRun;
    EXPECT_LE(longestRun, 4);
    for (int w = 0; w < kWorkers; ++w) EXPECT_LE(waited[w], 3 * kWorkers) << "worker " << w;
}

}  // namespace rstest
