// A shared database server that stops answering, reached through a relay that keeps the
// connections open but forwards nothing: every connection the program opens carries TCP keepalives
// and a user timeout, and a write on each kind of connection tells its wait within the bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/serverlog.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/workerconnection.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/testkit/sharedserver.h"
#include "libraries/testkit/tcprelay.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class SilentDbServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SHARED_SERVER(pg_.Available(), pg_.Why());
        relay_ = std::make_unique<TcpRelay>(pg_.Options().host, pg_.Options().port);
        SetDbSilenceWait(1000);
        SetDbServerWait([this](bool waiting) {
            std::lock_guard lock(mutex_);
            told_.push_back({std::this_thread::get_id(), waiting});
            changed_.notify_all();
        });
        ASSERT_EQ(OpenDatabase(dir_.Path(), DbLocation{"127.0.0.1", std::to_string(relay_->Port()), pg_.Name()}), 0);
        ASSERT_EQ(SynchronizeAll(), 0);
    }
    void TearDown() override
    {
        if (relay_) relay_->Resume();
        CloseDatabase();
        SetDbServerWait({});
        SetDbSilenceWait(recordstore::PgOptions{}.silenceMilliseconds);
    }

    struct Told {
        std::thread::id thread;
        bool waiting;
    };
    std::vector<Told> TakeTold()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(told_, {});
    }
    // Lets the server answer again once a wait has been told; how long that took from now.
    std::future<Clock::duration> ResumeOnceTold()
    {
        const auto start = Clock::now();
        return std::async(std::launch::async, [this, start] {
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, 30s, [&] { return !told_.empty(); });
            const auto after = Clock::now() - start;
            relay_->Resume();
            return after;
        });
    }

    recordstore::PgScratchDatabase pg_;
    std::unique_ptr<TcpRelay> relay_;
    TempDataFolder dir_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Told> told_;
};

TEST_F(SilentDbServerTest, EveryConnectionTheProgramOpensCarriesKeepalivesAndAUserTimeout)
{
    ServerLog("conexiones con keepalive");
    ASSERT_EQ(FlushServerLog(), 0);
    std::promise<void> open, checked;
    std::thread worker([&] {
        TWorkerConnection connection;
        open.set_value();
        checked.get_future().wait();
    });
    open.get_future().wait();
    const auto sockets = TcpSettingsOfSocketsTo(relay_->Port());
    checked.set_value();
    worker.join();
    // The workstation's, the server log writer's and the worker's, each with its notice listener.
    EXPECT_EQ(sockets.size(), 6u);
    const TcpSettings expected{true, 5, 5, 3, 20000};  // keepalives after 5 s, every 5 s, 3 probes; 20 s
    for (const TcpSettings& s : sockets) EXPECT_TRUE(s == expected);
}

// A table write through a server gone silent froze the desk without a word. A write on the
// workstation's connection and one on a worker's own connection now tell the wait on their own
// thread within the bound (the window shows it), and are stored once the server answers again.
TEST_F(SilentDbServerTest, AWriteOnEachKindOfConnectionIsToldWithinItsBoundAndStoredWhenTheServerAnswers)
{
    struct Case {
        const char* name;
        bool worker;  // on a thread with a TWorkerConnection
        std::function<bool()> write;
        std::function<bool()> stored;
    };
    const std::vector<Case> cases = {
        {"table write on the workstation's connection", false,
         [] {
             auto& t = SyncCatalog().Table("HATIPO");
             std::memset(t.Buffer(), 0, static_cast<size_t>(t.RecLen()));
             const int32_t key = 4;
             std::memcpy(t.Buffer() + 9, &key, 4);
             return t.Add() == 0;
         },
         [] { return SyncCatalog().Table("HATIPO").Find(4); }},
        {"booking written on a worker's connection", true,
         [] {
             auto& ix = DbCatalog().Index("EGRE");
             ix.Clear();
             ix.Rec<EG_RECORD>().Localizador = 77;
             return ix.Rec<EG_RECORD>().Nombre.SetText("SILENCIO") && ix.Add();
         },
         [] {
             auto& ix = DbCatalog().Index("EGRE");
             ix.Clear();
             ix.Rec<EG_RECORD>().Localizador = 77;
             return ix.Find();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeTold();
        bool written = false;
        std::thread::id writer;
        std::promise<void> open, go;
        std::thread worker;
        if (c.worker) {
            worker = std::thread([&] {
                TWorkerConnection connection;
                open.set_value();
                go.get_future().wait();
                writer = std::this_thread::get_id();
                written = c.write();
            });
            open.get_future().wait();
        }
        relay_->Silence();
        auto resumed = ResumeOnceTold();
        if (c.worker) {
            go.set_value();
            worker.join();
        } else {
            writer = std::this_thread::get_id();
            written = c.write();
        }
        EXPECT_LT(resumed.get(), 10s);  // the bound is 1 s; the is 30 s
        EXPECT_TRUE(written);
        const auto told = TakeTold();
        ASSERT_GE(told.size(), 2u);
        EXPECT_TRUE(std::all_of(told.begin(), told.end() - 1, [](const Told& t) { return t.waiting; }));
        EXPECT_FALSE(told.back().waiting);
        EXPECT_TRUE(std::all_of(told.begin(), told.end(), [&](const Told& t) { return t.thread == writer; }));
        EXPECT_TRUE(c.stored());
    }
}

}  // namespace
