#include "frontoffice/testkit/faultengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

using recordstore::Engine;
using recordstore::kWriteFailed;

class FaultEngineTest : public FrontOfficeTest {
protected:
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

}  // namespace
