#include "frontoffice/testkit/faultengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

using recordstore::Engine;
using recordstore::kWriteFailed;

class FaultEngineTest : public FrontOfficeTest {
protected:
    explicit FaultEngineTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}

    // A booking stored before the engine is armed; its record number.
    int32_t Stored(std::vector<uint8_t>& rec)
    {
        const EG_RECORD eg = Booking(++locator_, 200);
        rec.assign(reinterpret_cast<const uint8_t*>(&eg), reinterpret_cast<const uint8_t*>(&eg) + sizeof eg);
        int32_t recno = 0;
        EXPECT_EQ(DbEngine().Add("ENGRUPO", rec, recno), 0);
        return recno;
    }
    // A room-type table record (HATIPO, 57 bytes, key at +9).
    std::vector<uint8_t> RoomType(int32_t key)
    {
        std::vector<uint8_t> rec(57, 0);
        rec[0] = ' ';
        std::memcpy(rec.data() + 9, &key, sizeof key);
        return rec;
    }

    int32_t locator_ = 0;
};

// Every kind of write goes through the armed FailingEngine; one that slipped past would store.
TEST_F(FaultEngineTest, EveryKindOfWriteFailsWhenItsTurnComes)
{
    struct Case {
        const char* name;
        std::function<void(Engine&)> prepare;  // before arming
        std::function<int(Engine&)> write;     // the write that must fail
    };
    std::vector<uint8_t> rec, table;
    int32_t recno = 0;
    const auto none = [](Engine&) {};
    const auto booking = [&](Engine&) { recno = Stored(rec); };
    const auto bookingWithMemo = [&](Engine& e) {
        recno = Stored(rec);
        EXPECT_EQ(e.AddMemo("ENGRUPO", recno, rec, "nota"), 0);
    };
    const auto roomType = [&](Engine& e) {
        table = RoomType(5);
        EXPECT_EQ(e.TablePut("HATIPO", table), 0);
    };
    const Case cases[] = {
        {"Add", booking, [&](Engine& e) { return e.Add("ENGRUPO", rec, recno); }},
        {"Update", booking, [&](Engine& e) { return e.Update("ENGRUPO", recno, rec); }},
        {"Delete", booking, [&](Engine& e) { return e.Delete("ENGRUPO", recno); }},
        {"Zap", booking, [&](Engine& e) { return e.Zap("ENGRUPO"); }},
        {"AddMemo", booking, [&](Engine& e) { return e.AddMemo("ENGRUPO", recno, rec, "nota"); }},
        {"UpdateMemo", bookingWithMemo, [&](Engine& e) { return e.UpdateMemo("ENGRUPO", recno, rec, "otra"); }},
        {"DeleteMemo", bookingWithMemo, [&](Engine& e) { return e.DeleteMemo("ENGRUPO", recno, rec); }},
        {"TablePut", roomType, [&](Engine& e) { return e.TablePut("HATIPO", table); }},
        {"TableDelete", roomType, [&](Engine& e) { return e.TableDelete("HATIPO", 5); }},
        {"TableZap", roomType, [&](Engine& e) { return e.TableZap("HATIPO"); }},
        {"Commit", none,
         [&](Engine& e) {
             EXPECT_EQ(e.BeginWork(), 0);
             return e.Commit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(DbEngine());
        FailNthWrite(1);
        EXPECT_EQ(c.write(DbEngine()), kWriteFailed);
        EXPECT_EQ(WritesSinceFailNthWrite(), 1);
        EXPECT_EQ(DbEngine().LastMessage(), "Escritura fallida a propósito (prueba de fallos)");
        FailNthWrite(0);
        if (DbEngine().WorkDepth() > 0) { EXPECT_EQ(DbEngine().Rollback(), 0); }
    }
}

// The example of the kit's README: a group of two adds whose nth write fails leaves nothing;
// only when no write fails are both there, also after reopening.
TEST_F(FaultEngineTest, AGroupWhoseNthWriteFailsLeavesNothingHalfWritten)
{
    struct Case {
        int failAt;
        int commitResult;
        int32_t stored;
    };
    const Case cases[] = {
        {1, kWriteFailed, 0},  // the first add
        {2, kWriteFailed, 0},  // the second add, after the first went through
        {3, kWriteFailed, 0},  // the commit itself
        {4, 0, 2},             // nothing fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        ASSERT_TRUE(DbCatalog().File("ENGRUPO").Zap());
        ClearMessages();
        FailNthWrite(c.failAt);
        int rc = 0;
        {
            recordstore::WriteGroup group(DbEngine());
            rc = Add(Booking(1, 200)) && Add(Booking(2, 200)) ? group.Commit() : kWriteFailed;
        }
        EXPECT_EQ(rc, c.commitResult);
        EXPECT_EQ(WritesSinceFailNthWrite(), std::min(c.failAt, 3));
        FailNthWrite(0);
        EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), c.stored);
        EXPECT_EQ(Messages().size(), c.failAt <= 2 ? 1u : 0u);  // a failed add is reported, a commit by its caller
    }
    ReopenDatabase();
    EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), 2);
}

TEST_F(FaultEngineTest, ReadsLocksAndGroupsPassWhileArmed)
{
    ASSERT_NE(Add(Booking(1, 200)), 0);
    FailNthWrite(1);
    auto& egre = DbCatalog().Index("EGRE");
    EXPECT_TRUE(egre.First());
    EXPECT_EQ(DbEngine().LockRecord("ENGRUPO", egre.RecNo, recordstore::LockWait::NoWait), 0);
    EXPECT_EQ(DbEngine().UnlockRecord("ENGRUPO", egre.RecNo), 0);
    EXPECT_EQ(DbEngine().BeginWork(), 0);
    EXPECT_EQ(DbEngine().Rollback(), 0);
    EXPECT_EQ(WritesSinceFailNthWrite(), 0);
}

// Read faults, on both engines: every kind of read fails at its turn with the engine's failure
// (not "not found" or the end of a walk), the caller's record untouched, and the reads after it
// pass; reads of other files neither count nor fail when one file is chosen.
class FaultEngineReadTest : public FaultEngineTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    FaultEngineReadTest() : FaultEngineTest(GetParam()) {}
};

TEST_P(FaultEngineReadTest, EveryKindOfReadFailsWhenItsTurnComesAndTheNextPasses)
{
    using recordstore::Block;
    using recordstore::Cursor;
    using recordstore::Key;
    using recordstore::Position;
    std::vector<uint8_t> rec;
    (void)Stored(rec);
    const int32_t middle = Stored(rec);  // every read starts here: a record before and after it
    ASSERT_EQ(DbEngine().AddMemo("ENGRUPO", middle, rec, "nota"), 0);
    const std::vector<uint8_t> stored = rec;
    std::vector<uint8_t> last;
    (void)Stored(last);
    Engine& e = DbEngine();
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(e.OpenCursor("EGRE", c), 0);
    Position at;
    Key key{};
    ASSERT_EQ(c->RecKey(stored, key), 0);
    Block block;
    const auto blockRead = [](int rc, int expected) { return rc == expected ? 0 : rc; };  // a block's own end is a pass
    struct Case {
        const char* name;
        std::function<int(std::span<uint8_t>)> read;
    };
    const Case cases[] = {
        {"First", [&](std::span<uint8_t> r) { return c->First(at, r); }},
        {"Last", [&](std::span<uint8_t> r) { return c->Last(at, r); }},
        {"Next", [&](std::span<uint8_t> r) { return c->Next(at, r); }},
        {"Prev", [&](std::span<uint8_t> r) { return c->Prev(at, r); }},
        {"Find", [&](std::span<uint8_t> r) { return c->Find(key, at, r); }},
        {"Search", [&](std::span<uint8_t> r) { return c->Search(key, at, r); }},
        {"SearchRecRef", [&](std::span<uint8_t> r) { return c->SearchRecRef(at, r); }},
        {"BSearchRecRef", [&](std::span<uint8_t> r) { return c->BSearchRecRef(at, r); }},
        {"SearchBlock",
         [&](std::span<uint8_t>) { return blockRead(c->SearchBlock(key, key, 0, block), recordstore::kEndOfBlock); }},
        {"NextBlock", [&](std::span<uint8_t>) { return blockRead(c->NextBlock(at, key, 0, block), recordstore::kEndOfIndex); }},
        {"GetRec", [&](std::span<uint8_t> r) { return e.GetRec("ENGRUPO", middle, r); }},
        {"GetMemo",
         [&](std::span<uint8_t>) {
             std::string text;
             return e.GetMemo("ENGRUPO", stored, text);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto place = [&] {
            at = Position{middle, key};
            block.clear();
        };
        std::vector<uint8_t> buffer(rec.size(), 0x5A);
        place();
        FailNthRead(2);
        ASSERT_EQ(k.read(buffer), 0);  // the first read passes
        buffer.assign(rec.size(), 0x5A);
        place();
        const Position before = at;
        EXPECT_EQ(k.read(buffer), kWriteFailed);
        EXPECT_EQ(at, before);
        EXPECT_EQ(buffer, std::vector<uint8_t>(rec.size(), 0x5A));
        EXPECT_EQ(e.LastMessage(), "Lectura de ENGRUPO: fallo provocado (prueba de fallos)");
        place();
        EXPECT_EQ(k.read(buffer), 0);  // only the nth
        EXPECT_EQ(ReadsSinceFailNthRead(), 3);

        FailNthRead(1, "FACTURA");  // another file's reads neither count nor fail
        place();
        EXPECT_EQ(k.read(buffer), 0);
        EXPECT_EQ(ReadsSinceFailNthRead(), 0);
        FailNthRead(1, "ENGRUPO");
        place();
        EXPECT_EQ(k.read(buffer), kWriteFailed);
        EXPECT_EQ(ReadsSinceFailNthRead(), 1);
        FailNthRead(0);
    }
}

// Through the catalogue's cursors a failed read is a failure of its own, not the end of a walk.
TEST_P(FaultEngineReadTest, ACursorWalkToldAFailedReadFromItsEnd)
{
    for (int32_t l = 1; l <= 3; ++l) ASSERT_NE(Add(Booking(l, 200)), 0);
    TDbIndex& egre = DbCatalog().Index("EGRE");
    const auto walk = [&] {
        std::vector<int32_t> seen;
        egre.Clear();
        for (bool ok = egre.First(); ok; ok = egre.Next()) seen.push_back(+egre.Rec<EG_RECORD>().Localizador);
        return seen;
    };
    EXPECT_EQ(walk(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(egre.Result, recordstore::kEndOfIndex);
    FailNthRead(0);
    (void)walk();
    EXPECT_EQ(ReadsSinceFailNthRead(), 4);  // first, two steps, the end
    FailNthRead(3);
    EXPECT_EQ(walk(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(egre.Result, kWriteFailed);
    EXPECT_FALSE(IsNoRecord(egre.Result));
    EXPECT_EQ(+egre.Rec<EG_RECORD>().Localizador, 2);  // the record read last stays
}

INSTANTIATE_TEST_SUITE_P(Stores, FaultEngineReadTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
