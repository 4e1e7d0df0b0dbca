// The embedded engine: opening, creating, refusing foreign or damaged files, surviving a crash.
#include "libraries/recordstore/sqliteengine.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "contract.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/childprocess.h"
#include "libraries/testkit/filetext.h"

namespace rstest {
namespace {

// Callers that ignore the engine in the result close it at the end of their statement, since the
// result owns it; those that go on using the database must keep the result.
OpenResult OpenIn(const std::filesystem::path& folder, OpenMode mode, const Schema& schema = TestSchema())
{
    SqliteOptions o;
    o.mode = mode;
    return OpenSqlite(folder, schema, o);
}

int32_t Used(Engine& e)
{
    // Starts at a count no file can have, so a call that left it untouched would not pass for an
    // empty file.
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

    // The stream is a temporary, closed at the end of the statement, so the file is on disk before
    // the next open looks at the folder.
    std::ofstream(dir.File("VANDORE.INI")) << "[datos]\n";  // a data folder in use, without its database
    auto r = OpenIn(dir.Path(), OpenMode::CreateIfNew);
    EXPECT_EQ(r.code, kDatabaseMissing);
    EXPECT_NE(r.message.find("no es nueva"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File(kSqliteFileName)));
    // The plain Create mode accepts the very folder that CreateIfNew has just refused.
    EXPECT_EQ(OpenIn(dir.Path(), OpenMode::Create).code, 0);
}

TEST(SqliteEngine, ADamagedFileIsReportedAndLeftAlone)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The empty file matters because SQLite itself takes a file of zero bytes for a new database,
    // so the engine has to refuse it on its own. The last case is 16 + 84 = 100 bytes, exactly the
    // length of an SQLite header; the explicit 16 keeps the zero byte that ends the signature.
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
        // Create is the mode most likely to overwrite something, so the byte comparison below
        // shows that even it does not replace a file it cannot read.
        auto r = OpenIn(dir.Path(), OpenMode::Create);
        EXPECT_EQ(r.code, kDamaged);
        EXPECT_NE(r.message.find(kSqliteFileName), std::string::npos) << r.message;
        EXPECT_EQ(FileText(dir.File(kSqliteFileName)), c.bytes);
    }
}

TEST(SqliteEngine, ADatabaseOfAnotherProgramOrVersionIsRefused)
{
    TempDataFolder dir;
    ASSERT_EQ(OpenIn(dir.Path(), OpenMode::Create).code, 0);
    const std::string before = FileText(dir.File(kSqliteFileName));
    // Each of the two schemas changes one thing, the program or the version, so each check has to
    // refuse by itself.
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
    // This one is a sound SQLite file, so the refusal must come from what it holds: the code is
    // kInconsistent, not kDamaged as for an unreadable file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.File(kSqliteFileName).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE cosas(x); INSERT INTO cosas VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the bytes are read, so the copy to compare with is the finished file and no
    // connection of the test is left on it.
    sqlite3_close(db);
    const std::string foreignBytes = FileText(foreign.File(kSqliteFileName));
    EXPECT_EQ(OpenIn(foreign.Path(), OpenMode::Create).code, kInconsistent);
    EXPECT_EQ(FileText(foreign.File(kSqliteFileName)), foreignBytes);
}

TEST(SqliteEngine, SchemasThatCannotBeStoredAreRefused)
{
    TempDataFolder dir;
    Schema longKey = TestSchema();
    // The same four bytes repeated 50 times: every field is a valid place in the record, and only
    // the total of 50 x 4 is too long.
    longKey.files[0].indexes[0].fields.assign(50, {13, 4, KeyType::Signed});  // 200 bytes
    auto r = OpenIn(dir.Path(), OpenMode::Create, longKey);
    EXPECT_EQ(r.code, kKeyTooLong);
    EXPECT_NE(r.message.find("PRNUM"), std::string::npos);
    Schema outside = TestSchema();
    // The key would cover offsets 62 to 65. The fault is where it lies and not its length, hence a
    // different code from the one above.
    outside.files[0].indexes[0].fields = {{62, 4, KeyType::Signed}};
    EXPECT_EQ(OpenIn(dir.Path(), OpenMode::Create, outside).code, kInconsistent);
    Schema badName = TestSchema();
    // File names become part of table names in SQL text, where a quote would end the identifier
    // and let the rest run as a statement. The name must be refused before any SQL is built from
    // it.
    badName.files[0].name = "PRUEBA\"; DROP TABLE meta; --";
    EXPECT_EQ(OpenIn(dir.Path(), OpenMode::Create, badName).code, kInconsistent);
    // Holds for all three schemas at once: each open used Create, yet a refused schema leaves no
    // database file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File(kSqliteFileName)));
}

TEST(SqliteEngine, FilesAddedToTheSchemaAppearOnOpen)
{
    TempDataFolder dir;
    Schema small = TestSchema();
    // Drops the last file of the schema, CLAVES, which the write at the end then needs.
    small.files.pop_back();
    auto first = OpenIn(dir.Path(), OpenMode::Create, small);
    ASSERT_EQ(first.code, 0);
    first.engine.reset();
    // Existing forbids making a new database, but a file missing from the one found is still
    // added.
    auto second = OpenIn(dir.Path(), OpenMode::Existing);
    ASSERT_EQ(second.code, 0) << second.message;
    std::array<uint8_t, kClavesSize> rec{};
    int32_t recno = 0;
    EXPECT_EQ(second.engine->Add("CLAVES", rec, recno), 0);
}

// A data folder whose engines stamp with a clock the test sets.
struct ClockedFolder {
    TempDataFolder dir;
    double now = 46000.5;
    SqliteOptions options;

    ClockedFolder()
    {
        options.mode = OpenMode::Create;
        // Reads the member through this at each call, so a test can move the clock under an open
        // engine. A copy of the folder would go on reading the first one's clock, and the folder
        // must outlive its engines.
        options.clock = [this] { return now; };
    }
    OpenResult Open() const { return OpenSqlite(dir.Path(), TestSchema(), options); }
};

TEST(SqliteEngine, StampsKeepIncreasingWhenTheClockGoesBack)
{
    ClockedFolder folder;
    // A reference, so that assigning to it changes the clock the engines read.
    double& now = folder.now;
    auto r = folder.Open();
    ASSERT_EQ(r.code, 0);
    Prueba a, b;
    int32_t ra = 0, rb = 0;
    ASSERT_EQ(r.engine->Add("PRUEBA", a.Span(), ra), 0);
    // Add writes the stamp into the caller's record through the span, which is why it can be read
    // from a without fetching the record.
    EXPECT_EQ(a.Stamp(), 46000.5);
    now = 45000.0;
    ASSERT_EQ(r.engine->Add("PRUEBA", b.Span(), rb), 0);
    // The clock now says 45000.0, below the 46000.5 already given out, so a stamp taken straight
    // from the clock would fail here.
    EXPECT_GT(b.Stamp(), a.Stamp());
    r.engine.reset();

    // A new process continues after the highest stamp stored.
    auto again = folder.Open();
    ASSERT_EQ(again.code, 0);
    // The clock is still behind, and this record carries only the lower of the two stamps. To pass
    // b's, the new engine must know the highest stamp of the whole database, not just that of the
    // record it updates.
    ASSERT_EQ(again.engine->Update("PRUEBA", ra, a.Span()), 0);
    EXPECT_GT(a.Stamp(), b.Stamp());
}

// Pins the first write after a start that read the whole file for its highest stamp: the last stamp
// is kept with the writes, so it holds even when the record that carried it is gone.
TEST(SqliteEngine, TheLastStampIsKeptInTheDatabaseAndNotReadFromTheRecords)
{
    ClockedFolder folder;
    double& now = folder.now;
    auto r = folder.Open();
    ASSERT_EQ(r.code, 0);
    Prueba a, b;
    int32_t ra = 0, rb = 0;
    ASSERT_EQ(r.engine->Add("PRUEBA", a.Span(), ra), 0);
    ASSERT_EQ(r.engine->Add("PRUEBA", b.Span(), rb), 0);
    // What is left holds only a's 46000.5. An engine that took its start from the records could
    // give out b's stamp a second time, and the strict comparison below would fail.
    ASSERT_EQ(r.engine->Delete("PRUEBA", rb), 0);  // the record with the last stamp is gone
    r.engine.reset();
    now = 45000.0;
    auto again = folder.Open();
    ASSERT_EQ(again.code, 0);
    ASSERT_EQ(again.engine->Update("PRUEBA", ra, a.Span()), 0);
    EXPECT_GT(a.Stamp(), b.Stamp());
    again.engine.reset();

    // A database without the row (made before it existed) is read once, skipping stamps that
    // cannot be dates or lie ahead of the clock.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.dir.File(kSqliteFileName).c_str(), &db), SQLITE_OK);
    // Keeps the first byte, puts eight stamp bytes in place of bytes 2 to 9 and goes on from byte
    // 10, so the record keeps its length. With b deleted, this is the only record left.
    const std::string poison = "UPDATE f_PRUEBA SET rec = substr(rec, 1, 1) || X'" + StampHex(1e300) + "' || substr(rec, 10)";
    ASSERT_EQ(sqlite3_exec(db, poison.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Without its row the engine has to fall back on the records, where it finds only the
    // impossible stamp.
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM stamps", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    now = 46001.0;
    auto third = folder.Open();
    ASSERT_EQ(third.code, 0);
    Prueba c;
    int32_t rc = 0;
    ASSERT_EQ(third.engine->Add("PRUEBA", c.Span(), rc), 0);
    // Exactly the clock's value: had 1e300 been taken as the last stamp, the new one would have to
    // lie above it.
    EXPECT_EQ(c.Stamp(), 46001.0);
}

// Runs OpenSqlite in a child process as another user (nobody, when the tests run as root) and
// hands back its code and message.
std::pair<int, std::string> OpenAsOtherUser(const std::filesystem::path& folder)
{
    int out[2];
    if (pipe(out) != 0) return {-1, "pipe"};
    // The change of user is made in a child because a process that gives up root cannot take it
    // back, and the later tests need it.
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // The group goes first: once the user is changed, the right to change the group is gone.
        // When the tests do not run as root, the child stays the same user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(98);
        auto r = OpenIn(folder, OpenMode::Existing);
        const std::string text = std::to_string(r.code) + " " + r.message;
        if (write(out[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(99);
        // _exit and not exit: the child is a copy of the test process, and a normal exit would run
        // its exit handlers and could write its buffered output a second time.
        _exit(0);
    }
    // The parent's copy of the writing end must be closed, or the read below would never see the
    // end of the data and would wait forever.
    close(out[1]);
    std::string text;
    char buf[512];
    // Reads to the end before waiting for the child; the other way round, a message larger than
    // the pipe would block both.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    waitpid(child, nullptr, 0);
    const auto space = text.find(' ');
    // A child that could not change user wrote nothing, so it ends here with -1. Otherwise only
    // the first space separates, as the message has spaces of its own.
    if (space == std::string::npos) return {-1, text};
    return {std::stoi(text.substr(0, space)), text.substr(space + 1)};
}

// Pins misleading messages: a lock file that could not be opened said "abierta por otro programa",
// a read-only database "dañada: attempt to write a readonly database".
TEST(SqliteEngine, AFolderOrFileThatCannotBeWrittenIsReportedAsSuch)
{
    TempDataFolder dir;
    ASSERT_EQ(OpenIn(dir.Path(), OpenMode::Create).code, 0);
    const auto folder = dir.Path();
    const auto file = dir.File(kSqliteFileName);
    const auto lock = dir.File(std::string(kSqliteFileName) + ".lock");
    struct Case {
        const char* what;
        mode_t folder, file, lock;
        const char* says;
    };
    // Each case takes write permission from one thing and leaves the other two writable, so the
    // message must name the right one. Root ignores these modes, which is why the open runs as
    // another user.
    const Case cases[] = {
        {"folder", 0555, 0666, 0666, "la carpeta de datos"},
        {"database file", 0777, 0444, 0666, "la base de datos"},
        {"lock file", 0777, 0666, 0444, ".lock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All three modes are set every time, which also undoes the case before: the second round
        // gives the folder back its write permission.
        ASSERT_EQ(chmod(file.c_str(), c.file), 0);
        ASSERT_EQ(chmod(lock.c_str(), c.lock), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folder), 0);
        const auto [code, message] = OpenAsOtherUser(folder);
        EXPECT_EQ(code, kNoWriteAccess) << message;
        EXPECT_NE(message.find("No hay permiso para escribir"), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(message.find("otro programa"), std::string::npos);
        EXPECT_EQ(message.find("readonly"), std::string::npos);
    }
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(OpenIn(folder, OpenMode::Existing).code, 0);
}

// SQLite's own texts go to the diagnostic hook, never into the message the user sees.
TEST(SqliteEngine, TheEnginesOwnTextGoesToTheDiagnosticsAndTheMessageIsSpanish)
{
    TempDataFolder dir;
    {
        // The block closes the stream, so all 4,096 bytes are in the file before the engine opens
        // it.
        std::ofstream junk(dir.File(kSqliteFileName), std::ios::binary);
        junk << std::string(4096, 'x');
    }
    std::vector<std::string> lines;
    SqliteOptions o;
    // Holds a reference to lines, which therefore has to live as long as anything that may still
    // log.
    o.log = [&](const std::string& line) { lines.push_back(line); };
    auto r = OpenSqlite(dir.Path(), TestSchema(), o);
    EXPECT_EQ(r.code, kDamaged);
    EXPECT_EQ(r.message.find("file is not a database"), std::string::npos) << r.message;
    // Must stop the test, since back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("file is not a database"), std::string::npos) << lines.back();
    // The same log line carries SQLite's text and the message shown, so a user's report can be
    // matched to its cause.
    EXPECT_NE(lines.back().find(r.message), std::string::npos);
}

// ASSERT_TRUE needs a function that returns void. A failure here leaves only this helper, and the
// calling test goes on.
void Kill(pid_t child) { ASSERT_TRUE(KillChild(child)); }

TEST(SqliteEngine, KillingTheProcessInsideAGroupLeavesTheDatabaseAsBefore)
{
    TempDataFolder dir;
    {
        // The block closes this engine before the child starts, because a second process is
        // refused while one has the database.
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
        // Moved out of the lambda so that the engine and its open group are still alive when the
        // kill comes; left in r, it would be destroyed on return.
        held = std::move(r.engine);
        return 0;
    });
    ASSERT_GT(child, 0);
    Kill(child);

    auto r = OpenIn(dir.Path(), OpenMode::Existing);
    ASSERT_EQ(r.code, 0) << r.message;
    // Only the record committed before the child started; none of the 500 from the open group may
    // be seen.
    EXPECT_EQ(Used(*r.engine), 1);
    Prueba p;
    int32_t recno = 0;
    EXPECT_EQ(r.engine->Add("PRUEBA", p.Span(), recno), 0);  // and it takes writes again
}

// A group of 1,500 records with a 3,000-byte memo each: well over the log's checkpoint size.
int AddLargeGroup(Engine& e)
{
    const std::string text(3000, 'n');
    WriteGroup group(e);
    // The text alone is 1,500 x 3,000 = 4,500,000 bytes, which is what lets the caller look for
    // growth of 4,000,000.
    for (int i = 0; i < 1500; ++i) {
        Prueba p;
        int32_t recno = 0;
        if (const int rc = e.Add("PRUEBA", p.Num(i).Span(), recno); rc != 0) return rc;
        // Has to follow Add, which supplies the record number and fills in the record passed here.
        // Any failure returns before Commit, with its code.
        if (const int rc = e.AddMemo("PRUEBA", recno, p.Span(), text); rc != 0) return rc;
    }
    return group.Commit();
}

TEST(SqliteEngine, ALargeCommitIsCopiedBackFromTheLogWithoutAnotherWriteAndSurvivesAKill)
{
    TempDataFolder dir;
    const auto file = dir.File(kSqliteFileName);
    {
        auto r = OpenIn(dir.Path(), OpenMode::Create);
        ASSERT_EQ(r.code, 0);
        // Taken before the group, so the growth measured below is the group's alone.
        const auto before = std::filesystem::file_size(file);
        ASSERT_EQ(AddLargeGroup(*r.engine), 0);
        // The open connection writes nothing more: the copy into the database file comes by itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Looks every 10 ms and stops as soon as the file has grown; the ten seconds only limit a
        // failing run. The engine must stay open meanwhile, since SQLite also copies the log back
        // when its last connection closes, and that would hide a missing copy.
        while (std::filesystem::file_size(file) < before + 4'000'000 && std::chrono::steady_clock::now() < deadline)
            usleep(10'000);
        EXPECT_GE(std::filesystem::file_size(file), before + 4'000'000);
        EXPECT_EQ(Used(*r.engine), 1500);
    }
    // A process killed right after its commit, its copy back perhaps half made, loses none of it.
    const pid_t child = ChildThatStays([&] {
        auto r = OpenIn(dir.Path(), OpenMode::Existing);
        return r.code != 0 ? 2 : AddLargeGroup(*r.engine) != 0 ? 3 : 0;
    });
    ASSERT_GT(child, 0);
    Kill(child);
    auto r = OpenIn(dir.Path(), OpenMode::Existing);
    ASSERT_EQ(r.code, 0) << r.message;
    // 1,500 records from the first group and 1,500 from the child's.
    EXPECT_EQ(Used(*r.engine), 3000);
    Prueba last;
    // The last record of the child's group, the numbers running on from the first 1,500. Its whole
    // memo shows that the end of the group was kept too.
    ASSERT_EQ(r.engine->GetRec("PRUEBA", 3000, last.Span()), 0);
    std::string text;
    ASSERT_EQ(r.engine->GetMemo("PRUEBA", last.Span(), text), 0);
    EXPECT_EQ(text, std::string(3000, 'n'));
}

TEST(SqliteEngine, AWriteBlockedByAnotherConnectionsGroupWaitsItsBoundedTimeThenFails)
{
    TempDataFolder dir;
    ASSERT_EQ(OpenIn(dir.Path(), OpenMode::Create).code, 0);
    SqliteOptions o;
    o.busyMilliseconds = 300;
    // Two engines in one process may share the database; only another process is refused. That
    // lets one thread play both sides here.
    auto holder = OpenSqlite(dir.Path(), TestSchema(), o);
    auto waiter = OpenSqlite(dir.Path(), TestSchema(), o);
    ASSERT_EQ(holder.code, 0);
    ASSERT_EQ(waiter.code, 0);
    // The group and the Add below keep a write transaction open on the holder until Commit, so the
    // waiter cannot get its turn however long it waits.
    WriteGroup group(*holder.engine);
    Prueba p;
    int32_t recno = 0;
    ASSERT_EQ(holder.engine->Add("PRUEBA", p.Num(1).Span(), recno), 0);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waiter.engine->Add("PRUEBA", p.Num(2).Span(), recno), kBusy);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound allows 50 ms for coarse timers, and the upper one is wide enough for a slow
    // machine. Together they show that the engine waited, and that it gave up.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_NE(waiter.engine->LastMessage().find("se esperó 300 ms"), std::string::npos) << waiter.engine->LastMessage();
    EXPECT_EQ(ResultText(kBusy), "La base de datos está ocupada por otra escritura; inténtelo de nuevo");
    EXPECT_EQ(waiter.engine->BeginWork(), kBusy);  // a group cannot start either
    // A BeginWork that failed must not count as a level, or the engine would take its next write
    // to be inside a group.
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
    // The first engine set no connectionId, so this is the default in the options.
    EXPECT_EQ(first.engine->ConnectionId(), 0x7F000001u);
    EXPECT_EQ(second.engine->ConnectionId(), 0x7F000002u);
    Prueba p;
    int32_t recno = 0;
    ASSERT_EQ(first.engine->Add("PRUEBA", p.Span(), recno), 0);
    ASSERT_EQ(second.engine->LockRecord("PRUEBA", recno, LockWait::NoWait), 0);
    // The first engine added this record, yet finds it locked: a lock belongs to the connection
    // that took it, not to the one that wrote the record.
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
        // Keeps the engine, and with it the claim on the database, alive after the lambda returns.
        // The code in r is still valid after the move.
        held = std::move(r.engine);
        return r.code;
    });
    ASSERT_GT(child, 0);
    auto refused = OpenIn(dir.Path(), OpenMode::Existing);
    EXPECT_EQ(refused.code, kFileLocked);
    EXPECT_NE(refused.message.find("otro programa"), std::string::npos);
    Kill(child);
    // The killed child could close nothing, so its claim has to end with the process; one that
    // needed a proper close would shut everybody out after a crash.
    EXPECT_EQ(OpenIn(dir.Path(), OpenMode::Existing).code, 0);
}

}  // namespace
}  // namespace rstest
