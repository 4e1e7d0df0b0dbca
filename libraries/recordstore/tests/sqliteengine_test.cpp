// The embedded engine: opening, creating, refusing foreign or damaged files, surviving a crash.
#include "libraries/recordstore/sqliteengine.h"

#include <sqlite3.h>

#include <chrono>
#include <fstream>

#include "contract.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/childprocess.h"

namespace rstest {
namespace {

OpenResult OpenIn(const std::filesystem::path& folder, OpenMode mode, const Schema& schema = TestSchema())
{
    SqliteOptions o;
    o.mode = mode;
    return OpenSqlite(folder, schema, o);
}

std::string Bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int32_t Used(Engine& e)
{
    int32_t n = -1;
    EXPECT_EQ(e.UsedRecords("PRUEBA", n), 0);
    return n;
}

TEST(SqliteEngine, CreatesTheDatabaseOnlyWhereAllowed)
{
    TempDataFolder dir;
    EXPECT_EQ(OpenIn(dir.Path(), OpenMode::Existing).code, kDatabaseMissing);
    EXPECT_EQ(OpenIn(dir.File("nueva"), OpenMode::CreateIfNew).code, 0);  // a folder that does not exist
    EXPECT_TRUE(std::filesystem::exists(dir.File("nueva") / kSqliteFileName));

    std::ofstream(dir.File("VANDORE.INI")) << "[datos]\n";  // a data folder in use, without its database
    auto r = OpenIn(dir.Path(), OpenMode::CreateIfNew);
    EXPECT_EQ(r.code, kDatabaseMissing);
    EXPECT_NE(r.message.find("no es nueva"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File(kSqliteFileName)));
    EXPECT_EQ(OpenIn(dir.Path(), OpenMode::Create).code, 0);
}

TEST(SqliteEngine, ADamagedFileIsReportedAndLeftAlone)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "esto no es una base de datos, sino un texto algo más largo que una cabecera ....."
                 "...................................................................................."},
        {"empty", ""},
        {"truncated header", std::string("SQLite format 3\0", 16) + std::string(84, '\x07')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataFolder dir;
        std::ofstream(dir.File(kSqliteFileName), std::ios::binary) << c.bytes;
        auto r = OpenIn(dir.Path(), OpenMode::Create);
        EXPECT_EQ(r.code, kDamaged);
        EXPECT_NE(r.message.find(kSqliteFileName), std::string::npos) << r.message;
        EXPECT_EQ(Bytes(dir.File(kSqliteFileName)), c.bytes);
    }
}

TEST(SqliteEngine, ADatabaseOfAnotherProgramOrVersionIsRefused)
{
    TempDataFolder dir;
    ASSERT_EQ(OpenIn(dir.Path(), OpenMode::Create).code, 0);
    const std::string before = Bytes(dir.File(kSqliteFileName));
    Schema other = TestSchema();
    other.program = "resweb";
    Schema newer = TestSchema();
    newer.version = 2100;
    for (const Schema* s : {&other, &newer}) {
        auto r = OpenIn(dir.Path(), OpenMode::Create, *s);
        EXPECT_EQ(r.code, kInconsistent);
        EXPECT_NE(r.message.find("redodid"), std::string::npos) << r.message;
    }

    // A database file of some other SQLite program.
    TempDataFolder foreign;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.File(kSqliteFileName).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE cosas(x); INSERT INTO cosas VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string foreignBytes = Bytes(foreign.File(kSqliteFileName));
    EXPECT_EQ(OpenIn(foreign.Path(), OpenMode::Create).code, kInconsistent);
    EXPECT_EQ(Bytes(foreign.File(kSqliteFileName)), foreignBytes);
}

TEST(SqliteEngine, SchemasThatCannotBeStoredAreRefused)
{
    TempDataFolder dir;
    Schema longKey = TestSchema();
    longKey.files[0].indexes[0].fields.assign(50, {13, 4, KeyType::Signed});  // 200 bytes
    auto r = OpenIn(dir.Path(), OpenMode::Create, longKey);
    EXPECT_EQ(r.code, kKeyTooLong);
    EXPECT_NE(r.message.find("PRNUM"), std::string::npos);
    Schema outside = TestSchema();
    outside.files[0].indexes[0].fields = {{62, 4, KeyType::Signed}};
    EXPECT_EQ(OpenIn(dir.Path(), OpenMode::Create, outside).code, kInconsistent);
    Schema badName = TestSchema();
    badName.files[0].name = "PRUEBA\"; DROP TABLE meta; --";
    EXPECT_EQ(OpenIn(dir.Path(), OpenMode::Create, badName).code, kInconsistent);
    EXPECT_FALSE(std::filesystem::exists(dir.File(kSqliteFileName)));
}

TEST(SqliteEngine, FilesAddedToTheSchemaAppearOnOpen)
{
    TempDataFolder dir;
    Schema small = TestSchema();
    small.files.pop_back();
    auto first = OpenIn(dir.Path(), OpenMode::Create, small);
    ASSERT_EQ(first.code, 0);
    first.engine.reset();
    auto second = OpenIn(dir.Path(), OpenMode::Existing);
    ASSERT_EQ(second.code, 0) << second.message;
    std::array<uint8_t, kClavesSize> rec{};
    int32_t recno = 0;
    EXPECT_EQ(second.engine->Add("CLAVES", rec, recno), 0);
}

TEST(SqliteEngine, StampsKeepIncreasingWhenTheClockGoesBack)
{
    TempDataFolder dir;
    double now = 46000.5;
    SqliteOptions o;
    o.mode = OpenMode::Create;
    o.clock = [&] { return now; };
    auto r = OpenSqlite(dir.Path(), TestSchema(), o);
    ASSERT_EQ(r.code, 0);
    Prueba a, b;
    int32_t ra = 0, rb = 0;
    ASSERT_EQ(r.engine->Add("PRUEBA", a.Span(), ra), 0);
    EXPECT_EQ(a.Stamp(), 46000.5);
    now = 45000.0;
    ASSERT_EQ(r.engine->Add("PRUEBA", b.Span(), rb), 0);
    EXPECT_GT(b.Stamp(), a.Stamp());
    r.engine.reset();

    // A new process continues after the highest stamp stored.
    auto again = OpenSqlite(dir.Path(), TestSchema(), o);
    ASSERT_EQ(again.code, 0);
    ASSERT_EQ(again.engine->Update("PRUEBA", ra, a.Span()), 0);
    EXPECT_GT(a.Stamp(), b.Stamp());
}

void Kill(pid_t child) { ASSERT_TRUE(KillChild(child)); }

TEST(SqliteEngine, KillingTheProcessInsideAGroupLeavesTheDatabaseAsBefore)
{
    TempDataFolder dir;
    {
        auto r = OpenIn(dir.Path(), OpenMode::Create);
        ASSERT_EQ(r.code, 0);
        Prueba p;
        int32_t recno = 0;
        ASSERT_EQ(r.engine->Add("PRUEBA", p.Num(1).Span(), recno), 0);
    }
    // The child writes half of a group and is killed before it commits.
    std::unique_ptr<Engine> held;
    const pid_t child = ChildThatStays([&] {
        auto r = OpenIn(dir.Path(), OpenMode::Existing);
        if (r.code != 0 || r.engine->BeginWork() != 0) return 2;
        for (int i = 0; i < 500; ++i) {
            Prueba p;
            int32_t recno = 0;
            if (r.engine->Add("PRUEBA", p.Num(100 + i).Span(), recno) != 0) return 3;
        }
        held = std::move(r.engine);
        return 0;
    });
    ASSERT_GT(child, 0);
    Kill(child);

    auto r = OpenIn(dir.Path(), OpenMode::Existing);
    ASSERT_EQ(r.code, 0) << r.message;
    EXPECT_EQ(Used(*r.engine), 1);
    Prueba p;
    int32_t recno = 0;
    EXPECT_EQ(r.engine->Add("PRUEBA", p.Span(), recno), 0);  // and it takes writes again
}

TEST(SqliteEngine, AWriteBlockedByAnotherConnectionsGroupWaitsItsBoundedTimeThenFails)
{
    TempDataFolder dir;
    ASSERT_EQ(OpenIn(dir.Path(), OpenMode::Create).code, 0);
    SqliteOptions o;
    o.busyMilliseconds = 300;
    auto holder = OpenSqlite(dir.Path(), TestSchema(), o);
    auto waiter = OpenSqlite(dir.Path(), TestSchema(), o);
    ASSERT_EQ(holder.code, 0);
    ASSERT_EQ(waiter.code, 0);
    WriteGroup group(*holder.engine);
    Prueba p;
    int32_t recno = 0;
    ASSERT_EQ(holder.engine->Add("PRUEBA", p.Num(1).Span(), recno), 0);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waiter.engine->Add("PRUEBA", p.Num(2).Span(), recno), kBusy);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_NE(waiter.engine->LastMessage().find("se esperó 300 ms"), std::string::npos) << waiter.engine->LastMessage();
    EXPECT_EQ(ResultText(kBusy), "La base de datos está ocupada por otra escritura; inténtelo de nuevo");
    EXPECT_EQ(waiter.engine->BeginWork(), kBusy);  // a group cannot start either
    EXPECT_EQ(waiter.engine->WorkDepth(), 0);

    ASSERT_EQ(group.Commit(), 0);
    EXPECT_EQ(waiter.engine->Add("PRUEBA", p.Num(2).Span(), recno), 0);  // and writes once the group ends
}

TEST(SqliteEngine, AConnectionNamesItsWorkstationAndOwnsItsLocks)
{
    TempDataFolder dir;
    auto first = OpenIn(dir.Path(), OpenMode::Create);
    ASSERT_EQ(first.code, 0);
    SqliteOptions o;
    o.connectionId = 0x7F000002u;
    auto second = OpenSqlite(dir.Path(), TestSchema(), o);
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(first.engine->ConnectionId(), 0x7F000001u);
    EXPECT_EQ(second.engine->ConnectionId(), 0x7F000002u);
    Prueba p;
    int32_t recno = 0;
    ASSERT_EQ(first.engine->Add("PRUEBA", p.Span(), recno), 0);
    ASSERT_EQ(second.engine->LockRecord("PRUEBA", recno, LockWait::NoWait), 0);
    EXPECT_EQ(first.engine->IsRecordLocked("PRUEBA", recno), kRecordLocked);
    EXPECT_EQ(first.engine->LockRecord("PRUEBA", recno, LockWait::NoWait), kRecordLocked);
    second.engine.reset();  // its locks end with it
    EXPECT_EQ(first.engine->LockRecord("PRUEBA", recno, LockWait::NoWait), 0);
}

TEST(SqliteEngine, AnotherProcessCannotOpenTheDatabaseWhileOneHasIt)
{
    TempDataFolder dir;
    ASSERT_EQ(OpenIn(dir.Path(), OpenMode::Create).code, 0);
    std::unique_ptr<Engine> held;
    const pid_t child = ChildThatStays([&] {
        auto r = OpenIn(dir.Path(), OpenMode::Existing);
        held = std::move(r.engine);
        return r.code;
    });
    ASSERT_GT(child, 0);
    auto refused = OpenIn(dir.Path(), OpenMode::Existing);
    EXPECT_EQ(refused.code, kFileLocked);
    EXPECT_NE(refused.message.find("otro programa"), std::string::npos);
    Kill(child);
    EXPECT_EQ(OpenIn(dir.Path(), OpenMode::Existing).code, 0);
}

}  // namespace
}  // namespace rstest
