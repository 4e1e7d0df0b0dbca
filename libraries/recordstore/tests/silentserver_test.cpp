// A PostgreSQL server that stops answering, reached through a relay that keeps the connections open
// but forwards nothing: calls are told of the wait and go on, the notice listener reconnects, and
// every connection carries TCP keepalives and a user timeout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

#include "libraries/recordstore/pgengine.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/sharedserver.h"
#include "libraries/testkit/tcprelay.h"
#include "pgtestdb.h"

using namespace recordstore;
using namespace testschema;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWorkstation = 0, kListener = 1;  // the relay's connections, in the order they open

class SilentServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SHARED_SERVER(db_.Available(), db_.Why());
        relay_ = std::make_unique<TcpRelay>(db_.Options().host, db_.Options().port);
    }

    // A workstation through the relay; its waits are recorded (Told), its log kept (Logged).
    std::unique_ptr<Engine> Open(int silenceMilliseconds)
    {
        PgOptions o = db_.Options();
        o.host = "127.0.0.1";
        o.port = relay_->Port();
        o.silenceMilliseconds = silenceMilliseconds;
        o.reconnectMilliseconds = 200;
        o.waiting = [this](bool waiting) {
            std::lock_guard lock(m_);
            told_.push_back(waiting);
            changed_.notify_all();
        };
        o.log = [this](const std::string& line) {
            std::lock_guard lock(m_);
            log_.push_back(line);
        };
        auto opened = OpenPostgres(o, Make());
        EXPECT_EQ(opened.code, kOk) << opened.message;
        return std::move(opened.engine);
    }
    std::vector<bool> Told()
    {
        std::lock_guard lock(m_);
        return told_;
    }
    bool WaitUntilTold(std::chrono::seconds within)
    {
        std::unique_lock lock(m_);
        return changed_.wait_for(lock, within, [&] { return !told_.empty(); });
    }
    bool Logged(const std::string& part)
    {
        std::lock_guard lock(m_);
        return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    PgTestDatabase db_;
    std::unique_ptr<TcpRelay> relay_;
    std::mutex m_;
    std::condition_variable changed_;
    std::vector<bool> told_;
    std::vector<std::string> log_;
};

TEST_F(SilentServerTest, EveryConnectionCarriesKeepalivesAndAUserTimeout)
{
    auto engine = Open(10000);
    ASSERT_TRUE(engine);
    const auto sockets = TcpSettingsOfSocketsTo(relay_->Port());
    ASSERT_EQ(sockets.size(), 2u);                     // the workstation's and its notice listener's
    const TcpSettings expected{true, 5, 5, 3, 20000};  // keepalives after 5 s, every 5 s, 3 probes; 20 s
    for (const TcpSettings& s : sockets) EXPECT_TRUE(s == expected);
}

// A write to a server that went silent neither returned nor said a word. Each kind of write now
// tells the caller's wait within its bound, and returns stored once the server answers again.
TEST_F(SilentServerTest, AWriteToASilentServerIsToldWithinItsBoundAndGoesOnWhenItAnswers)
{
    auto engine = Open(1000);
    ASSERT_TRUE(engine);
    int32_t recno = 0;
    auto first = Cliente(1, "UNO");
    ASSERT_EQ(engine->Add(kClientes, first, recno), kOk) << engine->LastMessage();
    struct Case {
        const char* name;
        std::function<int()> write;
    };
    const std::vector<Case> cases = {
        {"add",
         [&] {
             auto rec = Cliente(2, "DOS");
             int32_t n = 0;
             return engine->Add(kClientes, rec, n);
         }},
        {"update",
         [&] {
             std::vector<uint8_t> rec(64);
             const int rc = engine->GetRec(kClientes, recno, rec);
             return rc != kOk ? rc : engine->Update(kClientes, recno, rec);
         }},
        {"table put",
         [&] {
             auto rec = Tipo(3, "TRIPLE");
             return engine->TablePut(kTipos, rec);
         }},
        {"group commit",
         [&] {
             WriteGroup group(*engine);
             auto rec = Cliente(4, "CUATRO");
             int32_t n = 0;
             const int rc = engine->Add(kClientes, rec, n);
             return rc != kOk ? rc : group.Commit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(m_);
            told_.clear();
        }
        relay_->Silence();
        const auto start = Clock::now();
        auto write = std::async(std::launch::async, c.write);
        ASSERT_TRUE(WaitUntilTold(std::chrono::seconds(30)));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));                             // the bound is 1 s
        EXPECT_EQ(write.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);  // not cut off
        relay_->Resume();
        EXPECT_EQ(write.get(), kOk) << engine->LastMessage();
        const auto told = Told();
        ASSERT_GE(told.size(), 2u);
        EXPECT_TRUE(std::all_of(told.begin(), told.end() - 1, [](bool w) { return w; }));
        EXPECT_FALSE(told.back());
    }
    int32_t count = 0;
    ASSERT_EQ(engine->UsedRecords(kClientes, count), kOk);
    EXPECT_EQ(count, 3);
}

// When the system then declares the silent connection dead, the wait goes on telling (no gap) while
// the engine reconnects, and the write reports the loss.
TEST_F(SilentServerTest, ASilentConnectionThatThenDiesIsRestoredWithoutAGapInTheNotice)
{
    auto engine = Open(500);
    ASSERT_TRUE(engine);
    relay_->SilenceConnection(kWorkstation);
    auto write = std::async(std::launch::async, [&] {
        auto rec = Cliente(5, "CINCO");
        int32_t n = 0;
        return engine->Add(kClientes, rec, n);
    });
    ASSERT_TRUE(WaitUntilTold(std::chrono::seconds(30)));
    relay_->Cut(kWorkstation);
    ASSERT_EQ(write.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(write.get(), kWriteFailed);
    EXPECT_NE(engine->LastMessage().find(kConnectionLostText), std::string::npos) << engine->LastMessage();
    const auto told = Told();
    ASSERT_GE(told.size(), 2u);
    EXPECT_TRUE(std::all_of(told.begin(), told.end() - 1, [](bool w) { return w; }));
    EXPECT_FALSE(told.back());
    int32_t count = 0;
    EXPECT_EQ(engine->UsedRecords(kClientes, count), kOk) << engine->LastMessage();  // back on a new connection
}

// A notice listener whose server went silent never heard another workstation's table change again.
// It now asks an idle server, reconnects when no answer comes, and hands the tables on whole; a
// table write of its own meanwhile does not wait out the ten seconds for its notice. Closing over a
// silent server returns too.
TEST_F(SilentServerTest, ASilentNoticeConnectionIsRestoredAndTheTablesHandedOnAgain)
{
    auto mine = Open(500);
    ASSERT_TRUE(mine);
    auto other = OpenPostgres(db_.Options(), Make());
    ASSERT_EQ(other.code, kOk) << other.message;
    std::mutex m;
    std::condition_variable reloaded;
    std::vector<std::vector<uint8_t>> reloads;
    mine->Subscribe([&](const Notice& n) {
        if (n.kind != NoticeKind::Reload) return;
        std::lock_guard lock(m);
        reloads.push_back(n.rec);
        reloaded.notify_all();
    });

    relay_->SilenceConnection(kListener);
    auto theirs = Tipo(6, "SEXTUPLE");
    ASSERT_EQ(other.engine->TablePut(kTipos, theirs), kOk) << other.engine->LastMessage();
    auto ours = Tipo(7, "SEPTIMA");
    const auto start = Clock::now();
    ASSERT_EQ(mine->TablePut(kTipos, ours), kOk) << mine->LastMessage();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));  // a hang guard: the wait is ten seconds
    std::vector<uint8_t> both = theirs;
    both.insert(both.end(), ours.begin(), ours.end());
    std::unique_lock lock(m);
    EXPECT_TRUE(reloaded.wait_for(lock, std::chrono::seconds(30), [&] { return !reloads.empty() && reloads.back() == both; }));
    lock.unlock();
    EXPECT_TRUE(Logged("el servidor no responde"));
    EXPECT_TRUE(Told().empty());  // the caller was never kept waiting

    relay_->Silence();
    const auto closing = Clock::now();
    mine.reset();
    EXPECT_LT(Clock::now() - closing, std::chrono::seconds(10));  // a hang guard: the bound is 0.5 s
}

}  // namespace
