// The owner-apartment links on the embedded database: the period images of an apartment, the
// link write with both owners' flags in one group after their locks, a failing write rolled back,
// and a second workstation changing the same period or holding an owner's lock meanwhile.
#include "frontoffice/apartments/propietarios.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int32_t kPropApartamento = 101;
const char* const kPropCambiado = "El propietario del periodo ha sido modificado en otro puesto; no se ha grabado";

class PropietariosTest : public FrontOfficeTest {
protected:
    explicit PropietariosTest(Store store = Store::Embedded) : FrontOfficeTest(Opener::Kit, store) {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;  // no PostgreSQL server, or a failed set-up
        for (int32_t n : {7, 8, 9}) ASSERT_NE(Add(Client(n)), 0);
    }

    static CL_RECORD PropClient(int32_t numero)
    {
        OwnCursor cl("CLNUMERO");
        cl->Clear();
        cl->Rec<CL_RECORD>().Numero = numero;
        EXPECT_TRUE(cl->Find()) << numero;
        return cl->Rec<CL_RECORD>();
    }
    static int PropFlag(int32_t numero) { return PropClient(numero).Propietario; }
    // Assigns owner to the period as the row does: from the stored image to the same with owner.
    static int PropAssign(int32_t periodo, int32_t owner, MP_RECORD* shown = nullptr)
    {
        MP_RECORD old = shown ? *shown : LeerEnlace(kPropApartamento, periodo);
        MP_RECORD rec = old;
        rec.Propietario = owner;
        const int rc = GrabarEnlace(rec, old);
        if (shown) *shown = rec;
        return rc;
    }
    // Every client's flag is 1 exactly when MPCLHD holds a link of his.
    static void PropExpectFlagsFollowLinks()
    {
        std::set<int32_t> owners;
        for (const MP_RECORD& mp : StoredInKeyOrder<MP_RECORD>("MPCLHD")) owners.insert(int32_t{mp.Propietario});
        for (const CL_RECORD& cl : StoredInKeyOrder<CL_RECORD>("CLNUMERO"))
            EXPECT_EQ(int{cl.Propietario}, owners.count(int32_t{cl.Numero}) ? 1 : 0) << "client " << +cl.Numero;
    }
    static std::vector<int32_t> PropOwnersOfPeriod(int32_t periodo)
    {
        std::vector<int32_t> out;
        for (const MP_RECORD& mp : StoredInKeyOrder<MP_RECORD>("MPHDPE"))
            if (mp.Apartamento == kPropApartamento && mp.Periodo == periodo) out.push_back(int32_t{mp.Propietario});
        return out;
    }
};

TEST_F(PropietariosTest, AssigningChangingAndRemovingAnOwnerKeepsOneRecordAndTheFlags)
{
    // Period 3 without a link: one record added, the owner flagged.
    ASSERT_EQ(PropAssign(3, 7), 0);
    auto links = StoredInKeyOrder<MP_RECORD>("MPHDPE");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(+links[0].Propietario, 7);
    EXPECT_EQ(+links[0].Apartamento, kPropApartamento);
    EXPECT_EQ(+links[0].Periodo, 3);
    EXPECT_EQ(+links[0].Alquilable, 0);
    EXPECT_NE(+links[0].Sello, 0.0);
    EXPECT_EQ(PropFlag(7), 1);

    // 7 gets a second period; giving period 3 to 8 keeps 7 flagged (period 4 is still his).
    ASSERT_EQ(PropAssign(4, 7), 0);
    ASSERT_EQ(PropAssign(3, 8), 0);
    EXPECT_THAT(PropOwnersOfPeriod(3), ElementsAre(8));
    EXPECT_EQ(PropFlag(7), 1);
    EXPECT_EQ(PropFlag(8), 1);
    PropExpectFlagsFollowLinks();

    // Period 4 to 8 as well: it was 7's last link, his flag is cleared.
    ASSERT_EQ(PropAssign(4, 8), 0);
    EXPECT_EQ(StoredInKeyOrder<MP_RECORD>("MPHDPE").size(), 2u);
    EXPECT_EQ(PropFlag(7), 0);
    PropExpectFlagsFollowLinks();

    // Owner 0 deletes: the image keeps apartment and period; the last one clears 8.
    for (int32_t periodo : {3, 4}) {
        MP_RECORD image = LeerEnlace(kPropApartamento, periodo);
        ASSERT_EQ(PropAssign(periodo, 0, &image), 0);
        EXPECT_EQ(+image.Propietario, 0);
        EXPECT_EQ(+image.Apartamento, kPropApartamento);
        EXPECT_EQ(+image.Periodo, periodo);
        EXPECT_EQ(+image.Sello, 0.0);
    }
    EXPECT_THAT(StoredInKeyOrder<MP_RECORD>("MPHDPE"), IsEmpty());
    EXPECT_EQ(PropFlag(8), 0);
    PropExpectFlagsFollowLinks();
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(PropietariosTest, TheSameOwnerWritesNothingAndAFlaggedClientIsNotRewritten)
{
    ASSERT_EQ(PropAssign(1, 7), 0);
    EngineCounts().Reset();
    ASSERT_EQ(PropAssign(1, 7), 0);  // the link as it is: updated over itself, no client written
    EXPECT_THAT(EngineCounts().Writes("CLIENTE"), IsEmpty());

    EngineCounts().Reset();
    ASSERT_EQ(PropAssign(2, 7), 0);  // 7 is flagged already
    EXPECT_THAT(EngineCounts().Writes("CLIENTE"), IsEmpty());
    EXPECT_EQ(EngineCounts().Writes("MULTIPR").size(), 1u);

    // A client number that does not exist takes a link but no flag.
    ASSERT_EQ(PropAssign(5, 44), 0);
    EXPECT_THAT(PropOwnersOfPeriod(5), ElementsAre(44));
    PropExpectFlagsFollowLinks();
}

TEST_F(PropietariosTest, ThePeriodsOfAnApartmentLeaveOutPeriodsZeroAndTwentyFive)
{
    ASSERT_NE(Add(OwnerLink(7, kPropApartamento, 0)), 0);
    ASSERT_NE(Add(OwnerLink(8, kPropApartamento, 25)), 0);
    ASSERT_NE(Add(OwnerLink(9, kPropApartamento, 24)), 0);
    ASSERT_NE(Add(OwnerLink(9, kPropApartamento + 1, 1)), 0);  // the next apartment
    TPeriodosApartamento periodos{};
    ASSERT_EQ(LeerPeriodos(kPropApartamento, periodos), 0);
    for (int p = 1; p <= kPeriodosAno; ++p) {
        SCOPED_TRACE(p);
        const MP_RECORD& image = periodos[static_cast<size_t>(p - 1)];
        EXPECT_EQ(+image.Periodo, p);
        EXPECT_EQ(+image.Apartamento, kPropApartamento);
        EXPECT_EQ(+image.Propietario, p == 24 ? 9 : 0);
    }
}

// A read of the apartment's links that fails is said, not shown as free periods.
TEST_F(PropietariosTest, ThePeriodsOfAnApartmentThatCannotBeReadAreAFailure)
{
    ASSERT_NE(Add(OwnerLink(7, kPropApartamento, 3)), 0);
    ASSERT_NE(Add(OwnerLink(9, kPropApartamento, 24)), 0);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        TPeriodosApartamento periodos{};
        FailNthRead(n);
        EXPECT_EQ(LeerPeriodos(kPropApartamento, periodos), 9020);
        FailNthRead(0);
    }
}

// The database holds one link per apartment and period.
TEST_F(PropietariosTest, ASecondLinkOfTheSamePeriodIsRefusedByTheIndex)
{
    ASSERT_NE(Add(OwnerLink(7, kPropApartamento, 6)), 0);
    EXPECT_EQ(Add(OwnerLink(8, kPropApartamento, 6)), 0);
    EXPECT_THAT(Messages(), ElementsAre("Error 9008 añadiendo registro MULTIPR"));
    EXPECT_THAT(PropOwnersOfPeriod(6), ElementsAre(7));
}

// Every write, then every read, of the operation made to fail in turn (the link read again, the
// former owner's other links, the clients): link and flags as before, the failure reported, the
// caller's link left as given; a failed search for the former owner's links no longer clears his flag.
TEST_F(PropietariosTest, AFailingWriteOrReadLeavesLinkAndFlagsAsTheyWere)
{
    struct Case {
        const char* what;
        int32_t from, to;  // owners of period 1 before and after
    };
    const Case cases[] = {{"added", 0, 7}, {"given to another", 7, 8}, {"removed", 7, 0}};
    for (const bool lectura : {false, true}) {
        if (lectura) {
            ASSERT_EQ(PropAssign(2, 7), 0);  // 7 keeps another link: his flag must stay
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (lectura ? ", read" : ", write"));
            for (int n = 1;; ++n) {
                SCOPED_TRACE(n);
                // Fresh state: period 1 owned by `from` alone.
                MP_RECORD current = LeerEnlace(kPropApartamento, 1);
                if (current.Propietario != c.from) {
                    MP_RECORD rec = current;
                    rec.Propietario = c.from;
                    ASSERT_EQ(GrabarEnlace(rec, current), 0);
                }
                const MP_RECORD before = LeerEnlace(kPropApartamento, 1);
                const int flags[] = {PropFlag(7), PropFlag(8)};
                ClearMessages();
                lectura ? FailNthRead(n) : FailNthWrite(n);
                MP_RECORD rec = before;
                rec.Propietario = c.to;
                const int rc = GrabarEnlace(rec, before);
                const int attempted = lectura ? ReadsSinceFailNthRead() : WritesSinceFailNthWrite();
                lectura ? FailNthRead(0) : FailNthWrite(0);
                if (rc == 0) {
                    ASSERT_LT(attempted, n);  // every write (read) of the operation has failed once
                    ASSERT_GT(n, 2);
                    break;
                }
                EXPECT_EQ(rc, recordstore::kWriteFailed);
                EXPECT_FALSE(Messages().empty());
                const MP_RECORD after = LeerEnlace(kPropApartamento, 1);
                EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
                MP_RECORD given = before;
                given.Propietario = c.to;
                EXPECT_EQ(std::memcmp(&rec, &given, sizeof given), 0);  // the row keeps the choice
                EXPECT_EQ(PropFlag(7), flags[0]);
                EXPECT_EQ(PropFlag(8), flags[1]);
                PropExpectFlagsFollowLinks();
            }
        }
    }
}

// The two workstations on either database: the embedded one, where a write waits for the other's
// open group, and PostgreSQL, where both groups run at once.
class PropietariosDosPuestosTest : public PropietariosTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    PropietariosDosPuestosTest() : PropietariosTest(GetParam()) {}
};

TEST_P(PropietariosDosPuestosTest, ALinkChangedAtTheSecondWorkstationAfterTheRowWasShownWritesNothing)
{
    struct Case {
        const char* what;
        int32_t shownOwner;  // the owner of period 2 when this workstation read it
        int32_t otherOwner;  // what the second workstation made of it
        int32_t mine;        // what this workstation assigns
    };
    const Case cases[] = {{"added there to an empty period", 0, 8, 7},
                          {"changed there", 9, 8, 7},
                          {"removed there", 9, 0, 7},
                          {"removed there while this one removes", 9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MP_RECORD shown = LeerEnlace(kPropApartamento, 2);
        if (shown.Propietario != c.shownOwner) { ASSERT_EQ(PropAssign(2, c.shownOwner, &shown), 0); }
        std::thread other([&, second = SecondWorkstationPtr()] {
            TWorkerConnection connection(second);
            MP_RECORD there = LeerEnlace(kPropApartamento, 2);
            MP_RECORD rec = there;
            rec.Propietario = c.otherOwner;
            EXPECT_EQ(GrabarEnlace(rec, there), 0);
        });
        other.join();
        ClearMessages();
        EngineCounts().Reset();
        const int rc = PropAssign(2, c.mine, &shown);
        EXPECT_EQ(rc, recordstore::kChanged);
        EXPECT_THAT(EngineCounts().Writes(), IsEmpty());
        EXPECT_THAT(Messages(), ElementsAre(kPropCambiado));
        EXPECT_EQ(+shown.Propietario, c.mine);  // the row keeps this workstation's choice
        const std::vector<int32_t> expected = c.otherOwner != 0 ? std::vector<int32_t>{c.otherOwner} : std::vector<int32_t>{};
        EXPECT_EQ(PropOwnersOfPeriod(2), expected);
        PropExpectFlagsFollowLinks();
        // Over the link as stored now the same change is written.
        MP_RECORD now = LeerEnlace(kPropApartamento, 2);
        EXPECT_EQ(PropAssign(2, c.mine, &now), 0);
        EXPECT_EQ(PropOwnersOfPeriod(2), c.mine != 0 ? std::vector<int32_t>{c.mine} : std::vector<int32_t>{});
        PropExpectFlagsFollowLinks();
    }
}

// The second workstation holds an owner's client lock while it changes his links: this
// workstation's write waits for it and then counts the links and reads the flag as left there.
TEST_P(PropietariosDosPuestosTest, AnOwnersLockHeldAtTheSecondWorkstationMakesTheWriteWaitAndSeeItsFlag)
{
    struct Case {
        const char* what;
        bool otherAdds;  // the second workstation adds 7's link of period 10, or deletes it
        int32_t mine;    // this workstation's owner of period 11 (7 before when 0)
    };
    const Case cases[] = {{"there 7 loses his last link, here he gets one", false, 7},
                          {"there 7 gets a link, here he loses his other one", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t p : {10, 11}) (void)PropAssign(p, 0);
        if (!c.otherAdds) {
            ASSERT_EQ(PropAssign(10, 7), 0);
        } else {
            ASSERT_EQ(PropAssign(11, 7), 0);
        }
        MP_RECORD shown11 = LeerEnlace(kPropApartamento, 11);

        std::atomic<bool> held{false};
        std::atomic<bool> released{false};
        std::thread other([&, second = SecondWorkstationPtr()] {
            TWorkerConnection connection(second);
            OwnCursor cl("CLNUMERO");
            cl->Clear();
            cl->Rec<CL_RECORD>().Numero = 7;
            const bool locked = cl->FindLockRec();
            const int32_t recno = cl->RecNo;
            held = true;
            ASSERT_TRUE(locked);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Under the lock: 7's link of period 10 added or deleted, his flag set as his links now say.
            {
                recordstore::WriteGroup group(DbEngine());
                OwnCursor hd("MPHDPE");
                hd->Clear();
                MP_RECORD& link = hd->Rec<MP_RECORD>();
                link.Apartamento = kPropApartamento;
                link.Periodo = 10;
                if (c.otherAdds) {
                    link.Estado = ' ';
                    link.Propietario = 7;
                    ASSERT_TRUE(hd->Add());
                } else {
                    ASSERT_TRUE(hd->Find());
                    ASSERT_TRUE(hd->Delete());
                }
                bool tiene = false;
                ASSERT_EQ(TieneEnlaces(7, tiene), 0);
                cl->Rec<CL_RECORD>().Propietario = tiene ? 1 : 0;
                ASSERT_TRUE(cl->Update());
                ASSERT_EQ(group.Commit(), 0);
            }
            released = true;
            ASSERT_TRUE(DbCatalog().File("CLIENTE").UnlockRecord(recno));
        });
        while (!held) std::this_thread::yield();
        EXPECT_EQ(PropAssign(11, c.mine, &shown11), 0);
        EXPECT_TRUE(released);  // the write went on only once the lock was given back
        other.join();
        EXPECT_EQ(PropFlag(7), 1);
        PropExpectFlagsFollowLinks();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, PropietariosDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
