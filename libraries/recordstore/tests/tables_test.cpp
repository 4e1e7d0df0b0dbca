// Contract: replicated tables are stored by key, refuse records beyond their capacity and send
// their changes to every connection after commit.
#include <chrono>
#include <mutex>
#include <thread>

#include "libraries/recordstore/writegroup.h"

#include "contract.h"

namespace rstest {

namespace {

// Exercises an engine's replicated-table calls on the table HATIPO, once for each engine the
// contract is instantiated with. Records are raw bytes: a double stamp at offset 1, the int32 key
// at 9 and zero-terminated text at 13. The tests write through one connection or two, read the
// rows back in stored order, and compare the notices a subscribed Heard collected with the exact
// list expected. Heard guards its list with a mutex because notices can arrive while the test
// thread is reading it. It must be subscribed before the write whose notice is wanted.
struct Heard {
    std::mutex m;
    std::vector<std::pair<NoticeKind, int32_t>> notices;

    NoticeHandler Handler()
    {
        return [this](const Notice& n) {
            std::lock_guard lock(m);
            notices.emplace_back(n.kind, n.key);
        };
    }
    // Empties the list as it returns it, so each phase of a test sees only what arrived since the
    // previous call.
    std::vector<std::pair<NoticeKind, int32_t>> Take()
    {
        std::lock_guard lock(m);
        return std::exchange(notices, {});
    }
    // Take() once `count` notices are in: a shared database's other connections hear a change a
    // moment after the sender's call returns.
    std::vector<std::pair<NoticeKind, int32_t>> Take(size_t count)
    {
        // Gives up after about 5 s (1000 sleeps of 5 ms) and returns what has come, so a missing
        // notice shows as a failed comparison instead of a hang.
        for (int waited = 0; waited < 5000; waited += 5) {
            // The lock ends with the if statement, before the sleep; held any longer, it would
            // keep the handler from adding the awaited notices.
            if (std::lock_guard lock(m); notices.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Take();
    }
};

// Keeps the order LoadTable delivers and does not sort, so comparing the result also checks the
// key order.
std::vector<int32_t> Keys(Engine& e)
{
    std::vector<std::vector<uint8_t>> rows;
    EXPECT_EQ(e.LoadTable("HATIPO", rows), 0);
    std::vector<int32_t> keys;
    for (const auto& r : rows) {
        int32_t k;
        // Offset 9 is not aligned for an int32_t, hence the copy instead of a cast.
        std::memcpy(&k, &r[9], 4);
        keys.push_back(k);
    }
    return keys;
}

}  // namespace

TEST_P(EngineContract, ATableKeepsOneRecordPerKeyInKeyOrder)
{
    // Inserted out of order and with a negative key: a comparison as unsigned numbers would put -3
    // last instead of first.
    for (int32_t k : {5, -3, 12}) {
        auto r = Hatipo(k, "tipo");
        ASSERT_EQ(engine_->TablePut("HATIPO", r), 0);
        EXPECT_EQ(r[0], ' ');
    }
    auto replaced = Hatipo(5, "doble");
    ASSERT_EQ(engine_->TablePut("HATIPO", replaced), 0);
    EXPECT_EQ(Keys(*engine_), (std::vector<int32_t>{-3, 5, 12}));
    std::vector<std::vector<uint8_t>> rows;
    ASSERT_EQ(engine_->LoadTable("HATIPO", rows), 0);
    // Row 1 is key 5 in the order -3, 5, 12; its text shows that the second put replaced the
    // record instead of being ignored.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rows[1][13])), "doble");

    ASSERT_EQ(engine_->TableDelete("HATIPO", -3), 0);
    EXPECT_EQ(engine_->TableDelete("HATIPO", -3), kNotFound);
    EXPECT_EQ(Keys(*engine_), (std::vector<int32_t>{5, 12}));
    ASSERT_EQ(engine_->TableZap("HATIPO"), 0);
    EXPECT_TRUE(Keys(*engine_).empty());
}

TEST_P(EngineContract, A21stRecordInATableOfCapacity20IsRefused)
{
    for (int32_t k = 1; k <= 20; ++k) {
        auto r = Hatipo(k);
        ASSERT_EQ(engine_->TablePut("HATIPO", r), 0);
    }
    auto extra = Hatipo(21);
    EXPECT_EQ(engine_->TablePut("HATIPO", extra), kTableFull);
    EXPECT_NE(engine_->LastMessage().find("HATIPO"), std::string::npos);
    auto existing = Hatipo(20, "cambiado");  // replacing a record of a full table is fine
    EXPECT_EQ(engine_->TablePut("HATIPO", existing), 0);
    EXPECT_EQ(Keys(*engine_).size(), 20u);
}

TEST_P(EngineContract, EveryConnectionHearsEachCommittedChangeInOrder)
{
    auto other = Connect();
    Heard mine, theirs;
    engine_->Subscribe(mine.Handler());
    other->Subscribe(theirs.Handler());

    auto r = Hatipo(4);
    ASSERT_EQ(engine_->TablePut("HATIPO", r), 0);
    // Deleted through the other connection, so both listeners must agree on one order for changes
    // from two different senders.
    ASSERT_EQ(other->TableDelete("HATIPO", 4), 0);
    const std::vector<std::pair<NoticeKind, int32_t>> expected{{NoticeKind::Put, 4}, {NoticeKind::Delete, 4}};
    EXPECT_EQ(mine.Take(2), expected);  // the sender hears its own change too
    EXPECT_EQ(theirs.Take(2), expected);

    {
        WriteGroup group(*engine_);
        // The mass markers travel as notices of their own with key 0, so the two puts below reach
        // listeners as four notices.
        ASSERT_EQ(engine_->TableMass("HATIPO", true), 0);
        auto a = Hatipo(1), b = Hatipo(2);
        ASSERT_EQ(engine_->TablePut("HATIPO", a), 0);
        ASSERT_EQ(engine_->TablePut("HATIPO", b), 0);
        ASSERT_EQ(engine_->TableMass("HATIPO", false), 0);
        // Take() without a count does not wait; it looks at what has arrived at this moment.
        EXPECT_TRUE(theirs.Take().empty());  // nothing before the commit
        ASSERT_EQ(group.Commit(), 0);
    }
    EXPECT_EQ(theirs.Take(4),
              (std::vector<std::pair<NoticeKind, int32_t>>{
                  {NoticeKind::MassBegin, 0}, {NoticeKind::Put, 1}, {NoticeKind::Put, 2}, {NoticeKind::MassEnd, 0}}));
    {
        // This scope ends without Commit, so the destructor of WriteGroup rolls the put back.
        WriteGroup group(*engine_);
        auto c = Hatipo(3);
        ASSERT_EQ(engine_->TablePut("HATIPO", c), 0);
    }
    EXPECT_TRUE(theirs.Take().empty());  // rolled back: never happened
    EXPECT_EQ(Keys(*other), (std::vector<int32_t>{1, 2}));
}

TEST_P(EngineContract, ARefusedTableWriteSendsNoNotice)
{
    Heard heard;
    const uint64_t id = engine_->Subscribe(heard.Handler());
    for (int32_t k = 1; k <= 21; ++k) {
        auto r = Hatipo(k);
        (void)engine_->TablePut("HATIPO", r);
    }
    // No waiting is needed here because the listener is the sending connection itself. 21 puts
    // with one refused leave 20 notices.
    EXPECT_EQ(heard.Take().size(), 20u);
    engine_->Unsubscribe(id);
    ASSERT_EQ(engine_->TableZap("HATIPO"), 0);
    EXPECT_TRUE(heard.Take().empty());
}

double StampOf(std::span<const uint8_t> rec)
{
    double v;
    std::memcpy(&v, rec.data() + 1, 8);
    return v;
}

std::string TextOf(std::span<const uint8_t> rec) { return reinterpret_cast<const char*>(rec.data() + 13); }

TEST_P(EngineContract, ATableUpdateWritesOnlyOverTheStampItWasReadWith)
{
    // Pins a lost update: two workstations changing one record must not overwrite each other.
    auto other = Connect();
    auto stored = Hatipo(5, "libre");
    ASSERT_EQ(engine_->TablePut("HATIPO", stored), 0);
    // Both copies carry the stamp the put left in `stored`, as if two workstations had read the
    // same record.
    auto mine = stored, theirs = stored;
    // The counts 4 and 5 include the terminating zero. The 'e' of "libre" stays behind it in
    // `mine`, which matters because whole records are compared below.
    std::memcpy(&mine[13], "mia", 4);
    std::memcpy(&theirs[13], "suya", 5);

    ASSERT_EQ(engine_->TableUpdate("HATIPO", mine), 0) << engine_->LastMessage();
    // A successful update writes the new stamp into the caller's buffer, so that buffer can be
    // used for a further update without reloading.
    EXPECT_GT(StampOf(mine), StampOf(stored));
    EXPECT_EQ(other->TableUpdate("HATIPO", theirs), kChanged);
    EXPECT_NE(other->LastMessage().find("HATIPO"), std::string::npos);
    EXPECT_EQ(theirs, mine);  // the stored record came back, stamp included

    // The refusal replaced `theirs` with the stored record and its current stamp, which is why the
    // same call succeeds this time.
    std::memcpy(&theirs[13], "suya", 5);  // redone over the record as now stored
    ASSERT_EQ(other->TableUpdate("HATIPO", theirs), 0) << other->LastMessage();
    std::vector<std::vector<uint8_t>> rows;
    ASSERT_EQ(engine_->LoadTable("HATIPO", rows), 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(TextOf(rows[0]), "suya");
    EXPECT_EQ(StampOf(rows[0]), StampOf(theirs));
}

TEST_P(EngineContract, ATableUpdateOfANeverStoredRecordTakesOnlyAFreeKey)
{
    auto first = Hatipo(7, "primero");
    ASSERT_EQ(engine_->TableUpdate("HATIPO", first), 0) << engine_->LastMessage();  // stamp 0.0: added
    EXPECT_NE(StampOf(first), 0.0);
    // Also has stamp 0.0, but key 7 now exists: the update is refused as changed, and the buffer
    // receives the record that took the key.
    auto second = Hatipo(7, "segundo");
    EXPECT_EQ(engine_->TableUpdate("HATIPO", second), kChanged);  // the key was taken meanwhile
    EXPECT_EQ(TextOf(second), "primero");

    ASSERT_EQ(engine_->TableDelete("HATIPO", 7), 0);
    // `first` has a non-zero stamp, so it claims to come from a stored record. With that record
    // deleted it must not be added again, and the buffer stays as it was.
    auto gone = first;
    EXPECT_EQ(engine_->TableUpdate("HATIPO", gone), kNotFound);  // deleted at another workstation
    EXPECT_EQ(gone, first);
    EXPECT_TRUE(Keys(*engine_).empty());

    // Adding through TableUpdate is bound by the same capacity of 20 as TablePut.
    for (int32_t k = 1; k <= 20; ++k) {
        auto r = Hatipo(k);
        ASSERT_EQ(engine_->TableUpdate("HATIPO", r), 0);
    }
    auto extra = Hatipo(21);
    EXPECT_EQ(engine_->TableUpdate("HATIPO", extra), kTableFull);
    EXPECT_EQ(Keys(*engine_).size(), 20u);
}

TEST_P(EngineContract, ARefusedTableUpdateSendsNoNoticeAndLeavesTheGroupUsable)
{
    auto other = Connect();
    Heard heard;
    other->Subscribe(heard.Handler());
    auto r = Hatipo(3, "uno");
    ASSERT_EQ(engine_->TablePut("HATIPO", r), 0);
    // Takes the notice of the put out of the list, so the next comparison sees the update alone.
    EXPECT_EQ(heard.Take(1).size(), 1u);
    // Keeps the stamp of the put; the update on the next line moves the stored stamp on and makes
    // this copy stale.
    auto stale = r;
    ASSERT_EQ(engine_->TableUpdate("HATIPO", r), 0);
    EXPECT_EQ(heard.Take(1), (std::vector<std::pair<NoticeKind, int32_t>>{{NoticeKind::Put, 3}}));
    {
        WriteGroup group(*engine_);
        // An SQL error would abort a whole PostgreSQL transaction until rollback. The refusal must
        // therefore come back as a plain code, with the group still able to write and commit key
        // 4.
        EXPECT_EQ(engine_->TableUpdate("HATIPO", stale), kChanged);
        auto b = Hatipo(4);
        ASSERT_EQ(engine_->TableUpdate("HATIPO", b), 0) << engine_->LastMessage();
        ASSERT_EQ(group.Commit(), 0) << engine_->LastMessage();
    }
    EXPECT_EQ(heard.Take(1), (std::vector<std::pair<NoticeKind, int32_t>>{{NoticeKind::Put, 4}}));
    EXPECT_EQ(Keys(*other), (std::vector<int32_t>{3, 4}));
}

}  // namespace rstest
