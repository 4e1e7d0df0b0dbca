/*
 * Tests two workstations at work on one data folder: the one the base fixture opens for the
 * program, and other_, opened beside it at its own address. The tests follow what passes between
 * them: a stale record update, a record lock, a table change carried by notices, and a worker
 * thread that acts as the second workstation through a TWorkerConnection. The last two tests do
 * without the fixture and open what they need themselves, one to show which thread may open write
 * groups, the other to show that a second process is refused.
 */
#include "frontoffice/client/workstation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/workerconnection.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/sqliteengine.h"
#include "libraries/testkit/childprocess.h"
#include "testkit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kOtherAddress = 0x0A000002u;  // 10.0.0.2

// The program's workstation (the fixture's database) and a second one on the same data folder.
class TWorkstationTest : public ClientTest {
protected:
    void SetUp() override
    {
        // OpenWorkstation throws std::logic_error while the program has no workstation, so the
        // base set-up has to run first.
        ClientTest::SetUp();
        ASSERT_EQ(OpenWorkstation(other_, {kOtherAddress, {}}), 0);
        ASSERT_EQ(other_->SynchronizeAll(), 0);
    }
    void TearDown() override
    {
        // The second workstation goes before the base fixture takes down the program's one, the
        // reverse of the order in SetUp.
        other_.reset();
        ClientTest::TearDown();
    }
    // Adds a booking through the program's cursor; its record number.
    static int32_t AddBooking(int32_t locator, const char* name)
    {
        auto& ix = DbCatalog().Index("EGRE");
        ix.Clear();
        ix.Rec<EG_RECORD>().Localizador = locator;
        EXPECT_TRUE(ix.Rec<EG_RECORD>().Nombre.SetText(name));
        EXPECT_TRUE(ix.Add());
        return ix.RecNo;
    }
    static bool Find(TDbIndex& ix, int32_t locator)
    {
        ix.Clear();
        ix.Rec<EG_RECORD>().Localizador = locator;
        return ix.Find();
    }
    static void FillType(TSyncTable& t, int32_t key, const char* text)
    {
        // Writes the raw record: the key in bytes 9 to 12, the text from byte 13. The text is
        // copied without its terminator, so the zero fill is what ends it: "Doble" takes bytes 13
        // to 17 and byte 18 stays 0. The text must therefore be shorter than RecLen() minus 13.
        std::memset(t.Buffer(), 0, static_cast<size_t>(t.RecLen()));
        std::memcpy(t.Buffer() + 9, &key, 4);
        std::memcpy(t.Buffer() + 13, text, std::strlen(text));
    }

    std::shared_ptr<TWorkstation> other_;
};

TEST_F(TWorkstationTest, TheSecondWorkstationHasItsOwnIdentityCursorsAndTables)
{
    EXPECT_EQ(ConnectionId(), 0x7F000001u);
    EXPECT_EQ(other_->ConnectionId(), kOtherAddress);
    EXPECT_NE(&other_->DbCatalog(), &DbCatalog());
    EXPECT_NE(&other_->SyncCatalog(), &SyncCatalog());
    EXPECT_EQ(other_->DataFolder(), dir_.Path());

    std::shared_ptr<TWorkstation> third;
    ASSERT_EQ(OpenWorkstation(third), 0);
    EXPECT_EQ(third->ConnectionId(), 0x7F000002u);  // the default address
}

TEST_F(TWorkstationTest, AStaleUpdateFromTheOtherWorkstationGetsItsCodeAndTheStoredRecord)
{
    AddBooking(1, "Original");
    auto& theirs = other_->DbCatalog().Index("EGRE");
    // The second workstation reads the record before the program changes it, so its cursor holds
    // the older state when it tries to update below. Finding it after ours.Update() would leave
    // nothing stale to test.
    ASSERT_TRUE(Find(theirs, 1));

    auto& ours = DbCatalog().Index("EGRE");
    ASSERT_TRUE(Find(ours, 1));
    ASSERT_TRUE(ours.Rec<EG_RECORD>().Nombre.SetText("Recepción"));
    ASSERT_TRUE(ours.Update());

    ASSERT_TRUE(theirs.Rec<EG_RECORD>().Nombre.SetText("Otro puesto"));
    EXPECT_FALSE(theirs.Update());
    EXPECT_EQ(theirs.Result, 9017);
    EXPECT_EQ(theirs.Rec<EG_RECORD>().Nombre.Text(), "Recepción");  // the stored record came back
    ASSERT_FALSE(Messages().empty());
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // message and leaves the rest of its text free.
    EXPECT_EQ(Messages()[0].rfind("Los datos han sido modificado en otro puesto", 0), 0u);
}

TEST_F(TWorkstationTest, ALockOfOneWorkstationBlocksTheOtherUntilReleased)
{
    const int32_t recno = AddBooking(1, "Bloqueo");
    auto& ours = DbCatalog().Index("EGRE");
    ours.Clear();
    ours.Rec<EG_RECORD>().Localizador = 1;
    ASSERT_TRUE(ours.FindLockRec());

    EXPECT_TRUE(other_->DbCatalog().File("ENGRUPO").IsRecLocked(recno));
    // NoWait turns a lock held elsewhere into an immediate kRecordLocked; the thread below takes
    // the waiting path to the same record.
    EXPECT_EQ(other_->DbEngine().LockRecord("ENGRUPO", recno, recordstore::LockWait::NoWait), recordstore::kRecordLocked);
    std::atomic<bool> granted{false};
    std::thread waiter([&] {
        auto& theirs = other_->DbCatalog().Index("EGRE");
        theirs.Clear();
        theirs.Rec<EG_RECORD>().Localizador = 1;
        EXPECT_TRUE(theirs.FindLockRec());  // waits until granted
        granted = true;
    });
    // Gives the waiter time to reach the lock. If it starts late, granted is still false, so a
    // slow machine cannot fail the check below; it only proves less.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(granted);
    ASSERT_TRUE(DbCatalog().File("ENGRUPO").UnlockRecord(recno));
    waiter.join();
    EXPECT_TRUE(granted);
    EXPECT_TRUE(DbCatalog().File("ENGRUPO").IsRecLocked(recno));  // now the other holds it
}

TEST_F(TWorkstationTest, ATableChangeReachesTheOtherWorkstationBothWays)
{
    auto& ours = SyncCatalog().Table("HATIPO");
    auto& theirs = other_->SyncCatalog().Table("HATIPO");
    FillType(ours, 3, "Doble");
    ASSERT_EQ(ours.Add(), 0);
    // The other copy changes only when the notice arrives, so looking up key 3 before this wait
    // could miss it.
    other_->SyncCatalog().WaitForNotices();
    ASSERT_TRUE(theirs.Find(3));
    EXPECT_STREQ(reinterpret_cast<const char*>(theirs.Buffer() + 13), "Doble");

    FillType(theirs, 4, "Suite");
    ASSERT_EQ(theirs.Add(), 0);
    SyncCatalog().WaitForNotices();
    EXPECT_TRUE(ours.Find(4));
}

TEST_F(TWorkstationTest, AThreadWithTheOtherWorkstationsConnectionActsAsThatWorkstation)
{
    const int32_t recno = AddBooking(1, "Reserva");
    uint32_t id = 0;
    TSyncCatalog* tables = nullptr;
    // The thread is joined in the same statement, so the locals it captures by reference outlive
    // it and id and tables can be read afterwards without a lock. An ASSERT inside leaves only the
    // lambda, not the test.
    std::thread([&] {
        TWorkerConnection connection(other_);
        ASSERT_EQ(connection.Status(), 0);
        id = ConnectionId();
        tables = &SyncCatalog();
        EXPECT_EQ(DbEngine().LockRecord("ENGRUPO", recno, recordstore::LockWait::NoWait), 0);
        EXPECT_FALSE(DbCatalog().File("ENGRUPO").IsRecLocked(recno));         // its own lock
        EXPECT_TRUE(other_->DbCatalog().File("ENGRUPO").IsRecLocked(recno));  // keeps out its workstation's main
    }).join();
    EXPECT_EQ(id, kOtherAddress);
    EXPECT_EQ(tables, &other_->SyncCatalog());
}

TEST_F(TWorkstationTest, AWorkerConnectionThatCannotOpenIsReportedAndLeavesTheThreadOnItsWorkstation)
{
    const auto database = dir_.File(recordstore::kSqliteFileName);
    // The workstations already have their connections; only the one the worker is about to open
    // needs the file under its name. OpenConnection asks for an existing database, so the worker
    // gets a code and not a new, empty file.
    std::filesystem::rename(database, dir_.File("aparte.db"));  // no database to open a connection to
    int status = 0;
    TDbCatalog* cursors = nullptr;
    std::thread([&] {
        TWorkerConnection connection(other_);
        status = connection.Status();
        cursors = &DbCatalog();
    }).join();
    // The name is put back before the checks, so that the fixture's tear-down finds the folder as
    // it was.
    std::filesystem::rename(dir_.File("aparte.db"), database);
    EXPECT_EQ(status, recordstore::kDatabaseMissing);
    EXPECT_EQ(cursors, &DbCatalog());  // no connection of its own: the program's cursors
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("No existe la base de datos"), std::string::npos) << Messages()[0];
}

// The program's start: a start-up thread opens the workstation, then the main thread takes the
// connection over and may open groups on it; the opener no longer may.
TEST(TWorkstationOwner, TheThreadThatTakesTheConnectionOverOpensItsGroups)
{
    TempDataFolder dir;
    std::shared_ptr<TWorkstation> station;
    // The owner is the thread that runs Open, here one that has ended by the time the main thread
    // uses the station.
    std::thread([&] { ASSERT_EQ(TWorkstation::Open(dir.Path(), {}, {}, dir.Path(), station), 0); }).join();
    ASSERT_TRUE(station);
    EXPECT_THROW(station->DbEngine().BeginWork(), std::logic_error);  // not the opener
    station->TakeOwnership();
    ASSERT_EQ(station->DbEngine().BeginWork(), 0);
    std::thread([&] { EXPECT_THROW(station->TakeOwnership(), std::logic_error); }).join();  // a group is open
    EXPECT_EQ(station->DbEngine().Commit(), 0);
    // No group is open any more, but ownership stayed with the main thread, so another thread is
    // still refused.
    std::thread([&] { EXPECT_THROW(station->DbEngine().BeginWork(), std::logic_error); }).join();
}

TEST(TWorkstationProcess, ASecondProcessOnTheEmbeddedDatabaseStaysRefused)
{
    TempDataFolder dir;
    std::vector<std::string> messages;
    SetDbReporter([&](DbReportKind, const std::string& text) { messages.push_back(text); });
    const pid_t child = ChildThatStays([&] {
        SetDbReporter([](DbReportKind, const std::string&) {});
        return OpenDatabase(dir.Path());  // and keeps it open
    });
    ASSERT_GT(child, 0);
    EXPECT_EQ(OpenDatabase(dir.Path()), recordstore::kFileLocked);
    EXPECT_FALSE(DatabaseOpen());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("abierta por otro programa"), std::string::npos) << messages[0];
    EXPECT_TRUE(KillChild(child));

    ASSERT_EQ(OpenDatabase(dir.Path()), 0);  // once it is gone, this process opens it
    std::shared_ptr<TWorkstation> second;
    EXPECT_EQ(OpenWorkstation(second), 0);  // and may play a second workstation in it
    second.reset();
    CloseDatabase();
    // The reporter holds a reference to the local messages, so it is removed before that vector
    // goes out of scope.
    SetDbReporter({});
}

}  // namespace
