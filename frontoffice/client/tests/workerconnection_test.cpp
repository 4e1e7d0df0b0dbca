/*
 * Checks what a thread gets from a TWorkerConnection: DbCatalog() and DbEngine() then give it
 * cursors and an engine of its own, while the in-memory tables and the workstation's id stay
 * shared. A thread without one writes through the program's connection, outside the main thread's
 * group, and may open no group. Promises order the threads, so that a worker acts exactly while a
 * group is open, a lock is held or the database has been closed. The parameterized tests run on
 * SQLite and PostgreSQL; the last one concerns SQLite's bounded wait.
 */
#include "frontoffice/client/workerconnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/synccatalog.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/sharedserver.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

using namespace std::chrono_literals;

enum class Kind { Sqlite, Postgres };

// The program's database on either engine; PostgreSQL cases skip without a cluster.
class WorkerConnectionTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        SetDbReporter([this](DbReportKind kind, const std::string& text) {
            std::lock_guard lock(mutex_);
            if (kind == DbReportKind::Message) messages_.push_back(text);
        });
        // Created before Location() is asked, since a set pg_ is what selects the server there.
        if (GetParam() == Kind::Postgres) {
            pg_ = std::make_unique<recordstore::PgScratchDatabase>();
            SKIP_WITHOUT_SHARED_SERVER(pg_->Available(), pg_->Why());
        }
        ASSERT_EQ(OpenDatabase(dir_.Path(), Location()), 0);
        ASSERT_EQ(SynchronizeAll(), 0);
    }
    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, in which case nothing has been opened.
        CloseDatabase();
        SetDbReporter({});
        // The wait is a setting of the whole process; without this, a test that shortens it to 300
        // ms would shorten it for the tests that follow.
        SetDbBusyWait(5000);
    }
    DbLocation Location() const
    {
        // An empty location makes OpenDatabase use the embedded database in the data folder.
        if (!pg_) return {};
        const auto o = pg_->Options();
        return {o.host, std::to_string(o.port), o.database};
    }
    std::vector<std::string> Messages()
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }

    // Adds a booking through `ix`; its Result tells how it went.
    static bool AddBooking(TDbIndex& ix, int32_t locator, const char* name)
    {
        // Cleared first so that no field of the cursor's previous record ends up in the new
        // booking.
        ix.Clear();
        ix.Rec<EG_RECORD>().Localizador = locator;
        // A name that SetText refuses stops here: Add is not called and the booking counts as not
        // added.
        return ix.Rec<EG_RECORD>().Nombre.SetText(name) && ix.Add();
    }
    static bool HasBooking(int32_t locator)
    {
        // Looks through the calling thread's cursor and replaces its current record, so a RecNo
        // needed later must be saved before.
        auto& ix = DbCatalog().Index("EGRE");
        ix.Clear();
        ix.Rec<EG_RECORD>().Localizador = locator;
        return ix.Find();
    }
    static void FillType(TSyncTable& t, int32_t key)
    {
        // Same layout as the tables' other tests: a zeroed record with the 4-byte key at byte 9.
        std::memset(t.Buffer(), 0, static_cast<size_t>(t.RecLen()));
        std::memcpy(t.Buffer() + 9, &key, 4);
    }

    TempDataFolder dir_;
    std::unique_ptr<recordstore::PgScratchDatabase> pg_;
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

TEST_P(WorkerConnectionTest, AThreadWithAConnectionHasItsOwnCursorsAndEngineButTheProgramsTables)
{
    TDbCatalog* mainCursors = &DbCatalog();
    recordstore::Engine* mainEngine = &DbEngine();
    TDbCatalog* workerCursors = nullptr;
    recordstore::Engine* workerEngine = nullptr;
    TSyncCatalog* workerTables = nullptr;
    uint32_t workerId = 0;
    TDbCatalog* afterwards = nullptr;
    std::thread([&] {
        {
            // The inner scope ends the connection while the thread still runs, so that the line
            // after it can see what DbCatalog() falls back to.
            TWorkerConnection connection;
            ASSERT_EQ(connection.Status(), 0);
            workerCursors = &DbCatalog();
            workerEngine = &DbEngine();
            workerTables = &SyncCatalog();
            workerId = ConnectionId();
            EXPECT_EQ(&connection.DbCatalog(), workerCursors);
            EXPECT_THROW(TWorkerConnection second, std::logic_error);  // one per thread
        }
        afterwards = &DbCatalog();
    }).join();
    EXPECT_NE(workerCursors, mainCursors);
    EXPECT_NE(workerEngine, mainEngine);
    EXPECT_EQ(workerTables, &SyncCatalog());  // one in-memory copy per workstation
    EXPECT_EQ(workerId, ConnectionId());      // the same workstation
    EXPECT_EQ(afterwards, mainCursors);       // the thread's connection ended with its object
    EXPECT_EQ(&DbCatalog(), mainCursors);     // the main thread kept the program's
}

// Pins the lost write: a worker's write landed inside the main thread's group and rolled back with it.
TEST_P(WorkerConnectionTest, AWorkersWriteStaysWhenTheMainThreadsGroupRollsBack)
{
    std::promise<void> connected;
    std::atomic<bool> ok{false};
    // Declared outside the group's scope, because it is joined after the rollback. On SQLite the
    // worker's write waits for the group, so a join inside would hold up the very rollback it
    // waits for.
    std::thread worker;
    {
        recordstore::WriteGroup group(DbEngine());
        ASSERT_TRUE(AddBooking(DbCatalog().Index("EGRE"), 1, "Principal"));
        worker = std::thread([&] {
            TWorkerConnection connection;
            // Told once the connection is open, so the main thread's pause is spent on the write
            // and not on connecting.
            connected.set_value();
            ok = connection.Status() == 0 && AddBooking(DbCatalog().Index("EGRE"), 2, "Trabajo");
        });
        connected.get_future().wait();
        std::this_thread::sleep_for(200ms);  // the worker's write is under way (on SQLite: waiting)
        ASSERT_EQ(group.Rollback(), 0);
    }
    worker.join();
    // On failure the first message reported to the user is printed, if there was one.
    EXPECT_TRUE(ok) << (Messages().empty() ? "" : Messages()[0]);
    EXPECT_TRUE(HasBooking(2));   // the worker's record stays
    EXPECT_FALSE(HasBooking(1));  // the group's went
}

TEST_P(WorkerConnectionTest, ARecordLockHeldByAWorkerKeepsOutTheMainThread)
{
    auto& file = DbCatalog().File("ENGRUPO");
    ASSERT_TRUE(AddBooking(DbCatalog().Index("EGRE"), 1, "Bloqueo"));
    // Saved at once: it is the number by which the lock is queried and tried from the main thread.
    const int32_t recno = DbCatalog().Index("EGRE").RecNo;
    std::promise<void> locked, release;
    auto released = release.get_future();
    std::thread worker([&] {
        TWorkerConnection connection;
        auto& ix = DbCatalog().Index("EGRE");
        ix.Clear();
        ix.Rec<EG_RECORD>().Localizador = 1;
        EXPECT_TRUE(ix.FindLockRec());
        locked.set_value();
        released.wait();
    });  // the lock ends with the worker's connection
    locked.get_future().wait();
    EXPECT_TRUE(file.IsRecLocked(recno));
    // NoWait makes the engine answer at once with the code; a waiting call would block, as the
    // worker gives up its lock only after release is set below.
    EXPECT_EQ(DbEngine().LockRecord("ENGRUPO", recno, recordstore::LockWait::NoWait), recordstore::kRecordLocked);
    // Has to come before the join, since the worker waits for it while holding the lock.
    release.set_value();
    worker.join();
    EXPECT_FALSE(file.IsRecLocked(recno));
    EXPECT_EQ(DbEngine().LockRecord("ENGRUPO", recno, recordstore::LockWait::NoWait), 0);
}

TEST_P(WorkerConnectionTest, ATableWrittenInAWorkersGroupReachesTheOneCopyAtTheCommit)
{
    auto& types = SyncCatalog().Table("HATIPO");
    std::thread([&] {
        TWorkerConnection connection;
        TSyncTable mine;
        // The clone gives the worker a current record of its own, so filling it does not disturb
        // the one that types uses.
        SyncCatalog().Table("HATIPO").Clone(mine);
        recordstore::WriteGroup group(DbEngine());
        FillType(mine, 4);
        ASSERT_EQ(mine.Add(), 0);
        EXPECT_FALSE(types.Find(4));  // no notice before the worker's commit
        ASSERT_EQ(group.Commit(), 0);
        // The commit ended the group although its object is still in scope, so this add is a lone
        // write.
        FillType(mine, 5);
        ASSERT_EQ(mine.Add(), 0);  // a lone write returns once the copy has it
        EXPECT_TRUE(mine.Find(5));
    }).join();
    SyncCatalog().WaitForNotices();
    EXPECT_TRUE(types.Find(4));
    EXPECT_TRUE(types.Find(5));
}

// A thread without a connection of its own: lone writes on the program's connection, never inside
// the main thread's group, and no group of its own.
TEST_P(WorkerConnectionTest, AThreadWithoutAConnectionWritesAloneAndOpensNoGroup)
{
    std::atomic<bool> ok{false};
    std::promise<void> started;
    std::thread other;
    {
        recordstore::WriteGroup group(DbEngine());
        ASSERT_TRUE(AddBooking(DbCatalog().Index("EGRE"), 1, "Principal"));
        other = std::thread([&] {
            // Refused by an exception, because this thread's DbEngine() is the program's own and a
            // group here would mix with the main thread's.
            EXPECT_THROW(recordstore::WriteGroup refused(DbEngine()), std::logic_error);
            TDbIndex mine;
            // Without a connection DbCatalog() gives this thread the program's cursors, so it
            // needs a clone to avoid filling the same record as the main thread.
            DbCatalog().Index("EGRE").Clone(mine);
            started.set_value();
            ok = AddBooking(mine, 2, "Sin conexión");  // waits for the group to end
            mine.Done();
        });
        started.get_future().wait();
        std::this_thread::sleep_for(200ms);
        // Comes after about 200 ms, well inside the default wait of 5000 ms, so the other thread's
        // add goes on to succeed.
        ASSERT_EQ(group.Rollback(), 0);
    }
    other.join();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(HasBooking(2));
    EXPECT_FALSE(HasBooking(1));
    // Neither the refused group nor the rolled-back one may leave a level of work open on the
    // program's engine.
    EXPECT_EQ(DbEngine().WorkDepth(), 0);
}

TEST_P(WorkerConnectionTest, AThreadWithoutAConnectionGivesUpAfterTheBoundedWaitWithItsMessage)
{
    SetDbBusyWait(300);
    // Stays open across the join below, so the other thread's add cannot get through and must run
    // out its 300 ms.
    recordstore::WriteGroup group(DbEngine());
    ASSERT_TRUE(AddBooking(DbCatalog().Index("EGRE"), 1, "Principal"));
    int32_t result = 0;
    std::string message;
    std::thread([&] {
        TDbIndex mine;
        DbCatalog().Index("EGRE").Clone(mine);
        EXPECT_FALSE(AddBooking(mine, 2, "Tarde"));
        result = mine.Result;
        message = DbEngine().LastMessage();
        mine.Done();
    }).join();
    EXPECT_EQ(result, recordstore::kBusy);
    // The length of the wait is in the engine's own message; the one shown to the user, checked
    // below, gives the reason, the code and the file instead.
    EXPECT_NE(message.find("se esperó 300 ms"), std::string::npos) << message;
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "La base de datos está ocupada por otra escritura; inténtelo de nuevo\n"
                             "Error 9030 añadiendo registro ENGRUPO");
    // The other thread's failure must leave this group intact: it still commits, and its booking
    // is the only one stored.
    ASSERT_EQ(group.Commit(), 0);
    EXPECT_TRUE(HasBooking(1));
    EXPECT_FALSE(HasBooking(2));
}

TEST_P(WorkerConnectionTest, AWorkerConnectionKeepsItsWorkstationUntilItEnds)
{
    std::promise<void> connected, closed;
    auto closedFuture = closed.get_future();
    std::atomic<bool> wrote{false};
    std::thread worker([&] {
        TWorkerConnection connection;
        connected.set_value();
        closedFuture.wait();
        // The program's database is closed by now, yet the worker's cursors, its engine and the
        // shared tables must still work until its connection ends.
        wrote = AddBooking(DbCatalog().Index("EGRE"), 7, "Tras el cierre");
        TSyncTable mine;
        SyncCatalog().Table("HATIPO").Clone(mine);
        FillType(mine, 7);
        EXPECT_EQ(mine.Add(), 0);
        // Found right after a lone add, so notices still reach the in-memory copy after the main
        // thread's close.
        EXPECT_TRUE(mine.Find(7));
    });
    connected.get_future().wait();
    CloseDatabase();
    EXPECT_FALSE(DatabaseOpen());
    closed.set_value();
    worker.join();
    EXPECT_TRUE(wrote);
    // Same folder and location as in SetUp: the booking is looked for in what was really stored,
    // through a fresh opening.
    ASSERT_EQ(OpenDatabase(dir_.Path(), Location()), 0);
    EXPECT_TRUE(HasBooking(7));
    // Given a null pointer the constructor throws, even though a database is open at this point.
    EXPECT_THROW(TWorkerConnection none(nullptr), std::logic_error);
}

// A worker whose connection did not open, the server gone (it takes no new connection): one
// message says that the server is lost, and a group the worker opens anyway on the workstation's
// connection is refused with the opening's code instead of throwing; nothing is stored.
TEST_P(WorkerConnectionTest, AWorkerWhoseConnectionDidNotOpenSaysTheServerIsLostOnceAndGetsNoGroup)
{
    if (!pg_) GTEST_SKIP() << "the embedded database has no server to lose";
    const std::string allow = "ALTER DATABASE \"" + pg_->Name() + "\" ALLOW_CONNECTIONS ";
    // PostgreSQL refuses new connections from here on but keeps those already open, so the
    // workstation's connection works while the worker's cannot be made.
    ASSERT_EQ(pg_->Exec(allow + "false", true), "");
    int status = 0, refused = 0;
    // Starts as true so that the check below proves the worker ran and set it to false.
    bool added = true;
    std::thread([&] {
        {
            TWorkerConnection connection;
            status = connection.Status();
            // On a thread without a connection object this would throw; the failed connection,
            // still in scope, turns it into a group whose Status carries the opening's code.
            recordstore::WriteGroup group(DbEngine());
            refused = group.Status();
            added = refused == 0 && AddBooking(DbCatalog().Index("EGRE"), 3, "Sin servidor");
        }
        // That connection ended: the thread is one without a connection of its own again.
        EXPECT_THROW(recordstore::WriteGroup group(DbEngine()), std::logic_error);
    }).join();
    ASSERT_EQ(pg_->Exec(allow + "true", true), "");
    EXPECT_NE(status, 0);
    EXPECT_EQ(refused, status);
    EXPECT_FALSE(added);
    EXPECT_FALSE(HasBooking(3));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind(kServidorPerdido, 0), 0u) << Messages()[0];
    // Searched from the second character on, so the match does not depend on how the first letter
    // is written inside the message.
    EXPECT_NE(Messages()[0].find(recordstore::kConnectionLostText + 1), std::string::npos);  // "e perdió …"
}

// The generator names the cases Sqlite and Postgres in place of the default index numbers.
INSTANTIATE_TEST_SUITE_P(Engines, WorkerConnectionTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return info.param == Kind::Sqlite ? "Sqlite" : "Postgres"; });

// On the embedded database a worker's write waits for the main thread's group a bounded time.
TEST(WorkerConnectionSqlite, AWorkersWriteBlockedByTheMainThreadsGroupFailsAfterTheBoundedWait)
{
    TempDataFolder dir;
    // The reporter refers to this vector and the mutex, so it has to be removed before the test
    // returns; no fixture does it here.
    std::vector<std::string> messages;
    std::mutex m;
    SetDbReporter([&](DbReportKind kind, const std::string& text) {
        std::lock_guard lock(m);
        if (kind == DbReportKind::Message) messages.push_back(text);
    });
    SetDbBusyWait(300);
    ASSERT_EQ(OpenDatabase(dir.Path()), 0);
    {
        // The scope ends the group before CloseDatabase is called.
        recordstore::WriteGroup group(DbEngine());
        auto& ix = DbCatalog().Index("EGRE");
        ix.Clear();
        ix.Rec<EG_RECORD>().Localizador = 1;
        ASSERT_TRUE(ix.Add());
        int32_t result = 0;
        std::string detail;
        auto waited = 0ms;
        std::thread([&] {
            TWorkerConnection connection;
            ASSERT_EQ(connection.Status(), 0);
            auto& mine = DbCatalog().Index("EGRE");
            mine.Clear();
            mine.Rec<EG_RECORD>().Localizador = 2;
            // Started after the connection is open, so that only the blocked add is timed.
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(mine.Add());
            waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            result = mine.Result;
            detail = DbEngine().LastMessage();
        }).join();
        EXPECT_EQ(result, recordstore::kBusy);
        // 250 and not 300 leaves room for timer inaccuracy; the upper limit of 5000, the usual
        // wait, shows that the shorter setting was the one used.
        EXPECT_GE(waited, 250ms);
        EXPECT_LT(waited, 5000ms);
        EXPECT_NE(detail.find("se esperó 300 ms"), std::string::npos) << detail;
        ASSERT_EQ(group.Commit(), 0);
    }
    CloseDatabase();
    SetDbReporter({});
    // Put back for the tests that run later in the same process.
    SetDbBusyWait(5000);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "La base de datos está ocupada por otra escritura; inténtelo de nuevo\n"
                           "Error 9030 añadiendo registro ENGRUPO");
}

}  // namespace
