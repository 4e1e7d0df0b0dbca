/*
 * Checks how the in-memory tables of SyncCatalog() keep step with the database. A write goes to
 * the engine, and for the shared tables the copy and its callbacks follow from the notice that
 * comes back on another thread, at the commit if a group is open. That is why tests call
 * WaitForNotices before they judge callbacks, and unhook callbacks that refer to their own locals.
 * A second SQLite engine on the same folder plays another workstation. The rest covers stale
 * updates, blanked password bytes, key-order walks, vetoes, capacity, mass inserts, local-only
 * tables and loading at start-up.
 */
#include "frontoffice/client/synctable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/synccatalog.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/sqliteengine.h"
#include "libraries/recordstore/writegroup.h"
#include "testkit.h"

namespace {

class TSyncTableTest : public ClientTest {
protected:
    // Sets the key (i32 at +9) and a text at +13 into the table's current record.
    static void Fill(TSyncTable& t, int32_t key, const char* text = "")
    {
        // The zero fill does more than drop the old record: the text is copied without its
        // terminator, so the zeros left behind are what end it. There is no length check; the text
        // has to fit in what the record holds after byte 13.
        std::memset(t.Buffer(), 0, static_cast<size_t>(t.RecLen()));
        std::memcpy(t.Buffer() + 9, &key, 4);
        std::memcpy(t.Buffer() + 13, text, std::strlen(text));
    }
    static std::string Text(TSyncTable& t) { return reinterpret_cast<const char*>(t.Buffer() + 13); }
    // Walks with the table's own current record, so the position is lost: after the failing Next a
    // caller must Find again before using Buffer().
    static std::vector<int32_t> Keys(TSyncTable& t)
    {
        std::vector<int32_t> keys;
        for (bool ok = t.First(); ok; ok = t.Next()) keys.push_back(t.CurrentKey());
        return keys;
    }

    // Records the keys of the change callback and the threads it ran on.
    struct Calls {
        // Guards both vectors while the notice thread appends. Tests read them without it, but
        // only after WaitForNotices and SetOnChange({}), when nothing appends any more.
        std::mutex m;
        std::vector<int32_t> keys;
        std::vector<std::thread::id> threads;
        void Hook(TSyncTable& t)
        {
            // The callback holds a pointer to this object, so it has to be unhooked with
            // SetOnChange({}) before the object goes.
            t.SetOnChange([this](int32_t key) {
                std::lock_guard lock(m);
                keys.push_back(key);
                threads.push_back(std::this_thread::get_id());
            });
        }
    };
};

TEST_F(TSyncTableTest, ChangesReachTheCopyThroughNoticesOnTheNoticeThreadInOrder)
{
    auto& t = SyncCatalog().Table("HATIPO");
    Calls calls;
    calls.Hook(t);
    // Added out of key order, so that the order of the calls (3, 1, 2) can be told from the order
    // of the walk.
    for (int32_t key : {3, 1, 2}) {
        Fill(t, key, "Doble");
        ASSERT_EQ(t.Add(), 0);
    }
    ASSERT_TRUE(t.Find(1));  // an update writes over the record as read
    // Eleven bytes: the ten letters and the terminator, which also covers the shorter "Doble"
    // stored before.
    std::memcpy(t.Buffer() + 13, "Individual", 11);
    ASSERT_EQ(t.Update(), 0);
    ASSERT_TRUE(t.Find(2));
    ASSERT_EQ(t.Delete(), 0);
    SyncCatalog().WaitForNotices();
    t.SetOnChange({});

    // Three adds in the order written, then the update of 1 and the delete of 2.
    EXPECT_EQ(calls.keys, (std::vector<int32_t>{3, 1, 2, 1, 2}));
    for (auto id : calls.threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(Keys(t), (std::vector<int32_t>{1, 3}));
    ASSERT_TRUE(t.Find(1));
    EXPECT_EQ(Text(t), "Individual");
}

// Boxes and lists of several windows follow one table at once: each watcher hears every change
// after the table's own callback, and one that ends its watch (even from inside its call) hears no more.
TEST_F(TSyncTableTest, EveryWatcherHearsEachChangeAfterTheCallbacksUntilItsWatchEnds)
{
    auto& t = SyncCatalog().Table("HATIPO");
    std::mutex m;
    std::vector<std::string> heard;
    const auto note = [&](const std::string& who, int32_t key) {
        std::lock_guard lock(m);
        heard.push_back(who + std::to_string(key));
    };
    t.SetOnChange([&](int32_t key) { note("c", key); });
    const int a = t.Watch([&](int32_t key) { note("a", key); });
    // Declared before the watch is made, because the callback reads it by reference when it runs,
    // by which time Watch has returned the number.
    int b = 0;
    b = t.Watch([&](int32_t key) {
        note("b", key);
        t.Unwatch(b);  // once only
    });
    Fill(t, 5, "Suite");
    ASSERT_EQ(t.Add(), 0);
    Fill(t, 6, "Suite");
    ASSERT_EQ(t.Add(), 0);
    SyncCatalog().WaitForNotices();
    // With b gone since the first change and a ended here, the delete of 5 is heard by the table's
    // callback alone, which gives the last "c5".
    t.Unwatch(a);
    ASSERT_TRUE(t.Find(5));
    ASSERT_EQ(t.Delete(), 0);
    SyncCatalog().WaitForNotices();
    t.SetOnChange({});
    EXPECT_EQ(heard, (std::vector<std::string>{"c5", "a5", "b5", "c6", "a6", "c5"}));
}

// A watcher that outlives its table (a window left open as the database closes) hears it go,
// once, and has no watch left to end.
TEST_F(TSyncTableTest, AWatcherHearsItsTableBeingFreed)
{
    std::vector<int32_t> heard;
    {
        // A clone in a scope of its own: its destruction at the closing brace is the event under
        // test, while the catalogue's table lives on.
        TSyncTable copy;
        SyncCatalog().Table("HATIPO").Clone(copy);
        (void)copy.Watch([&](int32_t key) { heard.push_back(key); });
    }
    // The lowest int32_t is the key that tells a watcher its table is gone, so a watcher must test
    // for it before using the key for a lookup.
    EXPECT_EQ(heard, std::vector<int32_t>{std::numeric_limits<int32_t>::min()});
}

TEST_F(TSyncTableTest, AWriteInsideAGroupReachesTheCopyOnlyAtTheCommit)
{
    auto& t = SyncCatalog().Table("HATIPO");
    recordstore::WriteGroup group(DbEngine());
    Fill(t, 4, "Suite");
    ASSERT_EQ(t.Add(), 0);
    // Add has already returned 0 here, so inside a group success means written in the group, not
    // visible in the copy.
    EXPECT_EQ(t.Count(), 0);  // no notice before the commit
    ASSERT_EQ(group.Commit(), 0);
    SyncCatalog().WaitForNotices();
    EXPECT_TRUE(t.Find(4));
}

TEST_F(TSyncTableTest, AnotherWorkstationsChangeArrivesAsANotice)
{
    auto other = recordstore::OpenSqlite(dir_.Path(), CatalogueSchema());
    ASSERT_EQ(other.code, 0) << other.message;
    // Built by hand because the other engine is used directly, with no TSyncTable in front of it;
    // the key goes at byte 9 as in Fill.
    std::vector<uint8_t> rec(57, 0);
    const int32_t key = 7;
    std::memcpy(rec.data() + 9, &key, 4);
    ASSERT_EQ(other.engine->TablePut("HATIPO", rec), 0);
    SyncCatalog().WaitForNotices();
    EXPECT_TRUE(SyncCatalog().Table("HATIPO").Find(7));
}

TEST_F(TSyncTableTest, AStaleUpdateGets9017AndTheStoredRecordAndOverwritesNothing)
{
    // Pins a lost update: two workstations changing one rack slot must not overwrite each other.
    auto& t = SyncCatalog().Table("HABRACK");
    Fill(t, 101);
    t.Rec<HR_RECORD>().HR_ESTADO = 3;
    ASSERT_EQ(t.Add(), 0);
    ASSERT_TRUE(t.Find(101));
    // Taken before this side edits its buffer, so both workstations start from the same stored
    // record, with HR_ESTADO 3.
    const auto read = std::vector<uint8_t>(t.Buffer(), t.Buffer() + t.RecLen());

    auto other = recordstore::OpenSqlite(dir_.Path(), CatalogueSchema());  // a second workstation
    ASSERT_EQ(other.code, 0) << other.message;
    auto theirs = read;
    reinterpret_cast<HR_RECORD*>(theirs.data())->HR_ESTADO = 4;
    ASSERT_EQ(other.engine->TableUpdate("HABRACK", theirs), 0) << other.engine->LastMessage();

    // This buffer still descends from the record with 3 while the database now holds 4, so the
    // update must be refused rather than put 2 over the 4.
    t.Rec<HR_RECORD>().HR_ESTADO = 2;
    EXPECT_EQ(t.Update(), recordstore::kChanged);
    EXPECT_EQ(std::vector<uint8_t>(t.Buffer(), t.Buffer() + t.RecLen()), theirs);  // the stored record is back
    ASSERT_EQ(Messages().size(), 1u);
    // rfind with position 0 matches at the start only, so this is a prefix test; the rest of the
    // message is left open.
    EXPECT_EQ(Messages()[0].rfind("Los datos han sido modificado en otro puesto", 0), 0u);
    SyncCatalog().WaitForNotices();
    TSyncTable copy;
    SyncCatalog().Table("HABRACK").Clone(copy);
    ASSERT_TRUE(copy.Find(101));
    // The plus makes a plain value of the field, so EXPECT_EQ does not bind a reference to a
    // member of the record.
    EXPECT_EQ(+copy.Rec<HR_RECORD>().HR_ESTADO, 4);  // theirs stands, in the database and in memory

    // The refused update left the stored record in the buffer, so this edit starts from 4 and the
    // next Update finds nothing changed in between.
    t.Rec<HR_RECORD>().HR_ESTADO = 2;  // redone over the record as now stored
    ASSERT_EQ(t.Update(), 0);
    // The clone was made before this update and still finds the 2: clones see the same rows and
    // differ in their current record.
    ASSERT_TRUE(copy.Find(101));
    EXPECT_EQ(+copy.Rec<HR_RECORD>().HR_ESTADO, 2);
    copy.FreeRecord();
}

TEST_F(TSyncTableTest, AnUpdateOfANeverStoredRecordDoesNotReplaceAStoredOne)
{
    auto& t = SyncCatalog().Table("TARIFA");
    Fill(t, 9, "primera");
    ASSERT_EQ(t.Update(), 0);  // a free key: added
    // Fill builds the record afresh instead of reading it, so nothing ties it to the stored
    // "primera"; Update must treat key 9 as changed by someone else.
    Fill(t, 9, "segunda");
    EXPECT_EQ(t.Update(), recordstore::kChanged);
    EXPECT_EQ(Text(t), "primera");
}

TEST_F(TSyncTableTest, ClearPasswordBytesOfTheTablesAreNeverStored)
{
    struct Case {
        const char* table;
        size_t offset, length;
    };
    // Offset and length of the password bytes: 39 to 49 in the first two tables, 13 to 122 in the
    // third. All lie after the key in bytes 9 to 12.
    const Case cases[] = {{"OPERADOR", 39, 11}, {"TECNICO", 39, 11}, {"ENTRA", 13, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        auto& t = SyncCatalog().Table(c.table);
        Fill(t, 1);
        // A non-zero filler, so that a single byte left uncleared makes the zero count fall short
        // of the length.
        std::memset(t.Buffer() + c.offset, 'k', c.length);
        ASSERT_EQ(t.Add(), 0);
        std::vector<std::vector<uint8_t>> rows;
        // Read straight from the engine, to judge what was stored and not what the copy shows; the
        // copy is checked afterwards.
        ASSERT_EQ(DbEngine().LoadTable(c.table, rows), 0);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(static_cast<size_t>(std::count(rows[0].begin() + c.offset, rows[0].begin() + c.offset + c.length, 0)),
                  c.length);
        ASSERT_TRUE(t.Find(1));
        EXPECT_EQ(static_cast<size_t>(std::count(t.Buffer() + c.offset, t.Buffer() + c.offset + c.length, 0)), c.length);
    }
}

TEST_F(TSyncTableTest, WalksFindsAndSelectsInKeyOrder)
{
    auto& t = SyncCatalog().Table("TARIFA");
    for (int32_t key : {40, 10, 30, 20}) {
        Fill(t, key);
        ASSERT_EQ(t.Add(), 0);
    }
    EXPECT_EQ(t.Count(), 4);
    EXPECT_EQ(t.Capacity(), 100);
    // Record numbers are positions in key order counted from 1: of 10, 20, 30, 40 the key 30 is
    // third. 0 means the key is absent.
    EXPECT_EQ(t.FindRecNo(30), 3);
    EXPECT_EQ(t.FindRecNo(35), 0);
    ASSERT_TRUE(t.Select(2));
    EXPECT_EQ(t.CurrentKey(), 20);
    EXPECT_EQ(t.RecNo(), 2);
    ASSERT_TRUE(t.Find(30));
    ASSERT_TRUE(t.Prior());
    EXPECT_EQ(t.CurrentKey(), 20);
    ASSERT_TRUE(t.Last());
    // Running off the end fails and leaves no current record, hence the record number 0 below.
    EXPECT_FALSE(t.Next());
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_FALSE(t.Find(35));
    EXPECT_EQ(t.CurrentKey(), 0);  // a miss zero-fills the current record
    EXPECT_TRUE(t.Next());         // and the walk goes on from the key asked for
    EXPECT_EQ(t.CurrentKey(), 40);

    TSyncTable copy;
    t.Clone(copy);
    EXPECT_EQ(Keys(copy), (std::vector<int32_t>{10, 20, 30, 40}));
    EXPECT_EQ(t.CurrentKey(), 40);  // the copy walks with its own record
    copy.FreeRecord();
}

TEST_F(TSyncTableTest, TheVetoCallbackStopsAnAdd)
{
    auto& t = SyncCatalog().Table("HATIPO");
    // The callback sees the raw record and refuses it by returning false; byte 13 is the first of
    // the text.
    t.SetOnVeto([](const uint8_t* rec) { return rec[13] != 'X'; });
    Fill(t, 1, "X");
    // A vetoed add also returns 0, so the result cannot tell it from a stored one; the key list at
    // the end does.
    EXPECT_EQ(t.Add(), 0);
    Fill(t, 2, "Y");
    EXPECT_EQ(t.Add(), 0);
    t.SetOnVeto({});
    EXPECT_EQ(Keys(t), (std::vector<int32_t>{2}));
}

TEST_F(TSyncTableTest, AFullTableRefusesTheAddWithOneLogLine)
{
    auto& t = SyncCatalog().Table("DEFCENT");  // capacity 1
    Fill(t, 1);
    ASSERT_EQ(t.Add(), 0);
    Fill(t, 2);
    EXPECT_EQ(t.Add(), recordstore::kTableFull);
    EXPECT_EQ(t.Count(), 1);
    // Exactly one line in the whole test, so opening and synchronizing must have logged nothing
    // either.
    EXPECT_EQ(LogLines().size(), 1u);
    ASSERT_TRUE(t.Find(1));
    std::memcpy(t.Buffer() + 13, "otra", 5);
    EXPECT_EQ(t.Update(), 0);  // replacing a record is no addition
}

TEST_F(TSyncTableTest, AMassInsertCallsBackOnceWithKeyZero)
{
    auto& t = SyncCatalog().Table("CEXTRA");
    Calls calls;
    calls.Hook(t);
    ASSERT_EQ(t.MassInsert(), 0);
    // The table counts as not synchronized from MassInsert until EndMassInsert.
    EXPECT_FALSE(t.Synchronized());
    for (int32_t key = 1; key <= 5; ++key) {
        Fill(t, key);
        ASSERT_EQ(t.Add(), 0);
    }
    EXPECT_EQ(t.Count(), 5);  // notices are applied as they arrive
    ASSERT_EQ(t.EndMassInsert(), 0);
    SyncCatalog().WaitForNotices();
    t.SetOnChange({});
    // The five adds call nothing back; the single call with key 0 stands for the whole batch, so a
    // listener should reread the table.
    EXPECT_EQ(calls.keys, (std::vector<int32_t>{0}));
    EXPECT_TRUE(t.Synchronized());
}

TEST_F(TSyncTableTest, ZapEmptiesTheTable)
{
    auto& t = SyncCatalog().Table("AGTABLA");
    for (int32_t key : {1, 2}) {
        Fill(t, key);
        ASSERT_EQ(t.Add(), 0);
    }
    ASSERT_EQ(t.Zap(), 0);
    // Checked without WaitForNotices: the copy must be empty by the time Zap returns.
    EXPECT_EQ(t.Count(), 0);
    EXPECT_FALSE(t.First());
}

TEST_F(TSyncTableTest, LocalOnlyTablesChangeAtOnceAndAreLoadedAtStartUp)
{
    for (const char* name : {"EXTENS", "AGNOMBRE"}) {
        SCOPED_TRACE(name);
        auto& t = SyncCatalog().Table(name);
        Calls calls;
        calls.Hook(t);
        Fill(t, 101);
        ASSERT_EQ(t.Add(), 0);
        EXPECT_EQ(t.Count(), 1);
        // Gives a stray notice time to arrive, so that the empty key list really shows that no
        // callback was made.
        SyncCatalog().WaitForNotices();
        t.SetOnChange({});
        EXPECT_TRUE(calls.keys.empty());
    }
    // Reopened without SynchronizeAll, which shows that OpenDatabase by itself loads these two
    // tables.
    CloseDatabase();
    ASSERT_EQ(OpenDatabase(dir_.Path()), 0);
    EXPECT_TRUE(SyncCatalog().Table("EXTENS").Find(101));
    EXPECT_TRUE(SyncCatalog().Table("AGNOMBRE").Find(101));
    ASSERT_EQ(SyncCatalog().Table("EXTENS").Zap(), 0);
    EXPECT_EQ(SyncCatalog().Table("EXTENS").Count(), 0);
}

TEST_F(TSyncTableTest, StartUpLoadsTheTablesAndReportsEachOffTheMainThread)
{
    Fill(SyncCatalog().Table("CONTAUX"), 1, "contab");
    ASSERT_EQ(SyncCatalog().Table("CONTAUX").Add(), 0);
    CloseDatabase();

    ASSERT_EQ(OpenDatabase(dir_.Path()), 0);
    auto& t = SyncCatalog().Table("CONTAUX");
    std::mutex m;
    std::vector<std::pair<int, std::thread::id>> seen;
    // Hooked between OpenDatabase and SynchronizeAll, since the report comes from the latter;
    // unhooked below before the locals it refers to go.
    t.SetOnSynchronized([&](int number) {
        std::lock_guard lock(m);
        seen.emplace_back(number, std::this_thread::get_id());
    });
    ASSERT_EQ(SynchronizeAll(), 0);
    SyncCatalog().WaitForNotices();
    t.SetOnSynchronized({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 23);
    EXPECT_NE(seen[0].second, std::this_thread::get_id());
    EXPECT_TRUE(t.Synchronized());
    EXPECT_TRUE(t.Find(1));
}

}  // namespace
