/*
 * Exercises index cursors over the ENGRUPO bookings: walking, exact and nearest-key searches,
 * reading ahead, cloning, conflicting updates and locks. A cursor works from its record buffer: a
 * test clears it, sets the key fields and searches, and a hit fills the buffer and RecNo. EGRE
 * orders bookings by locator and is unique, while EGAGFE orders them by agency and then arrival
 * and allows equal keys. The catalogue hands out one shared cursor per index, so a position left
 * by one call is where the next one starts; a test that needs a second position makes a clone.
 */
#include "frontoffice/client/dbindex.h"

#include <gmock/gmock.h>

#include <thread>

#include "frontoffice/client/catalogue.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/engrupo.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/sqliteengine.h"
#include "testkit.h"

namespace {

class TDbIndexTest : public ClientTest {
protected:
    TDbIndex& Egre() { return DbCatalog().Index("EGRE"); }
    TDbIndex& Egagfe() { return DbCatalog().Index("EGAGFE"); }

    // Leaves the shared EGRE cursor holding the booking just added, which the stale update test
    // relies on. A failed ASSERT in here ends this helper, not the calling test.
    void AddBooking(int32_t locator, int16_t agency, uint16_t arrival, const char* name)
    {
        auto& ix = Egre();
        // Empties the shared buffer, so that no field of the previous booking gets into this one.
        ix.Clear();
        auto& eg = ix.Rec<EG_RECORD>();
        eg.Localizador = locator;
        eg.Agencia = agency;
        eg.Llegada = arrival;
        ASSERT_TRUE(eg.Nombre.SetText(name));
        ASSERT_TRUE(ix.Add()) << ix.Result;
    }
    std::vector<int32_t> WalkForward(TDbIndex& ix)
    {
        std::vector<int32_t> seen;
        for (bool ok = ix.First(); ok; ok = ix.Next()) seen.push_back(+ix.Rec<EG_RECORD>().Localizador);
        return seen;
    }
};

TEST_F(TDbIndexTest, WalksTheIndexInKeyOrderBothWays)
{
    // Added out of order, so a walk in order of insertion would not pass.
    for (int32_t loc : {30, 10, 50, 20, 40}) AddBooking(loc, 1, 100, "X");
    EXPECT_EQ(WalkForward(Egre()), (std::vector<int32_t>{10, 20, 30, 40, 50}));
    EXPECT_FALSE(Egre().OK());

    std::vector<int32_t> back;
    for (bool ok = Egre().Last(); ok; ok = Egre().Prev()) back.push_back(+Egre().Rec<EG_RECORD>().Localizador);
    EXPECT_EQ(back, (std::vector<int32_t>{50, 40, 30, 20, 10}));
}

TEST_F(TDbIndexTest, FindIsExactAndAMissLeavesTheBufferAsSet)
{
    AddBooking(7, 1, 100, "García");
    AddBooking(8, 1, 100, "Núñez");
    auto& ix = Egre();
    ix.Clear();
    ix.Rec<EG_RECORD>().Localizador = 8;
    ASSERT_TRUE(ix.Find());
    EXPECT_EQ(ix.Rec<EG_RECORD>().Nombre.Text(), "Núñez");
    // AddBooking sets no Estado, so the blank was filled in on the way to the store.
    EXPECT_EQ(+ix.Rec<EG_RECORD>().Estado, ' ');
    EXPECT_NE(ix.RecNo, 0);

    ix.Clear();
    ix.Rec<EG_RECORD>().Localizador = 9;
    EXPECT_FALSE(ix.Find());
    EXPECT_EQ(+ix.Rec<EG_RECORD>().Localizador, 9);
    EXPECT_EQ(ix.RecNo, 0);
}

TEST_F(TDbIndexTest, LastOnAnEmptyIndexLeavesTheBufferZero)
{
    auto& ix = Egre();
    ix.Clear();
    ix.Rec<EG_RECORD>().Localizador = 5;
    // Unlike a missed Find, which keeps the key as set, a failed Last wipes the buffer: the 5 set
    // above must be gone.
    EXPECT_FALSE(ix.Last());
    EXPECT_EQ(+ix.Rec<EG_RECORD>().Localizador, 0);
}

TEST_F(TDbIndexTest, SearchStartsAtTheFirstKeyAtOrAfterTheBuffersKey)
{
    AddBooking(1, 1, 200, "A");
    AddBooking(2, 2, 150, "B");
    AddBooking(3, 2, 120, "C");
    auto& ix = Egagfe();
    ix.Clear();
    ix.Rec<EG_RECORD>().Agencia = 2;
    ix.Rec<EG_RECORD>().Llegada = 130;
    // Keeps the key for agency 2, arrival 130 in Key2 before the buffer's arrival goes back to 0
    // for the search. Comparison then tells where each hit lies against that bound: arrival 120
    // comes before it and gives a negative value, 150 comes after it and gives a positive one.
    ix.RecKey(ix.Key2);  // the bound a paged reader compares with
    ix.Rec<EG_RECORD>().Llegada = 0;
    ASSERT_TRUE(ix.Search());
    EXPECT_EQ(+ix.Rec<EG_RECORD>().Localizador, 3);  // agency 2, earliest arrival
    EXPECT_LT(ix.Comparison, 0);
    ASSERT_TRUE(ix.Next());
    EXPECT_EQ(+ix.Rec<EG_RECORD>().Localizador, 2);
    EXPECT_GT(ix.Comparison, 0);
    EXPECT_FALSE(ix.Next());
}

TEST_F(TDbIndexTest, RecordNumberSearchesRefindOneRecordAmongEqualKeys)
{
    for (int32_t loc : {1, 2, 3}) AddBooking(loc, 4, 300, "Igual");
    auto& ix = Egagfe();
    ix.Clear();
    ix.Rec<EG_RECORD>().Agencia = 4;
    ix.Rec<EG_RECORD>().Llegada = 300;
    ASSERT_TRUE(ix.SearchRecRef());  // record number 0: the first entry of that key
    std::vector<int32_t> recnos{ix.RecNo};
    while (ix.Next()) recnos.push_back(ix.RecNo);
    ASSERT_EQ(recnos.size(), 3u);

    // The three entries share agency 4 and arrival 300, so RecNo decides between them. The search
    // takes the key from the buffer and the number from here, and has to land on the middle entry,
    // not the first.
    ix.RecNo = recnos[1];
    ASSERT_TRUE(ix.SearchRecRef());
    EXPECT_EQ(ix.RecNo, recnos[1]);
    ix.RecNo = recnos[2] + 1;  // past the last of the key: the last entry at or before it
    ASSERT_TRUE(ix.BSearchRecRef());
    EXPECT_EQ(ix.RecNo, recnos[2]);
    recordstore::Key key{};
    // The key built from the buffer has to agree with the one the cursor holds for its current
    // entry.
    EXPECT_EQ(ix.RecKey(key), ix.Key);
}

TEST_F(TDbIndexTest, ReadAheadDeliversTheRangeBetweenTheTwoBuffersInBlocks)
{
    AddBooking(1, 1, 100, "A");
    AddBooking(2, 2, 100, "B");
    AddBooking(3, 2, 110, "C");
    AddBooking(4, 3, 100, "D");
    AddBooking(5, 2, 105, "E");
    auto& ix = Egagfe();
    ix.Clear();
    ix.Rec<EG_RECORD>().Agencia = 2;
    // Rec holds the lower end of the range, agency 2 with arrival 0, and Rec2 the upper end.
    // Arrival 0x7FFF lies above those used here, so the range takes in agency 2 and stops before
    // booking 4 of agency 3.
    ix.Rec2<EG_RECORD>().Agencia = 2;
    ix.Rec2<EG_RECORD>().Llegada = 0x7FFF;
    ix.ReadAhead = true;
    // Three bookings match, so blocks of two force a second fetch in the middle of the walk.
    // Booking 5 was added last but arrives at 105, between 100 and 110, hence the order 2, 5, 3.
    ix.BlockSize = 2;
    std::vector<int32_t> seen;
    for (bool ok = ix.Search(); ok; ok = ix.Next()) seen.push_back(+ix.Rec<EG_RECORD>().Localizador);
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 5, 3}));
    // The cursor belongs to the catalogue, not to this test, so the switch is set back.
    ix.ReadAhead = false;
}

TEST_F(TDbIndexTest, AClonedCursorWalksIndependentlyOnAWorkerThread)
{
    for (int32_t loc = 1; loc <= 20; ++loc) AddBooking(loc, 1, 100, "X");
    auto& shared = Egre();
    shared.Clear();
    shared.Rec<EG_RECORD>().Localizador = 5;
    ASSERT_TRUE(shared.Find());

    TDbIndex copy;
    shared.Clone(copy);
    EXPECT_EQ(+copy.Rec<EG_RECORD>().Localizador, 0);  // own zero-filled buffers
    std::vector<int32_t> seen;
    std::thread worker([&] {
        for (bool ok = copy.First(); ok; ok = copy.Next()) seen.push_back(+copy.Rec<EG_RECORD>().Localizador);
    });
    // Moves the shared cursor from 5 to 10 while the worker walks the clone. If the two shared a
    // position, the final check for 10 or the count of 20 would be off.
    for (int i = 0; i < 5; ++i) shared.Next();
    worker.join();
    // Ends the clone's use only after the join, when the worker no longer touches it. The join
    // also makes it sound to read seen here.
    copy.Done();
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(+shared.Rec<EG_RECORD>().Localizador, 10);
}

TEST_F(TDbIndexTest, AStaleUpdateIsRefusedWithItsMessageAndTheStoredRecordBack)
{
    AddBooking(1, 1, 100, "Original");
    TDbIndex other;
    Egre().Clone(other);
    other.Rec<EG_RECORD>().Localizador = 1;
    // Takes its copy while the name is still "Original". The update through the other cursor below
    // makes this copy stale.
    ASSERT_TRUE(other.Find());

    auto& ix = Egre();
    // Needs no Find, because AddBooking left this cursor on the record.
    ASSERT_TRUE(ix.Rec<EG_RECORD>().Nombre.SetText("Primero"));
    ASSERT_TRUE(ix.Update());

    ASSERT_TRUE(other.Rec<EG_RECORD>().Nombre.SetText("Segundo"));
    EXPECT_FALSE(other.Update());
    EXPECT_EQ(other.Result, 9017);
    // The refused update replaced the buffer with the stored record, so "Segundo" is gone and the
    // caller sees the change that won.
    EXPECT_EQ(other.Rec<EG_RECORD>().Nombre.Text(), "Primero");
    // The message, then the time of the change that won.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_THAT(Messages()[0], ::testing::MatchesRegex("Los datos han sido modificado en otro puesto\n"
                                                       "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"));
    other.Done();
}

TEST_F(TDbIndexTest, AFailedAddReportsTheCodeAndTheFile)
{
    AddBooking(1, 1, 100, "A");
    auto& ix = Egre();
    ix.Clear();
    ix.Rec<EG_RECORD>().Localizador = 1;  // EGRE is unique
    EXPECT_FALSE(ix.Add());
    ASSERT_EQ(Messages().size(), 1u);
    // The message names the data file, ENGRUPO, although the add went through the index EGRE.
    EXPECT_EQ(Messages()[0], "Error " + std::to_string(ix.Result) + " añadiendo registro ENGRUPO");
}

TEST_F(TDbIndexTest, DeleteRemovesTheRecordAtTheCursor)
{
    AddBooking(1, 1, 100, "A");
    AddBooking(2, 1, 100, "B");
    auto& ix = Egre();
    ix.Clear();
    ix.Rec<EG_RECORD>().Localizador = 1;
    ASSERT_TRUE(ix.Find());
    ASSERT_TRUE(ix.Delete());
    EXPECT_EQ(WalkForward(ix), (std::vector<int32_t>{2}));
    // Counts in the data file as well, since a walk of one index would not show a record left
    // behind without its entry.
    EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), 1);
}

TEST_F(TDbIndexTest, FindLockRecHoldsTheRecordAgainstOtherWorkstations)
{
    AddBooking(1, 1, 100, "A");
    // A second engine on the same folder plays the other workstation, because a lock counts as
    // foreign only when seen from another connection.
    auto otherWorkstation = recordstore::OpenSqlite(dir_.Path(), CatalogueSchema());
    ASSERT_EQ(otherWorkstation.code, 0) << otherWorkstation.message;

    auto& ix = Egre();
    ix.Clear();
    ix.Rec<EG_RECORD>().Localizador = 1;
    ASSERT_TRUE(ix.FindLockRec());
    auto& file = DbCatalog().File("ENGRUPO");
    EXPECT_FALSE(file.IsRecLocked(ix.RecNo));  // our own lock does not count
    EXPECT_NE(otherWorkstation.engine->IsRecordLocked("ENGRUPO", ix.RecNo), 0);
    ASSERT_TRUE(file.UnlockRecord(ix.RecNo));
    EXPECT_EQ(otherWorkstation.engine->IsRecordLocked("ENGRUPO", ix.RecNo), 0);

    ASSERT_TRUE(file.LockFile());
    // NoWait is needed: this same thread holds the lock and could not release it while waiting
    // here.
    EXPECT_NE(otherWorkstation.engine->LockFile("ENGRUPO", recordstore::LockWait::NoWait), 0);
    ASSERT_TRUE(file.UnlockFile());
    EXPECT_EQ(otherWorkstation.engine->LockFile("ENGRUPO", recordstore::LockWait::NoWait), 0);
}

}  // namespace
