// The PostgreSQL engine: what it adds to the contract (several workstations on one database,
// opening, reconnection), each test on a database of its own.
#include "libraries/recordstore/pgengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/sharedserver.h"
#include "pgtestdb.h"

using namespace recordstore;
using namespace testschema;

namespace {

// Runs the PostgreSQL engine against a real server and checks what workstations sharing one
// database see of each other: stale updates, locks, write groups, table notices and lost sessions.
// A test works through engine_, opens more engines on the same database to play other
// workstations, and uses db_.Exec from outside to end sessions, shut the database or add
// constraints. Results are return codes first, with LastMessage read straight after the failing
// call. TwoWorkstations has to come before CutOldestListener, which picks its victim by age. The
// opening tests at the end use a fixture that opens nothing itself.
class PgEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SHARED_SERVER(db_.Available(), db_.Why());
        engine_ = Open();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use
        // engine_ without checking it again.
        ASSERT_TRUE(engine_);
    }

    std::unique_ptr<Engine> Open(PgOptions options)
    {
        auto opened = OpenPostgres(options, Make());
        // EXPECT, because a function that returns a value cannot use ASSERT. A failed opening
        // therefore reaches the caller as a null engine, which callers with options of their own
        // check for.
        EXPECT_EQ(opened.code, kOk) << opened.message;
        return std::move(opened.engine);
    }
    std::unique_ptr<Engine> Open() { return Open(db_.Options()); }

    // Two workstations, `mine` opened first (its listener the oldest, retried every 200 ms once lost);
    // mine's log lines are kept (MineLog).
    void TwoWorkstations(std::unique_ptr<Engine>& mine, std::unique_ptr<Engine>& other)
    {
        // The fixture's engine was opened earlier, so its listener would be the oldest and
        // CutOldestListener would hit that one instead of mine's.
        engine_.reset();
        auto options = db_.Options();
        options.reconnectMilliseconds = 200;
        // The notice listener logs as well as the calling thread, so the lines are kept under the
        // mutex.
        options.log = [this](const std::string& line) {
            std::lock_guard lock(mineLogMutex_);
            mineLog_.push_back(line);
        };
        mine = Open(options);
        ASSERT_TRUE(mine);
        other = Open();
        ASSERT_TRUE(other);
    }
    // The oldest workstation's notice listener goes; no connection is let in until allowed again.
    void CutOldestListener()
    {
        const std::string name = db_.Name();
        // Shutting the database comes before ending the session; the other way round the listener
        // could reconnect in between. Sessions already open, such as the other workstation's, are
        // not touched by this setting.
        ASSERT_EQ(db_.Exec("ALTER DATABASE \"" + name + "\" ALLOW_CONNECTIONS false", true), "");
        // pg_stat_activity shows a session's latest statement, so a listener is recognised by
        // LISTEN being the last thing it ran. The same condition is used twice below, so that the
        // earliest start is sought among listeners and not among all sessions.
        const std::string listeners =
            "FROM pg_stat_activity WHERE datname = '" + name + "' AND query = 'LISTEN praveldomo_tables'";
        ASSERT_EQ(db_.Exec("SELECT pg_terminate_backend(pid) " + listeners + " AND backend_start = (SELECT min(backend_start) " +
                               listeners + ")",
                           true),
                  "");
    }

    int32_t AddCliente(Engine& e, int32_t code, const std::string& name)
    {
        // Add writes the new stamp into this local buffer, which is then dropped. A test that
        // wants to update the record has to read it with GetRec first.
        auto rec = Cliente(code, name);
        int32_t recno = 0;
        EXPECT_EQ(e.Add(kClientes, rec, recno), kOk) << e.LastMessage();
        return recno;
    }

    // The lines of TwoWorkstations' `mine` that hold `part`.
    std::vector<std::string> MineLog(const std::string& part)
    {
        std::lock_guard lock(mineLogMutex_);
        std::vector<std::string> out;
        for (const std::string& line : mineLog_)
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }

    // Members are destroyed in reverse order, so engine_ closes its sessions before the database
    // object goes.
    PgTestDatabase db_;
    std::unique_ptr<Engine> engine_;
    std::mutex mineLogMutex_;
    std::vector<std::string> mineLog_;
};

TEST_F(PgEngineTest, RecordsAreAddedReadUpdatedAndDeletedWithServerStamps)
{
    auto rec = Cliente(7, "GARCIA");
    int32_t recno = 0;
    ASSERT_EQ(engine_->Add(kClientes, rec, recno), kOk) << engine_->LastMessage();
    // Add fills in the caller's buffer: byte 0 turns blank and bytes 1 to 8 take the stamp. That
    // is why the record read back below can equal rec byte for byte.
    EXPECT_EQ(rec[0], ' ');
    double stamp = 0;
    // The stamp is a double at offset 1, which is not aligned, so it is copied out and not read
    // through a pointer.
    std::memcpy(&stamp, rec.data() + 1, 8);
    EXPECT_GT(stamp, 40000.0);  // days since 1899: a real clock

    std::vector<uint8_t> read(64);
    ASSERT_EQ(engine_->GetRec(kClientes, recno, read), kOk);
    EXPECT_EQ(read, rec);
    read[20] = 'X';
    // Update checks the stamp in the buffer against the stored one and then puts the new stamp in
    // the same buffer, so read can be used for a further update without reading again.
    ASSERT_EQ(engine_->Update(kClientes, recno, read), kOk) << engine_->LastMessage();
    double later = 0;
    std::memcpy(&later, read.data() + 1, 8);
    EXPECT_GT(later, stamp);

    int32_t count = 0;
    ASSERT_EQ(engine_->UsedRecords(kClientes, count), kOk);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(engine_->Delete(kClientes, recno), kOk);
    EXPECT_EQ(engine_->Delete(kClientes, recno), kNotFound);
    EXPECT_EQ(engine_->GetRec(kClientes, recno, read), kNotFound);
    EXPECT_EQ(AddCliente(*engine_, 8, "LOPEZ"), recno + 1);  // numbers are never reused
}

TEST_F(PgEngineTest, TheSecondWorkstationsStaleUpdateGets9017AndTheStoredRecord)
{
    auto other = Open();
    const int32_t recno = AddCliente(*engine_, 1, "PEREZ");
    std::vector<uint8_t> mine(64), theirs(64);
    // Both workstations now hold the same stamp. The first update moves the stored stamp on, and
    // that alone makes the second buffer stale, even though both change the same byte.
    ASSERT_EQ(engine_->GetRec(kClientes, recno, mine), kOk);
    ASSERT_EQ(other->GetRec(kClientes, recno, theirs), kOk);

    mine[17] = 'Q';
    ASSERT_EQ(engine_->Update(kClientes, recno, mine), kOk);
    theirs[17] = 'Z';
    EXPECT_EQ(other->Update(kClientes, recno, theirs), kChanged);
    EXPECT_EQ(theirs, mine);  // the stored record came back
    // The refusal overwrote the whole buffer, the 'Z' at 17 included, so the change has to be made
    // again on top of the stored record.
    theirs[18] = 'Z';
    EXPECT_EQ(other->Update(kClientes, recno, theirs), kOk);  // with the fresh stamp it goes in
}

TEST_F(PgEngineTest, ARepeatedUniqueKeyIsRefusedAndTheGroupGoesOn)
{
    const int32_t first = AddCliente(*engine_, 5, "UNO");
    const int32_t second = AddCliente(*engine_, 6, "DOS");
    WriteGroup group(*engine_);
    ASSERT_EQ(group.Status(), kOk);
    auto dup = Cliente(5, "OTRO");
    int32_t recno = 0;
    // PostgreSQL normally refuses everything after a failed statement in a transaction. A repeated
    // key has to be the exception here, as the rest of the group goes on to read, add and commit.
    EXPECT_EQ(engine_->Add(kClientes, dup, recno), kDuplicateKey);
    std::vector<uint8_t> rec(64);
    ASSERT_EQ(engine_->GetRec(kClientes, second, rec), kOk);
    // The code is the four-byte integer at offset 13; 5 already belongs to the first client.
    const int32_t taken = 5;
    std::memcpy(rec.data() + 13, &taken, 4);
    EXPECT_EQ(engine_->Update(kClientes, second, rec), kDuplicateKey);
    // The refused Add used up the number second + 1, so this record gets second + 2. Gaps in the
    // numbers are normal, and no code may count on them being dense.
    EXPECT_EQ(AddCliente(*engine_, 9, "TRES"), second + 2);
    ASSERT_EQ(group.Commit(), kOk);
    int32_t count = 0;
    ASSERT_EQ(engine_->UsedRecords(kClientes, count), kOk);
    EXPECT_EQ(count, 3);
    EXPECT_GT(first, 0);
}

TEST_F(PgEngineTest, WalksVisitEveryEntryInKeyOrderBothWays)
{
    // 300 entries with three names: equal keys follow record-number order; more than one batch.
    {
        WriteGroup group(*engine_);
        // Codes fall while record numbers rise, so ties broken by code would fail the order check.
        // The names split evenly: AA takes positions 0 to 99, BB 100 to 199 and CC 200 to 299.
        for (int i = 0; i < 300; ++i) AddCliente(*engine_, 1000 - i, i % 3 == 0 ? "CC" : i % 3 == 1 ? "AA" : "BB");
        ASSERT_EQ(group.Commit(), kOk);
    }
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(engine_->OpenCursor(kByName, c), kOk);
    std::vector<uint8_t> rec(64);
    Position at;
    std::vector<Position> forward;
    // The position goes in and comes out: Next starts from the entry in `at` and leaves the new
    // one there.
    for (int rc = c->First(at, rec); rc == kOk; rc = c->Next(at, rec)) forward.push_back(at);
    ASSERT_EQ(forward.size(), 300u);
    for (size_t i = 1; i < forward.size(); ++i) {
        const int order = CompareKeys(forward[i - 1].key, forward[i].key);
        ASSERT_TRUE(order < 0 || (order == 0 && forward[i - 1].recno < forward[i].recno)) << i;
    }
    std::vector<Position> backward;
    // The backward walk has to reverse the record-number order inside equal names too, or the
    // turned-round list would differ from the forward one.
    for (int rc = c->Last(at, rec); rc == kOk; rc = c->Prev(at, rec)) backward.push_back(at);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);

    // Positioning calls, each from a place a caller names.
    Key bb{};
    bb[0] = 'B', bb[1] = 'B';
    // Find wants an entry with exactly this key and takes the first of the equal ones, position
    // 100.
    ASSERT_EQ(c->Find(bb, at, rec), kOk);
    EXPECT_EQ(at, forward[100]);
    Key b{};
    b[0] = 'B';
    EXPECT_EQ(c->Find(b, at, rec), kNotFound);
    EXPECT_EQ(at, forward[100]);  // a failed read changes nothing
    // Search accepts the first entry at or after the key, so the bare 'B' that Find refused lands
    // on the first BB.
    ASSERT_EQ(c->Search(b, at, rec), kOk);
    EXPECT_EQ(at, forward[100]);
    Position ref = forward[150];
    ASSERT_EQ(c->SearchRecRef(ref, rec), kOk);
    EXPECT_EQ(ref, forward[150]);
    ref = forward[150];
    // Neighbouring BB entries are three record numbers apart, as every third client has that name.
    // One more than an entry's number therefore names no BB entry and falls between positions 150
    // and 151.
    ref.recno += 1;  // between two entries: the next one, and backwards the one before
    ASSERT_EQ(c->SearchRecRef(ref, rec), kOk);
    EXPECT_EQ(ref, forward[151]);
    ref = forward[150];
    ref.recno += 1;
    ASSERT_EQ(c->BSearchRecRef(ref, rec), kOk);
    EXPECT_EQ(ref, forward[150]);
    Position past = forward[299];
    EXPECT_EQ(c->Next(past, rec), kEndOfIndex);
    EXPECT_EQ(c->Search(OpenEndKey(), at, rec), kEndOfIndex);
}

TEST_F(PgEngineTest, RoundTripsAreCountedPerConnectionForEachExchangeWithTheServer)
{
    std::vector<int32_t> recnos;
    {
        // The clients go in as one group before anything is measured, so none of their exchanges
        // fall inside a counted case.
        WriteGroup group(*engine_);
        for (int i = 0; i < 100; ++i) recnos.push_back(AddCliente(*engine_, i, "N" + std::to_string(i)));
        ASSERT_EQ(group.Commit(), kOk);
    }
    std::vector<std::vector<uint8_t>> stored(3, std::vector<uint8_t>(64));
    // These buffers carry the current stamps into the update case. Update refreshes them, so the
    // second run of that case is not refused as stale.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(engine_->GetRec(kClientes, recnos[i], stored[i]), kOk);
    std::unique_ptr<Cursor> byCode;
    ASSERT_EQ(engine_->OpenCursor(kByCode, byCode), kOk);
    std::vector<uint8_t> rec(64);
    Position at;
    struct Case {
        const char* what;
        // Each case runs twice in a row and the counts are exact. A new case that runs a statement
        // a later case expects to prepare first would lower that later case's first count.
        uint64_t first, again;  // the first time prepares each statement once more
        std::function<void()> run;
    };
    const Case cases[] = {
        {"find", 2, 1,
         [&] {
             Key k{};
             ASSERT_EQ(engine_->RecKey(kByCode, Cliente(7, ""), k), kOk);
             ASSERT_EQ(byCode->Find(k, at, rec), kOk);
             EXPECT_EQ(CodeOf(rec), 7);
         }},
        // Batches of 1, 8, then the next asked for ahead: 18, 54 and the last 19 rows.
        {"walk of 100 rows", 8, 5,
         [&] {
             // 1 + 8 + 18 + 54 + 19 makes the 100 rows in five exchanges, which is the count of
             // the second run; the first run's three more are preparations.
             int rows = 0;
             for (int rc = byCode->First(at, rec); rc == kOk; rc = byCode->Next(at, rec)) ++rows;
             EXPECT_EQ(rows, 100);
         }},
        {"100 rows in blocks of 40", 4, 3,
         [&] {
             Block block;
             // The blocks hold 40, 40 and 20 rows, one exchange each. The last comes back with
             // kEndOfBlock and its 20 rows, so the loop leaves it out and the final check adds it.
             int rows = 0, rc = byCode->SearchBlock(Key{}, OpenEndKey(), 40, block);
             while (rc == kOk) {
                 rows += static_cast<int>(block.size());
                 // Copied out first because NextBlock fills the same block that the position lives
                 // in.
                 const Position after = block.back().at;
                 rc = byCode->NextBlock(after, OpenEndKey(), 40, block);
             }
             EXPECT_EQ(rc, kEndOfBlock);
             EXPECT_EQ(rows + static_cast<int>(block.size()), 100);
         }},
        // BEGIN goes with the first update: three updates, COMMIT.
        {"write group of three updates", 5, 4,
         [&] {
             WriteGroup group(*engine_);
             for (int i = 0; i < 3; ++i) {
                 // The byte is changed on each run, so the record written differs from the one
                 // stored.
                 stored[i][40] = static_cast<uint8_t>(stored[i][40] + 1);
                 ASSERT_EQ(engine_->Update(kClientes, recnos[i], stored[i]), kOk) << engine_->LastMessage();
             }
             ASSERT_EQ(group.Commit(), kOk);
         }},
        {"lock and unlock", 4, 2,
         [&] {
             ASSERT_EQ(engine_->LockRecord(kClientes, recnos[0], LockWait::NoWait), kOk);
             ASSERT_EQ(engine_->UnlockRecord(kClientes, recnos[0]), kOk);
         }},
        {"an empty write group", 0, 0,
         [&] {
             // BEGIN waits for a first statement. With none, there is nothing to open and nothing
             // to commit, and the server hears nothing.
             WriteGroup group(*engine_);
             ASSERT_EQ(group.Commit(), kOk);
         }},
        {"five locks and their release", 4, 2,
         [&] {
             size_t taken = 0;
             // Five locks cost what one does: one exchange to take them and one to release them,
             // plus a preparation for each the first time.
             ASSERT_EQ(engine_->LockRecords(kClientes, std::span(recnos).first(5), taken), kOk);
             EXPECT_EQ(taken, 5u);
             ASSERT_EQ(engine_->UnlockRecords(kClientes, std::span(recnos).first(5)), kOk);
         }},
    };
    auto other = Open();
    const uint64_t otherBefore = other->RoundTrips();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const uint64_t expected : {c.first, c.again}) {
            const uint64_t before = engine_->RoundTrips(), processBefore = PgRoundTripsOfProcess();
            c.run();
            EXPECT_EQ(engine_->RoundTrips() - before, expected);
            // The process total also takes in the exchanges of other connections, so only a lower
            // bound can be checked, while the engine's own count has to match exactly.
            EXPECT_GE(PgRoundTripsOfProcess() - processBefore, expected);
        }
    }
    EXPECT_EQ(other->RoundTrips(), otherBefore);  // per connection
}

// BEGIN and the savepoints of inner groups wait for the group's next statement and go with it in
// one exchange (a pipeline): wherever the server refuses a statement, the group takes nothing
// more, its commit is refused and nothing of it is stored; the message is the first failure's.
TEST_F(PgEngineTest, AStatementRefusedInAPipelinedGroupRollsBackTheWholeGroup)
{
    // NOT VALID leaves rows already stored unchecked but applies to new ones. Byte 13 is the low
    // byte of the code, so a client with code 99 is refused by the server itself, while 10, 11, 50
    // and 1 pass.
    ASSERT_EQ(db_.Exec("ALTER TABLE \"f_CLIENTE\" ADD CONSTRAINT refused CHECK (get_byte(rec, 13) <> 99) NOT VALID"), "");
    struct Case {
        const char* what;
        int before;  // clients added before the refused one
        int inner;   // inner groups opened before it
    };
    const Case cases[] = {{"first statement, sent with BEGIN", 0, 0},
                          {"first statement, sent with BEGIN and two savepoints", 0, 2},
                          {"after two adds", 2, 0},
                          {"after an add, in an inner group", 1, 1}};
    auto other = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(engine_->BeginWork(), kOk);
        for (int i = 0; i < c.before; ++i) AddCliente(*engine_, 10 + i, "ANTES");
        for (int i = 0; i < c.inner; ++i) ASSERT_EQ(engine_->BeginWork(), kOk);
        auto refused = Cliente(99, "RECHAZADO");
        int32_t recno = 0;
        // Unlike a repeated key, which a group survives, a refusal of this kind ends the group.
        EXPECT_EQ(engine_->Add(kClientes, refused, recno), kWriteFailed);
        EXPECT_NE(engine_->LastMessage().find("Alta en el fichero CLIENTE"), std::string::npos) << engine_->LastMessage();
        auto later = Cliente(50, "DESPUES");
        // Code 50 satisfies the constraint, so this refusal can only come from the group having
        // failed already. The message has to say that and not blame this record.
        EXPECT_EQ(engine_->Add(kClientes, later, recno), kWriteFailed);
        EXPECT_NE(engine_->LastMessage().find("ya ha fallado"), std::string::npos) << engine_->LastMessage();
        // An inner commit must report the failure too, or its caller would take the work for
        // saved. The loop below then closes whatever levels are still open.
        for (int i = 0; i < c.inner; ++i) EXPECT_EQ(engine_->Commit(), kWriteFailed);
        while (engine_->WorkDepth() > 0) ASSERT_EQ(engine_->Rollback(), kOk);
        int32_t count = -1;
        // Asked from the second connection, so the answer is what the database holds and not what
        // the failed group believed.
        ASSERT_EQ(other->UsedRecords(kClientes, count), kOk);
        EXPECT_EQ(count, 0);
    }
    // The connection goes on: the next group stores what it commits.
    {
        WriteGroup group(*engine_);
        // The inner group brings a savepoint into play again, to show that none of the failed
        // cases left its state behind on this connection.
        ASSERT_EQ(engine_->BeginWork(), kOk);
        AddCliente(*engine_, 1, "UNO");
        ASSERT_EQ(engine_->Commit(), kOk);
        ASSERT_EQ(group.Commit(), kOk);
    }
    int32_t count = -1;
    ASSERT_EQ(other->UsedRecords(kClientes, count), kOk);
    EXPECT_EQ(count, 1);
}

TEST_F(PgEngineTest, InterleavedWalksAndWritesKeepEveryWalkWhole)
{
    {
        WriteGroup group(*engine_);
        for (int code = 1; code <= 400; ++code) AddCliente(*engine_, code, "W");
        ASSERT_EQ(group.Commit(), kOk);
    }
    // Two cursors on one connection, each with rows read ahead, so a cursor that relied on its
    // statement being the connection's latest would lose its place.
    std::unique_ptr<Cursor> up, down;
    ASSERT_EQ(engine_->OpenCursor(kByCode, up), kOk);
    ASSERT_EQ(engine_->OpenCursor(kByCode, down), kOk);
    std::vector<uint8_t> a(64), b(64), other(64);
    Position pa, pb;
    std::vector<int32_t> seenUp, seenDown;
    int ra = up->First(pa, a), rb = down->Last(pb, b);
    // Goes on until both walks have ended. Each keeps its own return code, so one finishing early
    // does not stop the other.
    for (int step = 0; ra == kOk || rb == kOk; ++step) {
        if (ra == kOk) {
            seenUp.push_back(CodeOf(a));
            ra = up->Next(pa, a);
        }
        if (rb == kOk) {
            seenDown.push_back(CodeOf(b));
            rb = down->Prev(pb, b);
        }
        if (step % 37 == 0) {  // other statements in between
            ASSERT_EQ(engine_->GetRec(kClientes, 1, other), kOk);
        }
        // By now the upward walk has yielded codes 1 to 151 and the downward one 400 to 250, so
        // both have rows on either side of them. The update changes no key field, so each walk
        // must still give 400 codes with none skipped or repeated.
        if (step == 150) {  // a write to the walked file: the walks go on from where they stand
            auto rec = Contador(1, step);
            int32_t recno = 0;
            ASSERT_EQ(engine_->Add(kCounters, rec, recno), kOk);
            ASSERT_EQ(engine_->GetRec(kClientes, 5, other), kOk);
            ASSERT_EQ(engine_->Update(kClientes, 5, other), kOk);
        }
    }
    ASSERT_EQ(seenUp.size(), 400u);
    ASSERT_EQ(seenDown.size(), 400u);
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(seenUp[i], i + 1);
        ASSERT_EQ(seenDown[i], 400 - i);
    }
}

TEST_F(PgEngineTest, AWalkLeftStandingShowsAnotherWorkstationsChangeOnItsNextStep)
{
    for (int code = 1; code <= 3; ++code) AddCliente(*engine_, code, "N");
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(engine_->OpenCursor(kByCode, c), kOk);
    std::vector<uint8_t> rec(64);
    Position at;
    ASSERT_EQ(c->First(at, rec), kOk);  // the next rows are fetched ahead with it

    auto other = Open();
    std::vector<uint8_t> theirs(64);
    // The clients were added one after another, so the next record number is also the next entry
    // by code, the one the walk steps to.
    ASSERT_EQ(other->GetRec(kClientes, at.recno + 1, theirs), kOk);
    theirs[17] = 'Z';
    ASSERT_EQ(other->Update(kClientes, at.recno + 1, theirs), kOk);
    // Rows read ahead may serve a walk that moves on quickly. After standing this long, the next
    // step has to show the stored record and not the copy fetched earlier.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(c->Next(at, rec), kOk);
    // theirs already holds the stamp its update was given, so equality covers the new stamp as
    // well as the changed letter.
    EXPECT_EQ(rec, theirs);
}

TEST_F(PgEngineTest, ReadAheadBlocksStopAtTheUpperKey)
{
    for (int code = 1; code <= 10; ++code) AddCliente(*engine_, code, "N");
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(engine_->OpenCursor(kByCode, c), kOk);
    auto key = [&](int32_t code) {
        Key k;
        EXPECT_EQ(c->RecKey(Cliente(code, "N"), k), kOk);
        return k;
    };
    // The return code tells a caller whether to ask again. 1 to 10 by 4 is full with more to come;
    // by 10 it is also full, but nothing is left below the upper key, so it is kEndOfBlock. 3 to 5
    // by 50 ends with three rows, and 11 to 20 finds nothing.
    struct Case {
        int lower, upper, count;
        int rc;
        size_t rows;
    } cases[] = {
        {1, 10, 4, kOk, 4},
        {1, 10, 10, kEndOfBlock, 10},
        {3, 5, 50, kEndOfBlock, 3},
        {11, 20, 5, kEndOfIndex, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::to_string(t.lower) + ".." + std::to_string(t.upper) + " by " + std::to_string(t.count));
        Block block;
        EXPECT_EQ(c->SearchBlock(key(t.lower), key(t.upper), t.count, block), t.rc);
        EXPECT_EQ(block.size(), t.rows);
    }
    Block first, rest;
    ASSERT_EQ(c->SearchBlock(OpenStartKey(), OpenEndKey(), 6, first), kOk);
    // Six rows went into the first block, so this one starts after code 6 and ends with the four
    // rows 7 to 10.
    ASSERT_EQ(c->NextBlock(first.back().at, OpenEndKey(), 6, rest), kEndOfBlock);
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_EQ(CodeOf(rest.front().rec), 7);
}

TEST_F(PgEngineTest, MemosLiveWithTheirRecord)
{
    const int32_t recno = AddCliente(*engine_, 3, "NOTAS");
    std::vector<uint8_t> rec(64);
    // AddMemo needs the record with its current stamp, and AddCliente keeps only the number.
    ASSERT_EQ(engine_->GetRec(kClientes, recno, rec), kOk);
    ASSERT_EQ(engine_->AddMemo(kClientes, recno, rec, "primera nota"), kOk) << engine_->LastMessage();
    std::string text;
    ASSERT_EQ(engine_->GetMemo(kClientes, rec, text), kOk);
    EXPECT_EQ(text, "primera nota");
    // Changing a memo also changes its record. The buffer takes the new contents, which is why it
    // equals the stored record read just below.
    ASSERT_EQ(engine_->UpdateMemo(kClientes, recno, rec, "segunda"), kOk);
    std::vector<uint8_t> stored(64);
    ASSERT_EQ(engine_->GetRec(kClientes, recno, stored), kOk);
    EXPECT_EQ(stored, rec);
    ASSERT_EQ(engine_->GetMemo(kClientes, stored, text), kOk);
    EXPECT_EQ(text, "segunda");

    auto stale = stored;
    // Clearing bytes 1 to 8 spoils only the stamp. The memo change must then be refused like a
    // stale update, with the earlier text left in place.
    std::memset(stale.data() + 1, 0, 8);
    EXPECT_EQ(engine_->UpdateMemo(kClientes, recno, stale, "perdida"), kChanged);
    ASSERT_EQ(engine_->GetMemo(kClientes, stored, text), kOk);
    EXPECT_EQ(text, "segunda");

    ASSERT_EQ(engine_->Delete(kClientes, recno), kOk);  // takes its memo along
    // The old buffer still refers to the memo, but the memo went with its record, so the answer is
    // kMemoNotFound. A file without memos answers kNoMemos instead.
    EXPECT_EQ(engine_->GetMemo(kClientes, stored, text), kMemoNotFound);
    EXPECT_EQ(engine_->GetMemo(kCounters, Contador(1, 0), text), kNoMemos);
}

TEST_F(PgEngineTest, LocksExcludeOtherWorkstationsAndEndWithTheConnection)
{
    auto other = Open();
    // No client has been added in this test: a record lock is on a number and does not need a
    // stored record.
    ASSERT_EQ(engine_->LockRecord(kClientes, 4, LockWait::Wait), kOk);
    ASSERT_EQ(engine_->LockRecord(kClientes, 4, LockWait::Wait), kOk);  // held: granted again
    EXPECT_EQ(engine_->IsRecordLocked(kClientes, 4), kOk);
    EXPECT_EQ(other->IsRecordLocked(kClientes, 4), kRecordLocked);
    EXPECT_EQ(other->LockRecord(kClientes, 4, LockWait::NoWait), kRecordLocked);
    EXPECT_EQ(other->LockRecord(kClientes, 5, LockWait::NoWait), kOk);
    EXPECT_EQ(other->UnlockRecord(kClientes, 4), kNotLocked);

    ASSERT_EQ(engine_->LockFile(kClientes, LockWait::Wait), kOk);
    EXPECT_EQ(other->LockFile(kClientes, LockWait::NoWait), kFileLocked);
    EXPECT_EQ(other->LockFile(kCounters, LockWait::NoWait), kOk);

    // A waiting lock is granted when the holder lets go; one unlock releases a repeated lock.
    std::atomic<bool> granted{false};
    // Until the join this thread alone uses `other`, and the main thread works only through
    // engine_.
    std::thread waiter([&] { granted = other->LockRecord(kClientes, 4, LockWait::Wait) == kOk; });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(granted);
    // The record was locked twice above, and this single unlock has to be enough for the waiter.
    ASSERT_EQ(engine_->UnlockRecord(kClientes, 4), kOk);
    waiter.join();
    EXPECT_TRUE(granted);

    engine_.reset();  // the workstation goes away: its file lock with it
    EXPECT_EQ(other->LockFile(kClientes, LockWait::NoWait), kOk);
}

// A lock whose unlock waits for the end of the group still ends with a lost session; the group's
// rollback afterwards frees nothing another workstation has taken since.
TEST_F(PgEngineTest, ALockWhoseUnlockWaitsForTheGroupEndsWithALostConnection)
{
    const int32_t recno = AddCliente(*engine_, 1, "UNO");
    ASSERT_EQ(engine_->BeginWork(), kOk);
    ASSERT_EQ(engine_->LockRecord(kClientes, recno, LockWait::Wait), kOk);
    ASSERT_EQ(engine_->LockFile(kClientes, LockWait::Wait), kOk);
    // Inside a group the unlock only takes effect at the end, so at this point the server still
    // holds both locks for the session.
    ASSERT_EQ(engine_->UnlockRecord(kClientes, recno), kOk);
    ASSERT_EQ(db_.Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND pid "
                       "<> pg_backend_pid()"),
              "");
    // Opened after the sessions were ended, as it would otherwise have lost its own. Its waiting
    // requests below would hang if the locks had outlived their session.
    auto other = Open();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->LockRecord(kClientes, recno, LockWait::Wait), kOk);  // gone with the session
    EXPECT_EQ(other->LockFile(kClientes, LockWait::Wait), kOk);
    auto more = Cliente(2, "DOS");
    int32_t added = 0;
    // The engine learns of the lost session only when it next talks to the server.
    EXPECT_EQ(engine_->Add(kClientes, more, added), kWriteFailed);  // the loss is noticed
    EXPECT_EQ(engine_->UnlockFile(kClientes), kNotLocked);
    // The postponed unlock of the record falls due here. It must be forgotten and not sent,
    // because the lock now belongs to the other workstation, as the next line confirms.
    EXPECT_EQ(engine_->Rollback(), kOk);
    EXPECT_EQ(engine_->LockRecord(kClientes, recno, LockWait::NoWait), kRecordLocked);
    EXPECT_EQ(other->UnlockRecord(kClientes, recno), kOk);
    EXPECT_EQ(other->UnlockFile(kClientes), kOk);
}

TEST_F(PgEngineTest, WriteGroupsNestAndRollBackAsAWhole)
{
    ASSERT_EQ(engine_->BeginWork(), kOk);
    AddCliente(*engine_, 1, "UNO");
    ASSERT_EQ(engine_->BeginWork(), kOk);
    AddCliente(*engine_, 2, "DOS");
    // Undoes DOS alone, so the outer commit stores UNO and TRES, the two counted below.
    ASSERT_EQ(engine_->Rollback(), kOk);  // only the inner group's add goes
    AddCliente(*engine_, 3, "TRES");
    EXPECT_EQ(engine_->WorkDepth(), 1);

    auto other = Open();
    int32_t count = -1;
    ASSERT_EQ(other->UsedRecords(kClientes, count), kOk);
    EXPECT_EQ(count, 0);  // nothing is seen before the commit
    ASSERT_EQ(engine_->Commit(), kOk);
    ASSERT_EQ(other->UsedRecords(kClientes, count), kOk);
    EXPECT_EQ(count, 2);
    // With no group open, both calls report it and do nothing, so an unpaired Commit is noticed by
    // its caller.
    EXPECT_EQ(engine_->Commit(), kNoWriteGroup);
    EXPECT_EQ(engine_->Rollback(), kNoWriteGroup);

    {
        WriteGroup group(*engine_);
        AddCliente(*engine_, 4, "CUATRO");
    }  // not committed: rolled back
    ASSERT_EQ(other->UsedRecords(kClientes, count), kOk);
    EXPECT_EQ(count, 2);
}

// Collects the notices of one subscriber.
struct NoticeLog {
    std::mutex m;
    std::condition_variable changed;
    std::vector<Notice> notices;

    NoticeHandler Handler()
    {
        return [this](const Notice& n) {
            std::lock_guard lock(m);
            notices.push_back(n);
            changed.notify_all();
        };
    }
    bool WaitFor(size_t count)
    {
        // The condition is tested before sleeping, so notices that came before the call count. It
        // returns false after ten seconds and may find more than `count`, so tests that need an
        // exact number check the size themselves.
        std::unique_lock lock(m);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return notices.size() >= count; });
    }
};

TEST_F(PgEngineTest, TableChangesReachEveryWorkstationAtCommitSenderIncluded)
{
    auto other = Open();
    NoticeLog mine, theirs;
    engine_->Subscribe(mine.Handler());
    other->Subscribe(theirs.Handler());

    auto tipo = Tipo(3, "DOBLE");
    // Outside a group the call returns once its own notice is back, so mine can be read at once.
    // The other workstation gets its copy in its own time and has to be waited for.
    ASSERT_EQ(engine_->TablePut(kTipos, tipo), kOk) << engine_->LastMessage();
    {
        std::lock_guard lock(mine.m);
        ASSERT_EQ(mine.notices.size(), 1u);  // already back when the call returns
        EXPECT_EQ(mine.notices[0].rec, tipo);
    }
    {
        WriteGroup group(*engine_);
        ASSERT_EQ(engine_->TableDelete(kTipos, 3), kOk);
        ASSERT_EQ(engine_->TableMass(kTipos, true), kOk);
        ASSERT_EQ(engine_->TableMass(kTipos, true), kOk);  // two equal notices both arrive
    }                                                      // rolled back: neither is sent
    WriteGroup group(*engine_);
    // Deleting key 3 works because the earlier delete was rolled back with its group and the row
    // is still there.
    ASSERT_EQ(engine_->TableDelete(kTipos, 3), kOk);
    ASSERT_EQ(group.Commit(), kOk);

    ASSERT_TRUE(theirs.WaitFor(2));
    std::lock_guard lock(theirs.m);
    // Notices arrive in commit order, so anything sent by the rolled-back group would stand
    // between the Put and this Delete and be seen here.
    ASSERT_EQ(theirs.notices.size(), 2u);
    EXPECT_EQ(theirs.notices[0].kind, NoticeKind::Put);
    EXPECT_EQ(theirs.notices[0].key, 3);
    EXPECT_EQ(theirs.notices[0].table, kTipos);
    EXPECT_EQ(theirs.notices[0].tableNumber, 1);
    EXPECT_EQ(theirs.notices[1].kind, NoticeKind::Delete);
    EXPECT_EQ(theirs.notices[1].rec, tipo);  // the record as it was
    std::vector<std::vector<uint8_t>> rows;
    ASSERT_EQ(other->LoadTable(kTipos, rows), kOk);
    EXPECT_TRUE(rows.empty());
}

TEST_F(PgEngineTest, ATableRefusesNewKeysBeyondItsCapacity)
{
    for (int key = 1; key <= 10; ++key) {
        auto rec = Tipo(key, "T");
        ASSERT_EQ(engine_->TablePut(kTipos, rec), kOk);
    }
    auto extra = Tipo(11, "T");
    // Ten rows fill the table. Key 11 would be an eleventh and is refused, while writing key 10
    // again replaces a row and needs no room.
    EXPECT_EQ(engine_->TablePut(kTipos, extra), kTableFull);
    auto replace = Tipo(10, "OTRO");
    EXPECT_EQ(engine_->TablePut(kTipos, replace), kOk);
    std::vector<std::vector<uint8_t>> rows;
    ASSERT_EQ(engine_->LoadTable(kTipos, rows), kOk);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.back(), replace);
    EXPECT_EQ(engine_->TableZap(kTipos), kOk);
    ASSERT_EQ(engine_->LoadTable(kTipos, rows), kOk);
    EXPECT_TRUE(rows.empty());
}

TEST_F(PgEngineTest, ALostConnectionIsRestoredReadsRepeatAndWritesReportFailure)
{
    std::mutex logged;  // the notice listener logs its own reconnection
    std::vector<std::string> log;
    auto options = db_.Options();
    // The callback uses locals declared before the engine, so they outlive it.
    options.log = [&](const std::string& line) {
        std::lock_guard lock(logged);
        log.push_back(line);
    };
    auto engine = Open(options);
    ASSERT_TRUE(engine);
    const int32_t recno = AddCliente(*engine, 1, "UNO");
    ASSERT_EQ(engine->LockRecord(kClientes, recno, LockWait::Wait), kOk);
    const std::string kill =
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";

    // Ends every session on the database but the one running this statement, the engine's notice
    // listener included.
    ASSERT_EQ(db_.Exec(kill), "");
    std::vector<uint8_t> rec(64);
    EXPECT_EQ(engine->GetRec(kClientes, recno, rec), kOk) << engine->LastMessage();  // repeated after reconnecting
    {
        std::lock_guard lock(logged);
        EXPECT_FALSE(log.empty());
    }

    ASSERT_EQ(db_.Exec(kill), "");
    auto more = Cliente(2, "DOS");
    int32_t added = 0;
    // A read can be repeated without harm, but a write whose answer is lost may have been stored,
    // so it is reported and not repeated. Deciding to try again is left to the caller.
    EXPECT_EQ(engine->Add(kClientes, more, added), kWriteFailed);
    EXPECT_NE(engine->LastMessage().find("se perdió la conexión con el servidor y no se sabe si la operación se hizo"),
              std::string::npos)
        << engine->LastMessage();
    EXPECT_EQ(engine->Add(kClientes, more, added), kOk);            // the connection is back
    EXPECT_EQ(engine->UnlockRecord(kClientes, recno), kNotLocked);  // the lock ended with the session

    // A group cut off by the loss takes nothing more and commits nothing; Rollback closes it.
    ASSERT_EQ(engine->BeginWork(), kOk);
    auto lost = Cliente(3, "TRES");
    // TRES is accepted by the server but not committed, so it goes with the session.
    ASSERT_EQ(engine->Add(kClientes, lost, added), kOk);
    ASSERT_EQ(db_.Exec(kill), "");
    auto after = Cliente(4, "CUATRO");
    EXPECT_EQ(engine->Add(kClientes, after, added), kWriteFailed);
    // The server rolled the group back with the connection: nothing of it can have been stored.
    for (const std::string& said : {engine->LastMessage(), (engine->Add(kClientes, after, added), engine->LastMessage())}) {
        // The two texts are the one after the failed Add and the one after a further Add; a braced
        // list is evaluated from left to right. Both have to say that nothing was stored, as an
        // uncommitted group leaves no doubt about it.
        EXPECT_NE(said.find("se perdió la conexión con el servidor; no se ha grabado nada, repita la operación"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("no se sabe"), std::string::npos) << said;
    }
    EXPECT_EQ(engine->Commit(), kWriteFailed);
    // Rollback succeeds although the server has nothing left to undo. It clears the engine's own
    // record of the group, and without it later writes would stay refused.
    EXPECT_EQ(engine->Rollback(), kOk);
    EXPECT_EQ(engine->WorkDepth(), 0);
    int32_t count = 0;
    ASSERT_EQ(engine->UsedRecords(kClientes, count), kOk);
    // UNO and the second attempt at DOS; the group's TRES and CUATRO left nothing.
    EXPECT_EQ(count, 2);
}

// The notice connection cut while another workstation changes a table: once it is back, the
// table reaches the subscriber whole as stored, so no change of the gap is missed for good.
TEST_F(PgEngineTest, ACutNoticeConnectionHandsOnEveryTableAgainOnceBack)
{
    std::unique_ptr<Engine> mine, other;
    ASSERT_NO_FATAL_FAILURE(TwoWorkstations(mine, other));
    NoticeLog log;
    mine->Subscribe(log.Handler());
    auto tipo = Tipo(2, "DOBLE");
    // Seeing one notice arrive first shows that the listener works, so what follows is due to the
    // cut.
    ASSERT_EQ(other->TablePut(kTipos, tipo), kOk);
    ASSERT_TRUE(log.WaitFor(1));

    // Only this workstation's listener goes, and it cannot come back until connections are let in.
    const std::string name = db_.Name();
    ASSERT_NO_FATAL_FAILURE(CutOldestListener());
    // Longer than the 200 ms between retries, so the listener has tried at least once against the
    // shut database.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto renamed = Tipo(2, "DOBLE SUPERIOR");
    ASSERT_EQ(other->TablePut(kTipos, renamed), kOk);  // in the gap
    ASSERT_EQ(db_.Exec("ALTER DATABASE \"" + name + "\" ALLOW_CONNECTIONS true", true), "");

    // Held to the end of the test except while waiting, as a further notice could otherwise move
    // the vector under the iterator taken below.
    std::unique_lock lock(log.m);
    // Looks for a Reload and not for a number of notices, because the Put from before the cut is
    // in the list too.
    ASSERT_TRUE(log.changed.wait_for(lock, std::chrono::seconds(10), [&] {
        return std::any_of(log.notices.begin(), log.notices.end(), [](const Notice& n) { return n.kind == NoticeKind::Reload; });
    }));
    const auto reload =
        std::find_if(log.notices.begin(), log.notices.end(), [](const Notice& n) { return n.kind == NoticeKind::Reload; });
    EXPECT_EQ(reload->table, kTipos);
    EXPECT_EQ(reload->tableNumber, 1);
    EXPECT_EQ(reload->rec, renamed);  // the whole table: its one record as stored after the gap
}

// A desk whose own notice connection was down saved a table and then waited ten seconds for its
// own notice, which could not come, its window frozen. The save, alone or in a group, no longer waits
// for it: the other desk has the change at once, this one with the tables read again once its
// listener is back.
TEST_F(PgEngineTest, ATableSaveWhileItsOwnNoticesAreCutDoesNotWaitForThem)
{
    std::unique_ptr<Engine> mine, other;
    ASSERT_NO_FATAL_FAILURE(TwoWorkstations(mine, other));
    NoticeLog ours, theirs;
    mine->Subscribe(ours.Handler());
    other->Subscribe(theirs.Handler());

    const std::string name = db_.Name();
    ASSERT_NO_FATAL_FAILURE(CutOldestListener());
    auto suite = Tipo(4, "SUITE");
    auto doble = Tipo(5, "DOBLE");
    const auto start = std::chrono::steady_clock::now();
    // One save alone and one in a group, since outside a group the wait for the notice belongs to
    // the save and inside one to the commit.
    ASSERT_EQ(mine->TablePut(kTipos, suite), kOk) << mine->LastMessage();
    {
        WriteGroup group(*mine);
        ASSERT_EQ(mine->TablePut(kTipos, doble), kOk) << mine->LastMessage();
        ASSERT_EQ(group.Commit(), kOk) << mine->LastMessage();
    }
    // Well under the ten seconds that even a single full wait for a notice would take.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // a hang guard, not a speed
    // Neither save waited out its own notice: each wait was skipped, or released by the cut.
    EXPECT_EQ(MineLog("sin esperar").size(), 2u);
    EXPECT_TRUE(MineLog("sin recibir").empty());
    ASSERT_TRUE(theirs.WaitFor(2));
    ASSERT_EQ(db_.Exec("ALTER DATABASE \"" + name + "\" ALLOW_CONNECTIONS true", true), "");

    std::unique_lock lock(ours.m);
    // A Reload carries the table's rows joined end to end in key order, so the expected bytes are
    // the row for key 4 followed by the row for key 5.
    std::vector<uint8_t> both = suite;
    both.insert(both.end(), doble.begin(), doble.end());
    // Compares the contents too, so a Reload that held just one of the two rows would not be
    // enough.
    EXPECT_TRUE(ours.changed.wait_for(lock, std::chrono::seconds(10), [&] {
        return std::any_of(ours.notices.begin(), ours.notices.end(),
                           [&](const Notice& n) { return n.kind == NoticeKind::Reload && n.rec == both; });
    }));
}

// A write of a record another workstation's open write group had written waited without limit and
// without a word. Each write path now gives up after its bounded wait with kBusy, saying that
// another workstation holds the record; once that group has ended the write goes through. Record
// locks still wait until granted.
TEST_F(PgEngineTest, AWriteHeldByAnotherWorkstationsGroupGivesUpSayingSo)
{
    auto options = db_.Options();
    // The bound applies to this engine alone; the workstation holding the records keeps its usual
    // options.
    options.lockMilliseconds = 200;
    auto waiting = Open(options);
    ASSERT_TRUE(waiting);
    const int32_t recno = AddCliente(*engine_, 1, "UNO");
    auto tipo = Tipo(1, "INDIVIDUAL");
    ASSERT_EQ(engine_->TablePut(kTipos, tipo), kOk);
    std::vector<uint8_t> read(64);
    ASSERT_EQ(waiting->GetRec(kClientes, recno, read), kOk);

    struct Case {
        const char* what;
        std::function<int()> write;
    };
    const Case cases[] = {
        {"update",
         [&] {
             // Works on a copy, so a call that writes into its buffer cannot change what a later
             // case starts from.
             auto rec = read;
             return waiting->Update(kClientes, recno, rec);
         }},
        {"delete", [&] { return waiting->Delete(kClientes, recno); }},
        {"memo",
         [&] {
             auto rec = read;
             return waiting->AddMemo(kClientes, recno, rec, "nota");
         }},
        {"add of the key the group added",
         [&] {
             // The group's client 2 is not committed, so the server cannot yet tell whether this
             // key is a duplicate and waits for the group to end. The answer is therefore kBusy
             // and not kDuplicateKey.
             auto rec = Cliente(2, "OTRO");
             int32_t n = 0;
             return waiting->Add(kClientes, rec, n);
         }},
        {"table put",
         [&] {
             auto rec = Tipo(1, "SUITE");
             return waiting->TablePut(kTipos, rec);
         }},
        {"table delete", [&] { return waiting->TableDelete(kTipos, 1); }},
    };
    {
        WriteGroup holder(*engine_);
        std::vector<uint8_t> mine = read;
        mine[20] = 'H';
        // This update, the added client 2 and the table row below are the three things the cases
        // run into. None is committed until all the cases have been tried.
        ASSERT_EQ(engine_->Update(kClientes, recno, mine), kOk) << engine_->LastMessage();
        AddCliente(*engine_, 2, "DOS");
        auto held = Tipo(1, "DOBLE");
        ASSERT_EQ(engine_->TablePut(kTipos, held), kOk);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(c.write(), kBusy);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // a hang guard
            EXPECT_NE(waiting->LastMessage().find("otro puesto tiene bloqueado el registro"), std::string::npos)
                << waiting->LastMessage();
        }
        // Taken inside the group but not unlocked there, so it outlasts the commit and is what the
        // request below waits for.
        ASSERT_EQ(engine_->LockRecord(kClientes, recno, LockWait::Wait), kOk);
        ASSERT_EQ(holder.Commit(), kOk);
    }
    // A record lock is no write: it waits past the bound until it is granted.
    auto locked = std::async(std::launch::async, [&] { return waiting->LockRecord(kClientes, recno, LockWait::Wait); });
    // 600 ms is three times the bound set for writes, so a lock request that obeyed it would have
    // come back by now.
    EXPECT_EQ(locked.wait_for(std::chrono::milliseconds(600)), std::future_status::timeout);
    ASSERT_EQ(engine_->UnlockRecord(kClientes, recno), kOk);
    EXPECT_EQ(locked.get(), kOk);
    // The holder's commit changed the record and its stamp. Writing from the earlier buffer would
    // give kChanged, so it is read again.
    ASSERT_EQ(waiting->GetRec(kClientes, recno, read), kOk);
    read[21] = 'W';
    EXPECT_EQ(waiting->Update(kClientes, recno, read), kOk) << waiting->LastMessage();
    auto suite = Tipo(1, "SUITE");
    EXPECT_EQ(waiting->TablePut(kTipos, suite), kOk) << waiting->LastMessage();
}

// A call that waits for a lost server says so on its own thread while it waits, and once more
// when the server answers again.
TEST_F(PgEngineTest, ACallWaitingForALostServerIsToldWhileItWaitsAndWhenItEnds)
{
    std::mutex m;
    std::vector<bool> calls;
    std::thread::id caller;
    std::atomic<bool> otherThread{false};
    auto options = db_.Options();
    options.reconnectMilliseconds = 300;
    options.waiting = [&](bool waiting) {
        // The notice listener loses its session too and reconnects on a thread of its own. A call
        // from there would set this flag and fail the test at the end.
        if (std::this_thread::get_id() != caller) otherThread = true;
        std::lock_guard lock(m);
        calls.push_back(waiting);
    };
    auto engine = Open(options);
    ASSERT_TRUE(engine);
    const int32_t recno = AddCliente(*engine, 1, "UNO");
    const std::string name = db_.Name();
    // Shut before the sessions are ended, so the engine cannot reconnect at once and has to wait.
    ASSERT_EQ(db_.Exec("ALTER DATABASE \"" + name + "\" ALLOW_CONNECTIONS false", true), "");
    ASSERT_EQ(db_.Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name + "'", true), "");
    caller = std::this_thread::get_id();
    // GetRec keeps the main thread busy until the server is back, so another thread has to open
    // the database again.
    std::thread server([&] {
        for (;;) {  // let connections in once the wait has been told a few times
            {
                // The lock covers just the count and is released before the sleep, or the callback
                // could not add to it.
                std::lock_guard lock(m);
                if (calls.size() >= 5) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        (void)db_.Exec("ALTER DATABASE \"" + name + "\" ALLOW_CONNECTIONS true", true);
    });
    std::vector<uint8_t> rec(64);
    EXPECT_EQ(engine->GetRec(kClientes, recno, rec), kOk) << engine->LastMessage();
    server.join();
    std::lock_guard lock(m);
    // At least five calls while waiting, as the database stays shut until then, and one at the
    // end. Every call but the last must be true and the last false.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_TRUE(std::all_of(calls.begin(), calls.end() - 1, [](bool w) { return w; }));
    EXPECT_FALSE(calls.back());
    EXPECT_FALSE(otherThread);
}

TEST_F(PgEngineTest, ConnectionIdIsTheWorkstationsAddressAsTheServerSeesIt) { EXPECT_EQ(engine_->ConnectionId(), 0x7F000001u); }

// Opens no engine beforehand, because these tests need the database as it is before the first
// opening.
class PgOpenTest : public ::testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_SHARED_SERVER(db_.Available(), db_.Why()); }
    PgTestDatabase db_;
};

TEST_F(PgOpenTest, AnEmptyDatabaseGetsTheSchemaAndAnotherVersionIsRefused)
{
    {
        // This opening creates the schema, and the engine closes at the end of the block. The next
        // one must accept what it finds, and version 2 must be refused with a message naming the
        // stored version.
        auto opened = OpenPostgres(db_.Options(), Make(1));
        ASSERT_EQ(opened.code, kOk) << opened.message;
    }
    auto again = OpenPostgres(db_.Options(), Make(1));
    EXPECT_EQ(again.code, kOk) << again.message;
    auto newer = OpenPostgres(db_.Options(), Make(2));
    EXPECT_EQ(newer.code, kInconsistent);
    EXPECT_NE(newer.message.find("versión 1"), std::string::npos) << newer.message;
}

TEST_F(PgOpenTest, BadPlacesFailWithASpanishMessageAndWriteNothing)
{
    // A database that has tables but not the engine's own counts as somebody else's, and opening
    // must not add its schema there.
    ASSERT_EQ(db_.Exec("CREATE TABLE facturas_de_otro(id int)"), "");
    struct Case {
        const char* what;
        PgOptions options;
        int code;
        const char* says;
    };
    PgOptions wrongPort = db_.Options();
    wrongPort.port = 1;  // nothing listens there
    PgOptions missing = db_.Options();
    missing.database = db_.Name() + "_no";
    const Case cases[] = {
        {"another program's database", db_.Options(), kInconsistent, "otro programa"},
        {"nothing at that port", wrongPort, kDatabaseMissing, "No se pudo conectar"},
        {"no such database", missing, kDatabaseMissing, "No existe la base de datos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto opened = OpenPostgres(c.options, Make());
        EXPECT_EQ(opened.code, c.code);
        // A failed opening hands back no engine, so the code and the message are what the caller
        // has to go by.
        EXPECT_FALSE(opened.engine);
        EXPECT_NE(opened.message.find(c.says), std::string::npos) << opened.message;
    }
    {
        SCOPED_TRACE("a user the server does not know");
        const char* user = std::getenv("PGUSER");
        // Copied because setenv may invalidate the text getenv returned; after that, `user` serves
        // only to tell whether the variable was set.
        const std::string saved = user ? user : "";
        setenv("PGUSER", "nadie_conocido", 1);
        auto opened = OpenPostgres(db_.Options(), Make());
        // Put back before the checks, so the statement below and the tests that follow connect as
        // the usual user.
        if (user) setenv("PGUSER", saved.c_str(), 1);
        else unsetenv("PGUSER");
        EXPECT_EQ(opened.code, kDatabaseMissing);
        EXPECT_NE(opened.message.find("el usuario no está dado de alta"), std::string::npos) << opened.message;
    }
    // Still only the other program's table.
    EXPECT_EQ(db_.Exec("DO $$ BEGIN IF (SELECT count(*) FROM pg_tables WHERE schemaname = 'public') <> 1 THEN "
                       "RAISE EXCEPTION 'written'; END IF; END $$"),
              "");
}

// libpq's and the server's own texts go to the diagnostic hook; the user sees Spanish only.
TEST_F(PgOpenTest, TheServersOwnTextGoesToTheDiagnosticsAndTheMessageIsSpanish)
{
    std::vector<std::string> lines;
    PgOptions wrongPort = db_.Options();
    wrongPort.port = 1;
    wrongPort.log = [&](const std::string& line) { lines.push_back(line); };
    auto refused = OpenPostgres(wrongPort, Make());
    EXPECT_EQ(refused.code, kDatabaseMissing);
    EXPECT_EQ(refused.message.find("connection"), std::string::npos) << refused.message;
    // A failed opening logs a single line that holds both the user's message and the library's own
    // text, so the two can be matched later.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(refused.message), std::string::npos);
    EXPECT_NE(lines[0].find("["), std::string::npos) << lines[0];

    PgOptions options = db_.Options();
    options.log = [&](const std::string& line) { lines.push_back(line); };
    auto opened = OpenPostgres(options, Make());
    ASSERT_EQ(opened.code, kOk) << opened.message;
    auto& e = *opened.engine;
    ASSERT_EQ(e.BeginWork(), kOk);
    // A length is not negative, so every new row is refused. The group opened above has sent
    // nothing to the server yet, so it holds no lock that would keep this ALTER TABLE waiting.
    ASSERT_EQ(db_.Exec("ALTER TABLE \"f_CONTADOR\" ADD CONSTRAINT never CHECK (length(rec) < 0) NOT VALID"), "");
    auto rec = Contador(1, 1);
    int32_t recno = 0;
    // Drops the lines from the two openings, so that the last line checked below comes from the
    // refused Add.
    lines.clear();
    EXPECT_EQ(e.Add(kCounters, rec, recno), kWriteFailed);
    // The server's wording may appear in the log but not in the message, which names the file the
    // user knows.
    EXPECT_EQ(e.LastMessage().find("violates"), std::string::npos) << e.LastMessage();
    EXPECT_NE(e.LastMessage().find("CONTADOR"), std::string::npos) << e.LastMessage();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("violates"), std::string::npos) << lines.back();
    ASSERT_EQ(e.Rollback(), kOk);
}

}  // namespace
