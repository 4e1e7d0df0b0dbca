// The letting flags of an owner's links on the embedded database: read in MPCLHD order, the changed
// ones written together over the links found again, a write failed in turn rolling all back, and
// the second workstation deleting or changing a link meanwhile (embedded and PostgreSQL).
#include "frontoffice/apartments/alquilables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <tuple>

#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

}  // namespace

void PrintTo(const TEnlaceAlquiler& e, std::ostream* os)
{
    *os << e.Apartamento << "/" << e.Periodo << " " << +e.Alquilable << "(" << +e.Guardado << ")";
}

namespace {

// Owner 7: apartment 101 periods 1 and 2 (period 2 let), apartment 102 period 5; owner 9 the
// period 3 of 101.
class AlquilablesTest : public FrontOfficeTest {
protected:
    explicit AlquilablesTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped()) return;
        for (int32_t n : {7, 9}) {
            CL_RECORD cl = Client(n);
            cl.Propietario = 1;
            ASSERT_NE(Add(cl), 0);
        }
        for (auto [owner, apt, periodo, alquilable] :
             {std::tuple{7, 101, 1, 0}, std::tuple{7, 101, 2, 1}, std::tuple{7, 102, 5, 0}, std::tuple{9, 101, 3, 0}}) {
            MP_RECORD mp = OwnerLink(owner, apt, periodo);
            mp.Alquilable = static_cast<uint8_t>(alquilable);
            ASSERT_NE(Add(mp), 0);
        }
    }

    static std::vector<MP_RECORD> AlqLinks() { return StoredInKeyOrder<MP_RECORD>("MPHDPE"); }
    static bool AlqSame(const std::vector<MP_RECORD>& a, const std::vector<MP_RECORD>& b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(MP_RECORD)) == 0;
    }
    // The item of an apartment and period in the list.
    static TEnlaceAlquiler& AlqItem(std::vector<TEnlaceAlquiler>& v, int32_t apt, int32_t periodo)
    {
        for (TEnlaceAlquiler& e : v)
            if (e.Apartamento == apt && e.Periodo == periodo) return e;
        ADD_FAILURE() << apt << "/" << periodo;
        return v.front();
    }
    static std::vector<TEnlaceAlquiler> Leidos(int32_t propietario)
    {
        std::vector<TEnlaceAlquiler> enlaces;
        EXPECT_EQ(LeerAlquilables(propietario, enlaces), 0);
        return enlaces;
    }
};

TEST_F(AlquilablesTest, TheOwnersLinksAreReadInApartmentAndPeriodOrderWithTheirStoredFlags)
{
    EXPECT_THAT(Leidos(7), ::testing::ElementsAre(TEnlaceAlquiler{101, 1, 0, 0}, TEnlaceAlquiler{101, 2, 1, 1},
                                                  TEnlaceAlquiler{102, 5, 0, 0}));
    EXPECT_THAT(Leidos(8), IsEmpty());
    // A read that fails gives no part of the list.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        std::vector<TEnlaceAlquiler> enlaces{{1, 1, 1, 1}};
        FailNthRead(n);
        EXPECT_EQ(LeerAlquilables(7, enlaces), 9020);
        FailNthRead(0);
        EXPECT_THAT(enlaces, IsEmpty());
    }
}

// What the edited list differs in decides what is written: only byte 21 of exactly those links.
TEST_F(AlquilablesTest, OnlyTheChangedFlagsAreWrittenAndOnlyTheirByte21Changes)
{
    struct Case {
        const char* what;
        std::vector<std::tuple<int32_t, int32_t, uint8_t>> edits;  // apartment, period, edited flag
        size_t writes;
    };
    const Case cases[] = {
        {"nothing edited", {}, 0},
        {"inverted twice", {{101, 2, 1}}, 0},
        {"one flag set", {{101, 1, 1}}, 1},
        {"one flag cleared", {{101, 2, 0}}, 1},
        {"two flags", {{101, 1, 1}, {102, 5, 1}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TEnlaceAlquiler> items = Leidos(7);
        for (auto [apt, periodo, flag] : c.edits) AlqItem(items, apt, periodo).Alquilable = flag;
        const std::vector<MP_RECORD> before = AlqLinks();
        EngineCounts().Reset();
        ASSERT_EQ(GrabarAlquilables(7, items), 0);
        EXPECT_THAT(EngineCounts().Writes(), SizeIs(c.writes));
        const std::vector<MP_RECORD> after = AlqLinks();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            MP_RECORD expected = before[i];
            for (auto [apt, periodo, flag] : c.edits)
                if (expected.Apartamento == apt && expected.Periodo == periodo && expected.Propietario == 7)
                    expected.Alquilable = flag;
            if (expected.Alquilable != before[i].Alquilable) {
                EXPECT_NE(+after[i].Sello, +before[i].Sello);
                expected.Sello = after[i].Sello;
            }
            EXPECT_EQ(std::memcmp(&after[i], &expected, sizeof expected), 0) << i;
        }
        // The list now holds what is stored, the edits included.
        for (TEnlaceAlquiler& e : items) EXPECT_EQ(e.Guardado, e.Alquilable);
        std::vector<TEnlaceAlquiler> stored = Leidos(7);
        EXPECT_EQ(stored, items);
        // Back to the fixture's flags for the next case.
        for (TEnlaceAlquiler& e : stored) e.Alquilable = e.Periodo == 2 ? 1 : 0;
        ASSERT_EQ(GrabarAlquilables(7, stored), 0);
    }
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(AlquilablesTest, AnyFailedWriteRollsBackEveryFlagAndKeepsTheEditedOnes)
{
    const std::vector<MP_RECORD> before = AlqLinks();
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        std::vector<TEnlaceAlquiler> items = Leidos(7);
        AlqItem(items, 101, 1).Alquilable = 1;
        AlqItem(items, 101, 2).Alquilable = 0;
        AlqItem(items, 102, 5).Alquilable = 1;
        const std::vector<TEnlaceAlquiler> edited = items;
        ClearMessages();
        FailNthWrite(n);
        const int rc = GrabarAlquilables(7, items);
        const int attempted = WritesSinceFailNthWrite();
        FailNthWrite(0);
        if (rc == 0) {
            ASSERT_LT(attempted, n);
            ASSERT_GT(n, 3);  // each of the three updates has failed once
            break;
        }
        EXPECT_EQ(rc, recordstore::kWriteFailed);
        EXPECT_FALSE(Messages().empty());
        EXPECT_TRUE(AlqSame(AlqLinks(), before));
        EXPECT_EQ(items, edited);  // the edited flags kept, nothing taken as stored
    }
}

class AlquilablesDosPuestosTest : public AlquilablesTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    AlquilablesDosPuestosTest() : AlquilablesTest(GetParam()) {}
};

// The second workstation changes one of the owner's links after the list was read: the accept
// writes nothing (also the flags of links still there), says so, and the list keeps the edited flags.
TEST_P(AlquilablesDosPuestosTest, ALinkGoneOrChangedAtTheSecondWorkstationMakesTheAcceptWriteNothing)
{
    struct Case {
        const char* what;
        int32_t periodo;  // the link of apartment 101 changed there
        bool borrar;      // deleted there, else its flag inverted there
        int32_t owner;    // else given to this owner there (0: kept)
        const char* message;
    };
    const Case cases[] = {
        {"deleted there", 2, true, 0, "El apartamento 101 del periodo 2 ya no es del propietario; no se ha grabado nada"},
        {"given to another owner there", 2, false, 9,
         "El apartamento 101 del periodo 2 ya no es del propietario; no se ha grabado nada"},
        {"its flag changed there", 2, false, 0, "Los datos han sido modificado en otro puesto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TEnlaceAlquiler> items = Leidos(7);
        // 101/1 comes before the changed link in the list: its update is written, then undone.
        AlqItem(items, 101, 1).Alquilable = 1;
        AlqItem(items, 101, 2).Alquilable = 0;
        const std::vector<TEnlaceAlquiler> edited = items;
        std::thread other([&, second = SecondWorkstationPtr()] {
            TWorkerConnection connection(second);
            OwnCursor hd("MPHDPE");
            hd->Clear();
            hd->Rec<MP_RECORD>().Apartamento = 101;
            hd->Rec<MP_RECORD>().Periodo = c.periodo;
            ASSERT_TRUE(hd->Find());
            if (c.borrar) {
                EXPECT_TRUE(hd->Delete());
            } else {
                if (c.owner != 0) hd->Rec<MP_RECORD>().Propietario = c.owner;
                else hd->Rec<MP_RECORD>().Alquilable = hd->Rec<MP_RECORD>().Alquilable ? 0 : 1;
                EXPECT_TRUE(hd->Update());
            }
        });
        other.join();
        const std::vector<MP_RECORD> there = AlqLinks();
        ClearMessages();
        const int rc = GrabarAlquilables(7, items);
        EXPECT_EQ(rc, recordstore::kChanged);
        EXPECT_TRUE(AlqSame(AlqLinks(), there));
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().front().substr(0, std::strlen(c.message)), c.message);
        EXPECT_EQ(items, edited);

        // The fixture's links again for the next case.
        std::thread undo([second = SecondWorkstationPtr()] {
            TWorkerConnection connection(second);
            OwnCursor hd("MPHDPE");
            hd->Clear();
            hd->Rec<MP_RECORD>().Apartamento = 101;
            hd->Rec<MP_RECORD>().Periodo = 2;
            if (hd->Find()) { ASSERT_TRUE(hd->Delete()); }
            MP_RECORD mp = OwnerLink(7, 101, 2);
            mp.Alquilable = 1;
            hd->Rec<MP_RECORD>() = mp;
            ASSERT_TRUE(hd->Add());
        });
        undo.join();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, AlquilablesDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
