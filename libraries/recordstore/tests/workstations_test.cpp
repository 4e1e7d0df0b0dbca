// Several workstations on one PostgreSQL database, each a process of its own (fork): changes,
// locks and stale updates cross between them; a killed workstation's locks go with it.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "libraries/recordstore/pgengine.h"
#include "libraries/testkit/sharedserver.h"
#include "pgtestdb.h"

using namespace recordstore;
using namespace testschema;

namespace {

// Reads one int from `fd`, waiting at most 30 s; false on timeout or end of pipe.
bool ReadInt(int fd, int32_t& value)
{
    pollfd p{fd, POLLIN, 0};
    // Zero means timeout and a negative result an error; both count as no answer.
    if (poll(&p, 1, 30000) <= 0) return false;
    // A closed pipe also wakes poll, but then read returns 0 bytes instead of 4 and the result is
    // false.
    return read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

// The result is dropped on purpose: a message that does not arrive makes the receiver's ReadInt
// return false.
void WriteInt(int fd, int32_t value) { (void)!write(fd, &value, sizeof value); }

// The two ends of a child workstation's conversation with the test.
struct Channel {
    int in = -1, out = -1;
    bool Receive(int32_t& v) const { return ReadInt(in, v); }
    // Takes one int off the pipe even when it is not the expected one. False covers a wrong value,
    // a timeout and a closed pipe alike.
    bool Expect(int32_t v) const
    {
        int32_t got = 0;
        return Receive(got) && got == v;
    }
    void Send(int32_t v) const { WriteInt(out, v); }
};

// A workstation in a child process: `body` runs on its own connection; its result is the exit code.
class Workstation {
public:
    // `down` carries ints from test to child and `up` from child to test. Both pipes must exist
    // before the fork so that each process inherits them; each then closes the two ends it does
    // not use.
    Workstation(const PgOptions& options, std::function<int(Engine&, const Channel&)> body)
    {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(down[1]);
            close(up[0]);
            // Opened after the fork, because a database connection cannot be shared by two
            // processes.
            auto opened = OpenPostgres(options, Make());
            // Means that no connection could be opened; the bodies in these tests return small
            // codes from 0 to 4, one for each step that can fail.
            int code = 100;
            if (opened.engine) code = body(*opened.engine, Channel{down[0], up[1]});
            // _exit runs no destructors, so the connection is closed here by hand. _exit is used
            // so that the child does not run the exit handlers or flush the output buffers copied
            // from the test process.
            opened.engine.reset();
            _exit(code);
        }
        close(down[0]);
        // With the test's copy of the write end closed, the end of the child shows at once as end
        // of pipe, not only after the 30 s timeout.
        close(up[1]);
        parent_ = Channel{up[0], down[1]};
    }
    ~Workstation()
    {
        // A failed ASSERT leaves a test early while its child may still be waiting for a message;
        // killing and reaping it here leaves no process behind. pid_ is -1 when no child was
        // started, and kill would take that as every process it may signal.
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(parent_.in);
        close(parent_.out);
    }
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    const Channel& Talk() const { return parent_; }
    int Wait()  // exit code, -1 when killed
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        // Once reaped, the pid may be given to another process, so the destructor must not signal
        // it.
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // SIGKILL cannot be caught: the child neither unlocks nor closes its engine, and the server
    // only sees the connection drop. Waiting makes sure the process is gone before the test goes
    // on.
    void Kill()
    {
        kill(pid_, SIGKILL);
        Wait();
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    Channel parent_;
};

constexpr int32_t kReady = -1, kGo = -2, kDone = -3;  // never a counter value

// Every test creates its workstations first and calls Open() for its own engine afterwards.
// SetUp's engine is a local that ends with SetUp, so none is alive when the children are forked.
class WorkstationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SHARED_SERVER(db_.Available(), db_.Why());
        auto opened = OpenPostgres(db_.Options(), Make());  // the schema, before any child opens
        ASSERT_EQ(opened.code, kOk) << opened.message;
    }
    // Adds a record before the workstations start. Children are forked while this process has no
    // engine (so no other thread): a fork copies only the calling thread, and a lock another
    // thread held would stay locked in the child for ever.
    int32_t AddFirst(const char* file, std::vector<uint8_t>& rec)
    {
        int32_t recno = 0;
        // The engine is a temporary, destroyed at the end of this statement, so its connection is
        // closed before the caller forks.
        EXPECT_EQ(Open()->Add(file, rec, recno), kOk);
        return recno;
    }
    std::unique_ptr<Engine> Open()
    {
        auto opened = OpenPostgres(db_.Options(), Make());
        EXPECT_EQ(opened.code, kOk) << opened.message;
        return std::move(opened.engine);
    }

    PgTestDatabase db_;
};

TEST_F(WorkstationsTest, AReplicatedTableChangeReachesTheOtherWorkstation)
{
    Workstation other(db_.Options(), [](Engine& e, const Channel& c) {
        c.Send(kReady);
        if (!c.Expect(kGo)) return 1;
        auto rec = Tipo(4, "SUITE");
        return e.TablePut(kTipos, rec) == kOk ? 0 : 2;
    });
    auto engine = Open();
    std::mutex m;
    std::condition_variable cv;
    std::vector<Notice> seen;
    // Subscribed before kGo is sent, so the child cannot make its change while nobody is
    // listening.
    engine->Subscribe([&](const Notice& n) {
        std::lock_guard lock(m);
        seen.push_back(n);
        cv.notify_all();
    });
    ASSERT_TRUE(other.Talk().Expect(kReady));
    other.Talk().Send(kGo);
    EXPECT_EQ(other.Wait(), 0);
    std::unique_lock lock(m);
    // The predicate is checked before waiting, so a notice that came while the child was being
    // reaped is not missed.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].kind, NoticeKind::Put);
    EXPECT_EQ(seen[0].key, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(seen[0].rec.data()) + 13), "SUITE");
}

TEST_F(WorkstationsTest, ARecordLockHeldByOneBlocksTheOtherUntilReleased)
{
    Workstation holder(db_.Options(), [](Engine& e, const Channel& c) {
        // The test adds no record 7: the lock is taken on the file and the number, not on stored
        // data.
        if (e.LockRecord(kClientes, 7, LockWait::Wait) != kOk) return 1;
        c.Send(kReady);
        if (!c.Expect(kGo)) return 2;
        return e.UnlockRecord(kClientes, 7) == kOk ? 0 : 3;
    });
    auto engine = Open();
    ASSERT_TRUE(holder.Talk().Expect(kReady));
    EXPECT_EQ(engine->LockRecord(kClientes, 7, LockWait::NoWait), kRecordLocked);
    EXPECT_EQ(engine->IsRecordLocked(kClientes, 7), kRecordLocked);

    std::atomic<bool> granted{false};
    // The blocking call needs its own thread, because this one has to send the kGo that makes the
    // holder unlock.
    std::thread waiter([&] { granted = engine->LockRecord(kClientes, 7, LockWait::Wait) == kOk; });
    // Gives the waiter time to reach the lock; a grant within these 300 ms fails the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(granted);
    holder.Talk().Send(kGo);
    waiter.join();
    EXPECT_TRUE(granted);
    EXPECT_EQ(holder.Wait(), 0);
}

TEST_F(WorkstationsTest, AStaleUpdateIsRefusedAcrossWorkstations)
{
    auto rec = Cliente(11, "MARTIN");
    const int32_t recno = AddFirst(kClientes, rec);
    Workstation other(db_.Options(), [recno](Engine& e, const Channel& c) {
        std::vector<uint8_t> mine(64);
        // Read before kReady is sent, so this copy is certain to be older than the update the test
        // makes next.
        if (e.GetRec(kClientes, recno, mine) != kOk) return 1;
        c.Send(kReady);
        if (!c.Expect(kGo)) return 2;
        mine[17] = 'Z';
        if (e.Update(kClientes, recno, mine) != kChanged) return 3;
        return mine[17] == 'X' ? 0 : 4;  // the record as the first workstation stored it
    });
    auto engine = Open();
    ASSERT_TRUE(other.Talk().Expect(kReady));
    rec[17] = 'X';
    ASSERT_EQ(engine->Update(kClientes, recno, rec), kOk);
    other.Talk().Send(kGo);
    EXPECT_EQ(other.Wait(), 0);
}

TEST_F(WorkstationsTest, InvoiceNumbersTakenUnderAFileLockNeverRepeat)
{
    auto counter = Contador(1, 0);
    const int32_t recno = AddFirst(kCounters, counter);
    constexpr int kStations = 4, kTakes = 25;
    auto take = [recno](Engine& e, const Channel& c) {
        c.Send(kReady);
        if (!c.Expect(kGo)) return 1;
        std::vector<uint8_t> rec(24);
        for (int i = 0; i < kTakes; ++i) {
            // The lock spans the read, the increment and the write back. Without it two stations
            // could both read 7 and both hand out 8.
            if (e.LockFile(kCounters, LockWait::Wait) != kOk) return 2;
            int rc = e.GetRec(kCounters, recno, rec);
            int32_t number = ValueOf(rec) + 1;
            std::memcpy(rec.data() + 13, &number, 4);
            if (rc == kOk) rc = e.Update(kCounters, recno, rec);
            // The unlock comes before rc is judged, so a failed read or update does not leave the
            // other stations waiting for the file.
            if (e.UnlockFile(kCounters) != kOk || rc != kOk) return 3;
            c.Send(number);
        }
        c.Send(kDone);
        return 0;
    };
    std::vector<std::unique_ptr<Workstation>> stations;
    for (int i = 0; i < kStations; ++i) stations.push_back(std::make_unique<Workstation>(db_.Options(), take));
    // All stations are connected and waiting before the first is released, so that they compete
    // for the counter.
    for (auto& s : stations) ASSERT_TRUE(s->Talk().Expect(kReady));
    for (auto& s : stations) s->Talk().Send(kGo);

    // A multiset keeps duplicates: a repeated number still counts towards the 100 expected (4
    // stations, 25 takes each) and then shows up as a smaller set.
    std::multiset<int32_t> numbers;
    for (auto& s : stations) {
        // The stations are read one after another. The others do not stall meanwhile, since 25
        // numbers and kDone are only 104 bytes and fit in the pipe.
        for (int32_t n = 0; s->Talk().Receive(n) && n != kDone;) numbers.insert(n);
        EXPECT_EQ(s->Wait(), 0);
    }
    ASSERT_EQ(numbers.size(), static_cast<size_t>(kStations * kTakes));
    EXPECT_EQ(std::set<int32_t>(numbers.begin(), numbers.end()).size(), numbers.size()) << "a number was taken twice";
    auto engine = Open();
    ASSERT_EQ(engine->GetRec(kCounters, recno, counter), kOk);
    // The counter began at 0, so a final 100 shows that no increment was lost.
    EXPECT_EQ(ValueOf(counter), kStations * kTakes);
}

TEST_F(WorkstationsTest, AKilledWorkstationsLocksAreReleasedAndTheOthersGoOn)
{
    Workstation doomed(db_.Options(), [](Engine& e, const Channel& c) {
        if (e.LockFile(kCounters, LockWait::Wait) != kOk || e.LockRecord(kClientes, 1, LockWait::Wait) != kOk) return 1;
        c.Send(kReady);
        int32_t never = 0;
        // Nothing is ever sent; this only keeps the child alive with both locks held until it is
        // killed.
        c.Receive(never);
        return 0;
    });
    auto engine = Open();
    ASSERT_TRUE(doomed.Talk().Expect(kReady));
    EXPECT_EQ(engine->LockFile(kCounters, LockWait::NoWait), kFileLocked);
    doomed.Kill();

    EXPECT_EQ(engine->LockFile(kCounters, LockWait::Wait), kOk);  // granted once the server sees it gone
    EXPECT_EQ(engine->LockRecord(kClientes, 1, LockWait::Wait), kOk);
    auto rec = Cliente(1, "SIGUE");
    int32_t recno = 0;
    EXPECT_EQ(engine->Add(kClientes, rec, recno), kOk);
}

}  // namespace
