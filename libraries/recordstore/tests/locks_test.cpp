// Contract: record and file locks belong to a connection, wait until granted or their bound and
// end with it.
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "contract.h"
#include "libraries/recordstore/writegroup.h"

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

TEST_P(EngineContract, SeveralRecordLocksAreTakenInTheirOrderAndNothingPastOneWaitedFor)
{
    const std::vector<int32_t> recnos = {-5, -4, -3, -2, -1};  // key locks: numbers no record has
    auto other = Connect();
    ASSERT_EQ(other->LockRecord("PRUEBA", -3, LockWait::Wait), 0);
    ASSERT_EQ(engine_->LockRecord("PRUEBA", -5, LockWait::Wait), 0);  // held already: taken again
    size_t taken = 99;
    auto waiting = std::async(std::launch::async, [&] { return engine_->LockRecords("PRUEBA", recnos, taken); });
    EXPECT_TRUE(Blocks(waiting));
    // While it waits for -3 it holds -5 and -4 only: -2 and -1 are free for others.
    EXPECT_EQ(other->IsRecordLocked("PRUEBA", -4), kRecordLocked);
    EXPECT_EQ(other->IsRecordLocked("PRUEBA", -2), 0);
    EXPECT_EQ(other->IsRecordLocked("PRUEBA", -1), 0);
    ASSERT_EQ(other->UnlockRecord("PRUEBA", -3), 0);
    EXPECT_EQ(waiting.get(), 0);
    EXPECT_EQ(taken, recnos.size());
    for (int32_t recno : recnos) EXPECT_EQ(other->IsRecordLocked("PRUEBA", recno), kRecordLocked) << recno;

    // One unlock releases each, even -5 taken twice; one not held is reported, the rest released.
    const std::vector<int32_t> some = {-1, -2, 7};
    EXPECT_EQ(engine_->UnlockRecords("PRUEBA", some), kNotLocked);
    EXPECT_EQ(other->IsRecordLocked("PRUEBA", -1), 0);
    EXPECT_EQ(other->IsRecordLocked("PRUEBA", -2), 0);
    ASSERT_EQ(engine_->UnlockRecords("PRUEBA", std::vector<int32_t>{-5, -4, -3}), 0);
    for (int32_t recno : recnos) EXPECT_EQ(other->IsRecordLocked("PRUEBA", recno), 0) << recno;
    EXPECT_EQ(engine_->UnlockRecords("NOEXISTE", some), kUnknownFile);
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

// A waiting request held up by another connection ends at its bound with kBusy and the held-
// elsewhere text, holding nothing of what it waited for and leaving no place in the queue; the
// waiting hook hears of it once it passes a second and at its end. A short wait says nothing.
namespace {
struct BoundedWaitCase {
    const char* name;
    enum { Record, File, Records } kind;
    bool released;  // the holder unlocks after 200 ms, else holds on past the bound
};
}  // namespace

TEST_P(EngineContract, ALockWaitEndsAtItsBoundHoldingNothingAndIsToldAfterASecond)
{
    const BoundedWaitCase cases[] = {
        {"record", BoundedWaitCase::Record, false},     {"file", BoundedWaitCase::File, false},
        {"records", BoundedWaitCase::Records, false},   {"record released", BoundedWaitCase::Record, true},
        {"file released", BoundedWaitCase::File, true},
    };
    const int32_t recno = Add(Prueba());
    const std::vector<int32_t> list = {-5, -4, -3, -2};  // -3 held by the holder
    auto third = Connect();
    for (const BoundedWaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex toldMutex;
        std::vector<std::pair<std::string, bool>> told;
        constexpr int kBound = 1500;
        auto waiter = ConnectBounded(kBound, [&](const std::string& file, bool waiting) {
            std::lock_guard lock(toldMutex);
            told.emplace_back(file, waiting);
        });
        ASSERT_TRUE(waiter);
        auto hold = [&] {
            return c.kind == BoundedWaitCase::File     ? engine_->LockFile("PRUEBA", LockWait::Wait)
                   : c.kind == BoundedWaitCase::Record ? engine_->LockRecord("PRUEBA", recno, LockWait::Wait)
                                                       : engine_->LockRecord("PRUEBA", -3, LockWait::Wait);
        };
        auto release = [&] {
            return c.kind == BoundedWaitCase::File     ? engine_->UnlockFile("PRUEBA")
                   : c.kind == BoundedWaitCase::Record ? engine_->UnlockRecord("PRUEBA", recno)
                                                       : engine_->UnlockRecord("PRUEBA", -3);
        };
        ASSERT_EQ(hold(), 0);
        size_t taken = 99;
        const auto start = std::chrono::steady_clock::now();
        auto asked = std::async(std::launch::async, [&] {
            return c.kind == BoundedWaitCase::File     ? waiter->LockFile("PRUEBA", LockWait::Wait)
                   : c.kind == BoundedWaitCase::Record ? waiter->LockRecord("PRUEBA", recno, LockWait::Wait)
                                                       : waiter->LockRecords("PRUEBA", list, taken);
        });
        if (c.released) {
            std::this_thread::sleep_for(200ms);
            ASSERT_EQ(release(), 0);
            EXPECT_EQ(asked.get(), 0);
            EXPECT_TRUE(told.empty());
            continue;  // the waiter's connection ends, and its lock with it
        }
        const int rc = asked.get();
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(rc, kBusy);
        const std::string text = waiter->LastMessage();
        EXPECT_TRUE(HeldElsewhere(text)) << text;
        EXPECT_NE(text.find("se esperó 1500 ms, inténtelo de nuevo"), std::string::npos) << text;
        EXPECT_GE(waited, 1400ms);
        EXPECT_LT(waited, 8s);  // its bound, with a generous margin
        {
            std::lock_guard lock(toldMutex);
            ASSERT_GE(told.size(), 2u);
            EXPECT_EQ(told.front(), std::make_pair(std::string("PRUEBA"), true));
            EXPECT_EQ(told.back(), std::make_pair(std::string("PRUEBA"), false));
        }
        ASSERT_EQ(release(), 0);
        // Nothing of it held, no place kept in the queue: a third connection takes it at once.
        if (c.kind == BoundedWaitCase::File) {
            EXPECT_EQ(third->LockFile("PRUEBA", LockWait::NoWait), 0);
            EXPECT_EQ(third->UnlockFile("PRUEBA"), 0);
        } else if (c.kind == BoundedWaitCase::Record) {
            EXPECT_EQ(third->LockRecord("PRUEBA", recno, LockWait::NoWait), 0);
            EXPECT_EQ(third->UnlockRecord("PRUEBA", recno), 0);
        } else {
            EXPECT_EQ(taken, 2u);  // the ones before the one waited for, as for any failure
            EXPECT_EQ(third->IsRecordLocked("PRUEBA", -4), kRecordLocked);
            for (int32_t free : {-3, -2}) {
                EXPECT_EQ(third->LockRecord("PRUEBA", free, LockWait::NoWait), 0) << free;
                EXPECT_EQ(third->UnlockRecord("PRUEBA", free), 0);
            }
        }
    }
}

// An unlock inside a write group waits for the outermost group's end: the counter pattern (lock,
// group, write, commit, unlock) nested in an outer group must not hand the lock to another
// workstation before what it wrote is committed, nor leave it held afterwards.
namespace {
struct DeferredUnlockCase {
    const char* name;
    bool file;    // the file lock, else a record lock
    bool commit;  // the outer group commits, else rolls back
};
}  // namespace

TEST_P(EngineContract, AnUnlockInsideAGroupWaitsForTheOutermostGroupsEnd)
{
    const int32_t recno = Add(Prueba());
    auto other = Connect();
    const DeferredUnlockCase cases[] = {
        {"fichero, confirmado", true, true},
        {"fichero, anulado", true, false},
        {"registro, confirmado", false, true},
        {"registro, anulado", false, false},
    };
    for (const DeferredUnlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lock = [&](Engine& e, LockWait wait) {
            return c.file ? e.LockFile("PRUEBA", wait) : e.LockRecord("PRUEBA", recno, wait);
        };
        const auto unlock = [&](Engine& e) { return c.file ? e.UnlockFile("PRUEBA") : e.UnlockRecord("PRUEBA", recno); };
        const int taken = c.file ? kFileLocked : kRecordLocked;
        int32_t before = 0;
        ASSERT_EQ(engine_->UsedRecords("PRUEBA", before), 0);

        ASSERT_EQ(engine_->BeginWork(), 0);
        ASSERT_EQ(lock(*engine_, LockWait::Wait), 0);
        ASSERT_EQ(engine_->BeginWork(), 0);
        Add(Prueba().Num(7));  // what the lock guards, written under it
        ASSERT_EQ(engine_->Commit(), 0);
        ASSERT_EQ(unlock(*engine_), 0);
        EXPECT_EQ(lock(*other, LockWait::NoWait), taken);  // still held while the outer group is open
        if (!c.file) {
            EXPECT_EQ(other->IsRecordLocked("PRUEBA", recno), kRecordLocked);
            EXPECT_EQ(engine_->IsRecordLocked("PRUEBA", recno), 0);
        }
        EXPECT_EQ(unlock(*engine_), kNotLocked);  // unlocked already
        EXPECT_EQ(engine_->UnlockRecord("PRUEBA", recno + 1), kNotLocked);

        // A waiting workstation gets the lock once the group has ended, and reads what it ended with.
        auto waiting = std::async(std::launch::async, [&] {
            int32_t seen = -1;
            const int rc = lock(*other, LockWait::Wait);
            return std::make_pair(rc, rc == 0 && other->UsedRecords("PRUEBA", seen) == 0 ? seen : -1);
        });
        EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
        ASSERT_EQ(c.commit ? engine_->Commit() : engine_->Rollback(), 0);
        const auto [rc, seen] = waiting.get();
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(seen, c.commit ? before + 1 : before);
        EXPECT_EQ(lock(*engine_, LockWait::NoWait), taken);
        EXPECT_EQ(unlock(*engine_), kNotLocked);
        ASSERT_EQ(unlock(*other), 0);
    }
}

// Record locks taken and given back several at once (the key locks) wait for the group's end as
// well; those taken again inside it are kept.
TEST_P(EngineContract, SeveralRecordLocksUnlockedInsideAGroupWaitForItsEnd)
{
    auto other = Connect();
    const std::vector<int32_t> keys{-7, -8, -9};
    size_t taken = 0;
    ASSERT_EQ(engine_->BeginWork(), 0);
    ASSERT_EQ(engine_->LockRecords("PRUEBA", keys, taken), 0);
    ASSERT_EQ(engine_->UnlockRecords("PRUEBA", keys), 0);
    EXPECT_EQ(engine_->UnlockRecords("PRUEBA", std::vector<int32_t>{-7}), kNotLocked);
    for (int32_t key : keys) EXPECT_EQ(other->LockRecord("PRUEBA", key, LockWait::NoWait), kRecordLocked) << key;
    ASSERT_EQ(engine_->LockRecords("PRUEBA", std::vector<int32_t>{-9, -8}, taken), 0);  // kept past the group
    ASSERT_EQ(engine_->Commit(), 0);
    EXPECT_EQ(other->LockRecord("PRUEBA", -7, LockWait::NoWait), 0);
    EXPECT_EQ(other->LockRecord("PRUEBA", -8, LockWait::NoWait), kRecordLocked);
    EXPECT_EQ(other->LockRecord("PRUEBA", -9, LockWait::NoWait), kRecordLocked);
    ASSERT_EQ(engine_->UnlockRecords("PRUEBA", std::vector<int32_t>{-8, -9}), 0);
    EXPECT_EQ(other->LockRecord("PRUEBA", -8, LockWait::NoWait), 0);
}

// A lock asked for again after its unlock inside the group stays held when the group ends; a lock
// taken and unlocked outside any group goes at once, as before.
TEST_P(EngineContract, ALockTakenAgainInsideTheGroupIsKept)
{
    auto other = Connect();
    ASSERT_EQ(engine_->LockFile("PRUEBA", LockWait::Wait), 0);
    {
        WriteGroup group(*engine_);
        ASSERT_EQ(group.Status(), 0);
        ASSERT_EQ(engine_->UnlockFile("PRUEBA"), 0);
        ASSERT_EQ(engine_->LockFile("PRUEBA", LockWait::NoWait), 0);  // still this workstation's
        Add(Prueba().Num(1));
        ASSERT_EQ(group.Commit(), 0);
    }
    EXPECT_EQ(other->LockFile("PRUEBA", LockWait::NoWait), kFileLocked);
    ASSERT_EQ(engine_->UnlockFile("PRUEBA"), 0);
    EXPECT_EQ(other->LockFile("PRUEBA", LockWait::NoWait), 0);
    EXPECT_EQ(other->UnlockFile("PRUEBA"), 0);
    EXPECT_EQ(other->UnlockFile("PRUEBA"), kNotLocked);
}

// Pins a starved waiter: PostgreSQL's waiting lock polled every 20 ms, so the holder took it back at
// once (17–22 hand-overs in 2,000 rounds, one worker 299 rounds in a row).
namespace {
struct TurnOrder {
    int handOvers = 0, longestRun = 0, longestWait = 0;
};

// Four connections take one record lock in turns. The holder keeps the lock until every other
// worker has said it is asking (bounded), so a worker that a loaded machine has not yet scheduled
// does not count as passed over.
TurnOrder TakeTurns(std::vector<std::unique_ptr<Engine>>& connections, int32_t recno, int rounds)
{
    const int workers = static_cast<int>(connections.size());
    std::atomic<int> grants{0}, asking{0}, active{workers};
    std::mutex orderMutex;
    std::vector<int> owners;              // who held the lock, turn by turn
    std::vector<int> waited(workers, 0);  // most turns of others a worker waited through
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (int round = 0; round < rounds; ++round) {
                const int asked = grants.load();
                ++asking;
                if (connections[w]->LockRecord("PRUEBA", recno, LockWait::Wait) != 0) break;
                --asking;
                const int turn = grants++;
                {
                    std::lock_guard lock(orderMutex);
                    owners.push_back(w);
                    waited[w] = std::max(waited[w], turn - asked);
                }
                const auto until = std::chrono::steady_clock::now() + 200ms;
                while (asking.load() < active.load() - 1 && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(100us);
                std::this_thread::sleep_for(1ms);  // the work under the lock; the askers queue meanwhile
                (void)connections[w]->UnlockRecord("PRUEBA", recno);
            }
            --active;
        });
    for (auto& th : threads) th.join();
    TurnOrder order;
    if (owners.size() != static_cast<size_t>(workers * rounds)) return order;  // a lock request failed
    int run = 1;
    order.longestRun = 1;
    for (size_t i = 1; i < owners.size(); ++i) {
        run = owners[i] == owners[i - 1] ? run + 1 : 1;
        order.handOvers += owners[i] != owners[i - 1];
        order.longestRun = std::max(order.longestRun, run);
    }
    for (int w : waited) order.longestWait = std::max(order.longestWait, w);
    return order;
}
}  // namespace

TEST_P(EngineContract, WaitersForALockAreServedInTurnNotStarved)
{
    const int32_t recno = Add(Prueba());
    constexpr int kWorkers = 4, kRounds = 60;
    std::vector<std::unique_ptr<Engine>> connections;
    for (int i = 0; i < kWorkers; ++i) connections.push_back(Connect());
    // A holder that takes the lock straight back wins every time it tries; one fair run of three
    // is enough to tell a queue from that, however loaded the machine.
    TurnOrder order;
    for (int attempt = 0; attempt < 3; ++attempt) {
        order = TakeTurns(connections, recno, kRounds);
        if (order.handOvers >= kWorkers * kRounds / 2 && order.longestRun <= 4 && order.longestWait <= 3 * kWorkers) break;
    }
    EXPECT_GE(order.handOvers, kWorkers * kRounds / 2) << "longest run " << order.longestRun;
    EXPECT_LE(order.longestRun, 4);
    EXPECT_LE(order.longestWait, 3 * kWorkers);
}

}  // namespace rstest
