/*
 * Checks how TUpdateCupos keeps three files in step: the contract, its entries by level, and one
 * record for each night with the rooms and bookings of up to four levels. A contract edit is a
 * single SetCgRecord call; entry edits are SetRelease calls followed by SaveDias, which writes the
 * nights. The tests make the edit, then read the files back through indexes of their own and
 * compare levels or raw bytes. Further tests count the writes, make them fail one by one, or let a
 * second workstation change or lock records in between.
 */
#include "frontoffice/booking/updatecupos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frontoffice/booking/updatemsg.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/keyhold.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/tapplication.h"

namespace {

using ::testing::HasSubstr;

const uint16_t kDesde = Day(1, 3, 2027);  // first night of the contracts
// Both ends of a contract count as nights, so the default period runs from kDesde to kDesde + 9, 1
// to 10 March 2027.
constexpr int kNoches = 10;

// The rooms of one type in an entry. Types count from 1 and the record arrays from 0, so type 1 is
// stored at index 0.
struct Rooms {
    int tipo;  // room type 1..10
    int16_t n;
};

class TUpdateCuposTest : public FrontOfficeTest {
public:  // the cases' lambdas reach them through a reference to the fixture
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        // Message boxes are answered with OK at once and their text is kept, so a test can check
        // what was shown or that nothing was.
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        // The hook captures `this`, so it is taken off before the fixture goes away.
        Application->OnMessageBox = nullptr;
        FrontOfficeTest::TearDown();
    }

    static CG_RECORD Contract(int16_t agencia, uint16_t desde = kDesde, uint16_t hasta = kDesde + kNoches - 1)
    {
        CG_RECORD cg{};
        cg.Agencia = agencia;
        cg.Desde = desde;
        cg.Hasta = hasta;
        return cg;
    }
    // The entry of `cg` at `nivel`; without rooms it is the empty entry the window prepares.
    static CP_RECORD Entry(const CG_RECORD& cg, int nivel, int16_t dias = 0, std::vector<Rooms> rooms = {})
    {
        // The record starts zeroed, so types not listed have 0 rooms: {{1, 3}, {2, 1}} sets
        // Habitaciones[0] to 3 and Habitaciones[1] to 1.
        CP_RECORD cp{};
        cp.Agencia = cg.Agencia;
        cp.Desde = cg.Desde;
        cp.Hasta = cg.Hasta;
        cp.Nivel = static_cast<int16_t>(nivel);
        cp.Dias = dias;
        for (const Rooms& r : rooms) cp.Habitaciones[r.tipo - 1] = r.n;
        return cp;
    }

    // A new contract with its entries (release days and rooms of level 1, 2 …), written as the
    // window writes them: the contract, then one rewrite object for the entries.
    CG_RECORD NewContract(const CG_RECORD& cg, const std::vector<std::pair<int16_t, std::vector<Rooms>>>& entries)
    {
        TUpdateCupos contrato;
        // An empty old record means a new contract. The checks are EXPECT because ASSERT returns
        // without a value and cannot be used in a function that returns one.
        EXPECT_EQ(contrato.SetCgRecord(CG_RECORD{}, cg), 0);
        TUpdateCupos u;
        for (size_t i = 0; i < entries.size(); ++i) {
            const int nivel = static_cast<int>(i) + 1;
            // The old side is the empty entry of the same level, and the new side has the days and
            // rooms. One object collects the entries, and SaveDias is called once after the last
            // of them.
            EXPECT_EQ(u.SetRelease(Entry(cg, nivel), Entry(cg, nivel, entries[i].first, entries[i].second)), 0);
        }
        EXPECT_EQ(u.SaveDias(), 0);
        return StoredContract(cg.Agencia);
    }

    template <typename R> std::vector<R> All(const char* index, int16_t agencia)
    {
        TDbIndex ix;
        // The walk uses a clone, so the position of the catalog's shared index is left alone. It
        // goes through the whole index and picks out the agency, giving the records in index
        // order, which the ElementsAre checks depend on.
        DbCatalog().Index(index).Clone(ix);
        std::vector<R> out;
        ix.Clear();
        for (bool ok = ix.First(); ok; ok = ix.Next())
            if (ix.Rec<R>().Agencia == agencia) out.push_back(ix.Rec<R>());
        ix.Done();
        return out;
    }
    std::vector<CQ_RECORD> Nights(int16_t agencia) { return All<CQ_RECORD>("CQAGFE", agencia); }
    std::vector<CP_RECORD> Entries(int16_t agencia) { return All<CP_RECORD>("CPAGFE", agencia); }
    CG_RECORD StoredContract(int16_t agencia)
    {
        const auto all = All<CG_RECORD>("CGAGFE", agencia);
        // An agency with no contract gives an empty record, recognised by Agencia 0; with several
        // contracts it is the last one in the index.
        return all.empty() ? CG_RECORD{} : all.back();
    }
    CP_RECORD StoredEntry(int16_t agencia, int nivel)
    {
        for (const CP_RECORD& cp : Entries(agencia))
            if (cp.Nivel == nivel) return cp;
        return CP_RECORD{};
    }
    CQ_RECORD Night(int16_t agencia, uint16_t noche)
    {
        for (const CQ_RECORD& cq : Nights(agencia))
            if (cq.Noche == noche) return cq;
        return CQ_RECORD{};
    }

    // Rooms a booking saved on the night holds on a level, as the booking save counts them.
    void Reserve(int16_t agencia, uint16_t noche, int nivel, int tipo, int16_t n, TDbCatalog& cursors)
    {
        // The booking is written straight to the night record, without TUpdateCupos. The catalog
        // is a parameter so that the same change can be made from the second workstation.
        TDbIndex& cq = cursors.Index("CQAGFE");
        cq.Clear();
        cq.Rec<CQ_RECORD>().Agencia = agencia;
        cq.Rec<CQ_RECORD>().Noche = noche;
        ASSERT_TRUE(cq.Find()) << ShowDate(noche);
        // Find has loaded the stored night, so Update changes this one counter and writes the
        // other fields back as read.
        cq.Rec<CQ_RECORD>().Niveles[nivel - 1].Reservadas[tipo - 1] += n;
        ASSERT_TRUE(cq.Update());
    }
    void Reserve(int16_t agencia, uint16_t noche, int nivel, int tipo, int16_t n)
    {
        Reserve(agencia, noche, nivel, tipo, n, DbCatalog());
    }

    // Everything the three files hold, byte for byte.
    std::string Snapshot(int16_t agencia)
    {
        // Contract, entries and nights are joined in a fixed order, so two equal strings mean that
        // no byte and no number of records has changed.
        std::string s;
        auto add = [&s](const auto& rec) { s.append(reinterpret_cast<const char*>(&rec), sizeof rec); };
        add(StoredContract(agencia));
        for (const CP_RECORD& cp : Entries(agencia)) add(cp);
        for (const CQ_RECORD& cq : Nights(agencia)) add(cq);
        return s;
    }

    std::vector<std::string> boxes_;
};

// Release date and rooms of type `tipo` on each level of a night (0 for an empty level).
struct Nivel {
    int16_t dias;  // release days before the night; -1 for an empty level
    int16_t cupo;
    int16_t reservadas;
};
// Compares the four levels of the night, so those beyond `niveles` must be empty. The stored
// release is a date, the night minus its days: 30 days before 5 March 2027 is 3 February. With -1
// the date must be 0 but bookings are still compared, so {-1, 0, 2} describes two bookings left
// without a level.
void ExpectLevels(const CQ_RECORD& n, int tipo, const std::vector<Nivel>& niveles)
{
    SCOPED_TRACE("noche " + ShowDate(n.Noche));
    for (int k = 0; k < 4; ++k) {
        const CqNivel& l = n.Niveles[k];
        const Nivel want = k < static_cast<int>(niveles.size()) ? niveles[k] : Nivel{-1, 0, 0};
        // The unary + passes a promoted copy, so the macro binds no reference to the record field
        // itself.
        EXPECT_EQ(+l.Liberacion, want.dias < 0 ? 0 : DateSum(n.Noche, -want.dias)) << "nivel " << k + 1;
        EXPECT_EQ(+l.Cupo[tipo - 1], want.cupo) << "nivel " << k + 1;
        EXPECT_EQ(+l.Reservadas[tipo - 1], want.reservadas) << "nivel " << k + 1;
    }
}

// Gives the release days of the entries, or their level numbers when `dias` is false, in the order
// of the list.
std::vector<int16_t> Levels(const std::vector<CP_RECORD>& entries, bool dias)
{
    std::vector<int16_t> out;
    for (const CP_RECORD& cp : entries) out.push_back(static_cast<int16_t>(dias ? +cp.Dias : +cp.Nivel));
    return out;
}

// The edge cases of the rewrite, each on an agency of its own.
TEST_F(TUpdateCuposTest, EntriesAndNightsFollowEveryKindOfEdit)
{
    const uint16_t x = kDesde + 4;  // the night that carries bookings
    // One edit and the check of what it left in the files. Both get the fixture and the agency
    // number, so no case sees the records of another.
    struct Case {
        const char* name;
        std::function<void(TUpdateCuposTest&, int16_t)> edit;
        std::function<void(TUpdateCuposTest&, int16_t)> check;
    };
    const Case cases[] = {
        {"a 7-day entry beside a 30-day one becomes level 2",
         [](TUpdateCuposTest& t, int16_t ag) {
             const CG_RECORD cg = t.NewContract(Contract(ag), {{30, {{1, 5}}}});
             TUpdateCupos u;
             // 7 days is less than 30, so the new entry keeps the level it was given.
             ASSERT_EQ(u.SetRelease(Entry(cg, 2), Entry(cg, 2, 7, {{1, 3}})), 0);
             ASSERT_EQ(u.SaveDias(), 0);
             EXPECT_EQ(+u.GetRelease(2).Dias, 7);
         },
         [](TUpdateCuposTest& t, int16_t ag) {
             EXPECT_THAT(Levels(t.Entries(ag), true), ::testing::ElementsAre(30, 7));
             ASSERT_EQ(t.Nights(ag).size(), size_t{kNoches});
             for (const CQ_RECORD& n : t.Nights(ag)) ExpectLevels(n, 1, {{30, 5, 0}, {7, 3, 0}});
         }},
        {"more release days become level 1 and the levels move up with their bookings",
         [x](TUpdateCuposTest& t, int16_t ag) {
             const CG_RECORD cg = t.NewContract(Contract(ag), {{30, {{1, 5}}}, {7, {{1, 3}}}});
             t.Reserve(ag, x, 1, 1, 2);
             t.Reserve(ag, x, 2, 1, 1);
             TUpdateCupos u;
             // The entry is handed over as level 3 but ends as level 1, because levels run from
             // most release days to fewest: 60, 30, 7. The old levels 1 and 2 become 2 and 3.
             ASSERT_EQ(u.SetRelease(Entry(cg, 3), Entry(cg, 3, 60, {{1, 4}})), 0);
             ASSERT_EQ(u.SaveDias(), 0);
             EXPECT_EQ(+u.GetRelease(1).Dias, 60);
             EXPECT_EQ(+u.GetRelease(3).Dias, 7);
         },
         [x](TUpdateCuposTest& t, int16_t ag) {
             EXPECT_THAT(Levels(t.Entries(ag), true), ::testing::ElementsAre(60, 30, 7));
             EXPECT_THAT(Levels(t.Entries(ag), false), ::testing::ElementsAre(1, 2, 3));
             // The two bookings of the 30-day level and the one of the 7-day level must travel
             // with their levels; staying at their old positions they would count against the
             // wrong allotment.
             ExpectLevels(t.Night(ag, x), 1, {{60, 4, 0}, {30, 5, 2}, {7, 3, 1}});
             ExpectLevels(t.Night(ag, kDesde), 1, {{60, 4, 0}, {30, 5, 0}, {7, 3, 0}});
         }},
        {"an entry set to no rooms leaves every night and the higher levels move down",
         [x](TUpdateCuposTest& t, int16_t ag) {
             const CG_RECORD cg = t.NewContract(Contract(ag), {{30, {{1, 5}}}, {7, {{1, 3}}}});
             t.Reserve(ag, x, 1, 1, 2);  // dropped with its level until the recalculation
             t.Reserve(ag, x, 2, 1, 1);
             TUpdateCupos u;
             // The new entry still has its 30 days; having no rooms is enough to remove it.
             ASSERT_EQ(u.SetRelease(t.StoredEntry(ag, 1), Entry(cg, 1, 30)), 0);
             ASSERT_EQ(u.SaveDias(), 0);
         },
         [x](TUpdateCuposTest& t, int16_t ag) {
             EXPECT_THAT(Levels(t.Entries(ag), true), ::testing::ElementsAre(7));
             EXPECT_THAT(Levels(t.Entries(ag), false), ::testing::ElementsAre(1));
             // The 7-day level arrives with its 3 rooms and its own booking, and the 2 bookings of
             // the removed level are not added to it.
             ExpectLevels(t.Night(ag, x), 1, {{7, 3, 1}});
             ExpectLevels(t.Night(ag, kDesde), 1, {{7, 3, 0}});
         }},
        {"removing the only entry deletes the nights left without levels and bookings",
         [](TUpdateCuposTest& t, int16_t ag) {
             t.NewContract(Contract(ag), {{30, {{1, 5}}}});
             TUpdateCupos u;
             ASSERT_EQ(u.SetRelease(t.StoredEntry(ag, 1), CP_RECORD{}), 0);  // as the window deletes one
             ASSERT_EQ(u.SaveDias(), 0);
         },
         [](TUpdateCuposTest& t, int16_t ag) {
             EXPECT_TRUE(t.Entries(ag).empty());
             EXPECT_TRUE(t.Nights(ag).empty());
             // Removing the last entry leaves the contract itself stored, with its period
             // unchanged.
             EXPECT_EQ(+t.StoredContract(ag).Hasta, kDesde + kNoches - 1);
         }},
        {"one object writes the nights, then removes an entry from them, as the window's save does",
         [](TUpdateCuposTest& t, int16_t ag) {
             const CG_RECORD cg = t.NewContract(Contract(ag), {{30, {{1, 5}}}, {7, {{1, 3}}}});
             TUpdateCupos u;
             ASSERT_EQ(u.SetRelease(t.StoredEntry(ag, 1), Entry(cg, 1, 30, {{1, 4}})), 0);
             ASSERT_EQ(u.SaveDias(), 0);
             // The second edit takes its old record from the object and not from the file, and the
             // same object can be saved twice.
             ASSERT_EQ(u.SetRelease(u.GetRelease(2), CP_RECORD{}), 0);  // over the nights as written
             ASSERT_EQ(u.SaveDias(), 0);
         },
         [](TUpdateCuposTest& t, int16_t ag) {
             EXPECT_THAT(Levels(t.Entries(ag), true), ::testing::ElementsAre(30));
             for (const CQ_RECORD& n : t.Nights(ag)) ExpectLevels(n, 1, {{30, 4, 0}});
         }},
        {"fewer rooms than are booked keep the bookings",
         [x](TUpdateCuposTest& t, int16_t ag) {
             const CG_RECORD cg = t.NewContract(Contract(ag), {{30, {{1, 5}}}});
             t.Reserve(ag, x, 1, 1, 4);
             TUpdateCupos u;
             // The allotment drops to 2 while 4 rooms are booked. The count of 4 must stay as it
             // is, not be cut down to the new allotment.
             ASSERT_EQ(u.SetRelease(t.StoredEntry(ag, 1), Entry(cg, 1, 30, {{1, 2}})), 0);
             ASSERT_EQ(u.SaveDias(), 0);
         },
         [x](TUpdateCuposTest& t, int16_t ag) {
             ExpectLevels(t.Night(ag, x), 1, {{30, 2, 4}});
             ExpectLevels(t.Night(ag, kDesde), 1, {{30, 2, 0}});
         }},
        {"a deleted contract keeps the nights with bookings, without levels",
         [x](TUpdateCuposTest& t, int16_t ag) {
             const CG_RECORD cg = t.NewContract(Contract(ag), {{30, {{1, 5}}}, {7, {{1, 3}, {2, 1}}}});
             // The bookings differ in both level and type: two of type 1 on level 2 and one of
             // type 2 on level 1. This shows that gathering them on the first level keeps the
             // types apart.
             t.Reserve(ag, x, 2, 1, 2);
             t.Reserve(ag, x, 1, 2, 1);
             TUpdateCupos u;
             ASSERT_EQ(u.SetCgRecord(cg, CG_RECORD{}), 0);
         },
         [x](TUpdateCuposTest& t, int16_t ag) {
             EXPECT_EQ(+t.StoredContract(ag).Agencia, 0);
             EXPECT_TRUE(t.Entries(ag).empty());
             // Nine of the ten nights had no bookings and are deleted; the night x is the one
             // left.
             ASSERT_EQ(t.Nights(ag).size(), 1u);
             const CQ_RECORD n = t.Nights(ag)[0];
             EXPECT_EQ(+n.Noche, x);
             ExpectLevels(n, 1, {{-1, 0, 2}});  // the bookings, gathered on the first level
             ExpectLevels(n, 2, {{-1, 0, 1}});
         }},
        {"equal release days keep their level order",
         [](TUpdateCuposTest& t, int16_t ag) {
             const CG_RECORD cg = t.NewContract(Contract(ag), {{20, {{1, 1}}}});
             TUpdateCupos u;
             // Both entries have 20 days, so the days cannot order them; the one with 1 room must
             // stay ahead of the one with 2.
             ASSERT_EQ(u.SetRelease(Entry(cg, 2), Entry(cg, 2, 20, {{1, 2}})), 0);
             ASSERT_EQ(u.SaveDias(), 0);
         },
         [](TUpdateCuposTest& t, int16_t ag) {
             EXPECT_EQ(+t.StoredEntry(ag, 1).Habitaciones[0], 1);
             EXPECT_EQ(+t.StoredEntry(ag, 2).Habitaciones[0], 2);
             for (const CQ_RECORD& n : t.Nights(ag)) ExpectLevels(n, 1, {{20, 1, 0}, {20, 2, 0}});
         }},
        {"a shortened contract takes its levels off the nights outside the new period",
         [](TUpdateCuposTest& t, int16_t ag) {
             const CG_RECORD cg = t.NewContract(Contract(ag), {{30, {{1, 5}}}, {7, {{1, 3}}}});
             t.Reserve(ag, kDesde + kNoches - 1, 2, 1, 1);  // a booking on a night the contract loses
             TUpdateCupos u;
             // The last night moves from kDesde + 9 to kDesde + 6, so three nights fall outside.
             // Two of them are deleted and the booked one stays.
             ASSERT_EQ(u.SetCgRecord(cg, Contract(ag, kDesde, kDesde + kNoches - 4)), 0);
         },
         [](TUpdateCuposTest& t, int16_t ag) {
             EXPECT_EQ(+t.StoredContract(ag).Hasta, kDesde + kNoches - 4);
             for (const CP_RECORD& cp : t.Entries(ag)) EXPECT_EQ(+cp.Hasta, kDesde + kNoches - 4);
             EXPECT_THAT(Levels(t.Entries(ag), true), ::testing::ElementsAre(30, 7));
             const auto nights = t.Nights(ag);
             // Seven nights still in the period plus the booked one outside it make 8, which is
             // kNoches - 2.
             ASSERT_EQ(nights.size(), size_t{kNoches - 2});
             for (int d = 0; d < kNoches - 3; ++d) ExpectLevels(nights[d], 1, {{30, 5, 0}, {7, 3, 0}});
             EXPECT_EQ(+nights.back().Noche, kDesde + kNoches - 1);
             // The booking was made on level 2 and is found on level 1, as with a deleted
             // contract.
             ExpectLevels(nights.back(), 1, {{-1, 0, 1}});
         }},
        {"a stretched contract sets its levels on the new nights",
         [](TUpdateCuposTest& t, int16_t ag) {
             const CG_RECORD cg = t.NewContract(Contract(ag), {{30, {{1, 5}}}, {7, {{1, 3}}}});
             TUpdateCupos u;
             // Two nights are added at each end, so 10 become 14; the new ones must get both
             // levels although no entry was edited.
             ASSERT_EQ(u.SetCgRecord(cg, Contract(ag, kDesde - 2, kDesde + kNoches + 1)), 0);
         },
         [](TUpdateCuposTest& t, int16_t ag) {
             const auto nights = t.Nights(ag);
             ASSERT_EQ(nights.size(), size_t{kNoches + 4});
             EXPECT_EQ(+nights.front().Noche, kDesde - 2);
             for (const CQ_RECORD& n : nights) ExpectLevels(n, 1, {{30, 5, 0}, {7, 3, 0}});
             EXPECT_THAT(Levels(t.Entries(ag), true), ::testing::ElementsAre(30, 7));
         }},
    };
    int16_t agencia = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Agencies start at 1, because 0 is what an empty record holds.
        ++agencia;
        // A failed ASSERT inside a lambda leaves just that lambda, so the check still runs after
        // an edit that stopped early.
        c.edit(*this, agencia);
        c.check(*this, agencia);
    }
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(Messages().empty());
}

// A contract of 200 nights with four entries: one read of the nights for all four entries, and no
// night written twice (counted where the record store is reached).
TEST_F(TUpdateCuposTest, TwoHundredNightsAreReadOnceAndEachWrittenAtMostOnce)
{
    const CG_RECORD cg = NewContract(Contract(1, kDesde, kDesde + 199), {});
    CountingEngine& counts = EngineCounts();
    // Expects one seek in the night index and `writes` writes to the night file. Putting the
    // record numbers in a set drops repeats, so equal sizes mean that no record was written twice.
    // It has to run before Nights is called, since that walks the same index and would be counted
    // too.
    auto expectOneReadAndOneWriteEach = [&](size_t writes) {
        EXPECT_EQ(counts.ReadsOf("CQAGFE").seeks, 1);
        const auto w = counts.Writes("CUPODET");
        EXPECT_EQ(w.size(), writes);
        std::set<int32_t> recnos;
        for (const CountingEngine::Write& one : w) recnos.insert(one.recno);
        EXPECT_EQ(recnos.size(), w.size());
    };

    counts.Reset();
    {
        TUpdateCupos u;
        // Given out of order on purpose: levels 1 to 4 get 7, 60, 14 and 30 days with 1, 2, 3 and
        // 4 rooms. Sorted by days, the rooms read 2, 4, 3, 1.
        const int16_t dias[] = {7, 60, 14, 30};
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(u.SetRelease(Entry(cg, i + 1), Entry(cg, i + 1, dias[i], {{1, static_cast<int16_t>(i + 1)}})), 0);
        ASSERT_EQ(u.SaveDias(), 0);
    }
    expectOneReadAndOneWriteEach(200);
    ASSERT_EQ(Nights(1).size(), 200u);
    for (const CQ_RECORD& n : Nights(1)) ExpectLevels(n, 1, {{60, 2, 0}, {30, 4, 0}, {14, 3, 0}, {7, 1, 0}});

    counts.Reset();  // moved 10 nights later: 10 nights go, 10 come, the others stay as they are
    {
        TUpdateCupos u;
        ASSERT_EQ(u.SetCgRecord(StoredContract(1), Contract(1, kDesde + 10, kDesde + 209)), 0);
    }
    // The period goes from nights 0 to 199 to nights 10 to 209: 10 deletions and 10 additions make
    // 20 writes, and the 190 nights in common are not touched.
    expectOneReadAndOneWriteEach(20);
    ASSERT_EQ(Nights(1).size(), 200u);
    EXPECT_EQ(+Nights(1).front().Noche, kDesde + 10);

    counts.Reset();  // deleted: four levels leave every night, each night deleted once
    {
        TUpdateCupos u;
        ASSERT_EQ(u.SetCgRecord(StoredContract(1), CG_RECORD{}), 0);
    }
    expectOneReadAndOneWriteEach(200);
    EXPECT_TRUE(Nights(1).empty());
    EXPECT_TRUE(Entries(1).empty());
}

// Regression: the writes were not checked and not grouped, so a lost write left the contract, its
// entries and its nights disagreeing. Every write in turn fails here.
TEST_F(TUpdateCuposTest, AWriteThatFailsLeavesTheThreeFilesAsTheyWere)
{
    const CG_RECORD cg = NewContract(Contract(1), {{30, {{1, 5}}}, {7, {{1, 3}}}});
    // The booked night lies beyond the shortened period of the first case, so that case has to
    // keep a night as well as delete others.
    Reserve(1, kDesde + 8, 2, 1, 1);
    struct Case {
        const char* name;
        std::function<int(TUpdateCupos&)> edit;
    };
    const Case cases[] = {
        {"contract shortened",
         [&](TUpdateCupos& u) { return u.SetCgRecord(StoredContract(1), Contract(1, kDesde, kDesde + 5)); }},
        {"entry added",
         [&](TUpdateCupos& u) {
             if (int rc = u.SetRelease(Entry(cg, 3), Entry(cg, 3, 60, {{1, 2}})); rc != 0) return rc;
             return u.SaveDias();
         }},
        {"entry removed",
         [&](TUpdateCupos& u) {
             if (int rc = u.SetRelease(StoredEntry(1, 1), CP_RECORD{}); rc != 0) return rc;
             return u.SaveDias();
         }},
        {"contract deleted", [&](TUpdateCupos& u) { return u.SetCgRecord(StoredContract(1), CG_RECORD{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Snapshot(1);
        int n = 1;
        // Round n makes the nth write fail. An edit of 12 writes would fail in rounds 1 to 12 and
        // go through in round 13, where the failure is not reached and the loop ends.
        for (;; ++n) {
            SCOPED_TRACE("falla la escritura " + std::to_string(n));
            FailNthWrite(n);
            int rc = 0;
            {
                // The object is gone before the files are compared, so the snapshot shows what is
                // left after its destructor too.
                TUpdateCupos u;
                rc = c.edit(u);
                // The wait window must be closed whether the edit failed or went through.
                EXPECT_EQ(u.Msg(), nullptr);
            }
            const int writes = WritesSinceFailNthWrite();
            FailNthWrite(0);
            if (writes < n) {  // no write failed: the edit went through
                EXPECT_EQ(rc, 0);
                break;
            }
            EXPECT_NE(rc, 0);
            EXPECT_EQ(Snapshot(1), before);
            EXPECT_FALSE(Messages().empty());
            // Emptied so that the next round has to produce a message of its own.
            ClearMessages();
            // Stops the loop if an edit never gets through.
            ASSERT_LT(n, 100);
        }
        // Ending at round 3 or later means the edit makes at least two writes, so there was a
        // write to undo when a later one failed.
        EXPECT_GT(n, 2);
        EXPECT_NE(Snapshot(1), before);
        // Put the contract back as it was for the next case.
        TUpdateCupos quitar;
        // Skipped after the case that deletes the contract itself.
        if (StoredContract(1).Agencia != 0) { ASSERT_EQ(quitar.SetCgRecord(StoredContract(1), CG_RECORD{}), 0); }
        // Deleting the contract keeps nights with bookings, so they are removed here one by one;
        // otherwise the next case would start with old bookings. Nights returns a copy, so
        // deleting does not disturb the loop.
        for (const CQ_RECORD& night : Nights(1)) {
            TDbIndex& cq = DbCatalog().Index("CQAGFE");
            cq.Clear();
            cq.Rec<CQ_RECORD>() = night;
            ASSERT_TRUE(cq.Find());
            ASSERT_TRUE(cq.Delete());
        }
        NewContract(Contract(1), {{30, {{1, 5}}}, {7, {{1, 3}}}});
        Reserve(1, kDesde + 8, 2, 1, 1);
    }
}

// Regression: a night a booking changed meanwhile was silently left unwritten; now the whole edit
// fails with the stale-record message and nothing of it is kept.
TEST_F(TUpdateCuposTest, ANightChangedAtAnotherWorkstationMakesTheEditFailCleanly)
{
    const CG_RECORD cg = NewContract(Contract(1), {{30, {{1, 5}}}});
    TUpdateCupos u;
    // The nights are loaded before the other workstation saves its booking, so the object holds an
    // outdated copy of one of them.
    ASSERT_EQ(u.LoadDias(1, cg.Desde, cg.Hasta), 0);
    Reserve(1, kDesde + 3, 1, 1, 2, SecondWorkstation().DbCatalog());  // a booking saved elsewhere
    const std::string before = Snapshot(1);

    // Passes because the entry has not changed elsewhere; the outdated night comes to light in
    // SaveDias, which must also undo the entry.
    EXPECT_EQ(u.SetRelease(StoredEntry(1, 1), Entry(cg, 1, 30, {{1, 3}})), 0);
    EXPECT_EQ(u.SaveDias(), recordstore::kChanged);

    EXPECT_EQ(Snapshot(1), before);
    // The booking from the other workstation survives, and the entry keeps its 5 rooms instead of
    // the 3 asked for.
    EXPECT_EQ(+Night(1, kDesde + 3).Niveles[0].Reservadas[0], 2);
    EXPECT_EQ(+StoredEntry(1, 1).Habitaciones[0], 5);
    ASSERT_FALSE(Messages().empty());
    EXPECT_THAT(Messages().back(), HasSubstr("Los datos han sido modificado en otro puesto"));
    EXPECT_EQ(u.Msg(), nullptr);
    EXPECT_EQ(u.SaveDias(), recordstore::kChanged);  // the object stays failed: the user starts again

    TUpdateCupos again;  // the user tries again and it goes through
    // A new object reads the nights afresh, so the result has both changes: 3 rooms from this edit
    // and 2 bookings from the other workstation.
    ASSERT_EQ(again.SetRelease(StoredEntry(1, 1), Entry(cg, 1, 30, {{1, 3}})), 0);
    ASSERT_EQ(again.SaveDias(), 0);
    ExpectLevels(Night(1, kDesde + 3), 1, {{30, 3, 2}});
}

// A level new in this window that another workstation added meanwhile is refused as changed
// there, never written over.
TEST_F(TUpdateCuposTest, ALevelAddedAtAnotherWorkstationMeanwhileIsNotWrittenOver)
{
    const CG_RECORD cg = NewContract(Contract(1), {{30, {{1, 5}}}});
    TDbIndex& suyo = SecondWorkstation().DbCatalog().Index("CPAGFE");
    suyo.Clear();
    suyo.Rec<CP_RECORD>() = Entry(cg, 2, 7, {{1, 3}});
    ASSERT_TRUE(suyo.Add());
    const std::string before = Snapshot(1);

    TUpdateCupos u;
    // Here SetRelease itself refuses, before SaveDias: level 2 was expected to be empty and is
    // already stored with 7 days.
    EXPECT_EQ(u.SetRelease(Entry(cg, 2), Entry(cg, 2, 10, {{1, 4}})), recordstore::kChanged);
    EXPECT_EQ(Snapshot(1), before);
    EXPECT_EQ(+StoredEntry(1, 2).Dias, 7);
    ASSERT_FALSE(Messages().empty());
    EXPECT_THAT(Messages().back(), HasSubstr("Los datos han sido modificado en otro puesto"));
}

// The rewrite added a night with no lock: a booking saved on the agency's allotment at another
// workstation at the same moment could add the same night, and the night had two records.
TEST_F(TUpdateCuposTest, ARewriteAddsANightOnlyUnderItsKeyLock)
{
    // Declared outside the block because `hold` has to be released before the checks below, which
    // still need the time.
    std::chrono::steady_clock::duration waited{};
    {
        // The second workstation holds the key of the contract's second night for 400 ms. That
        // night does not exist yet, so the lock is on its key and not on a record.
        const KeyHold hold(SecondWorkstationPtr(), {TKeyLock::Cupo(1, kDesde + 1)}, std::chrono::milliseconds(400));
        ASSERT_TRUE(hold.Held());
        const auto start = std::chrono::steady_clock::now();
        NewContract(Contract(1), {{30, {{1, 5}}}});
        waited = std::chrono::steady_clock::now() - start;
    }
    // The clock starts after the lock is taken, so the wait measured can be somewhat under 400 ms;
    // 300 leaves room for that.
    EXPECT_GE(waited, std::chrono::milliseconds(300));  // until the other workstation let the night go
    ExpectLevels(Night(1, kDesde + 1), 1, {{30, 5, 0}});
    // Ten nights in total shows that the wait did not end in a duplicate or a missing night.
    EXPECT_EQ(Nights(1).size(), static_cast<size_t>(kNoches));
}

// Regression: a night list loaded for other nights ended the program; now the rewrite shows both
// dates, writes nothing and returns its error.
TEST_F(TUpdateCuposTest, ANightListOfOtherNightsIsRefusedBeforeAnythingIsWritten)
{
    const CG_RECORD cg = NewContract(Contract(1), {{30, {{1, 5}}}});
    const std::string before = Snapshot(1);
    TUpdateCupos u;
    // The loaded list is one day late, kDesde + 1 to kDesde + 10, but also has 10 nights. Its
    // length matches the contract, so just the dates can give it away.
    ASSERT_EQ(u.LoadDias(1, kDesde + 1, kDesde + kNoches), 0);
    ASSERT_EQ(u.NightCount(), size_t{kNoches});
    // Reset after the set-up, so that the writes of NewContract are not counted against the
    // refused edit.
    EngineCounts().Reset();

    EXPECT_EQ(u.SetRelease(Entry(cg, 2), Entry(cg, 2, 7, {{1, 3}})), kErrorFechasCupos);

    // The first date is that of the loaded list and the second that of the contract.
    EXPECT_THAT(boxes_,
                ::testing::ElementsAre("Error de fechas en actualizar cupos " + ShowDate(kDesde + 1) + " " + ShowDate(kDesde)));
    EXPECT_TRUE(EngineCounts().Writes().empty());
    EXPECT_EQ(Snapshot(1), before);
    // The error stays with the object, so going on to SaveDias after a refused SetRelease still
    // writes nothing.
    EXPECT_EQ(u.SaveDias(), kErrorFechasCupos);
    EXPECT_EQ(Snapshot(1), before);
}

TEST_F(TUpdateCuposTest, TheWaitWindowShowsFromTheFirstRewriteToTheNightsWritten)
{
    const CG_RECORD cg = NewContract(Contract(1), {});
    TUpdateCupos u;
    EXPECT_EQ(u.Msg(), nullptr);
    // The window is made by the first SetRelease, not by the constructor, and the object keeps it
    // until SaveDias has finished.
    ASSERT_EQ(u.SetRelease(Entry(cg, 1), Entry(cg, 1, 30, {{1, 5}})), 0);
    ASSERT_NE(u.Msg(), nullptr);
    EXPECT_TRUE(u.Msg()->Showing());
    EXPECT_EQ(u.Msg()->Caption(), "Aviso");
    ASSERT_EQ(u.SaveDias(), 0);
    EXPECT_EQ(u.Msg(), nullptr);
}

}  // namespace
