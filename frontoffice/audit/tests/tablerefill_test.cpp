// The agency and supplier tables refilled from their files (as the agency form writes an entry, a
// deleted agency gone, a failure leaving the table as it was at both workstations) and the
// production statistics emptied.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "frontoffice/audit/consistency.h"
#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/tests/countingprogress.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/prodstat.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/provtab.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/helpers/agtablaentry.h"

namespace {

using ::testing::ElementsAre;

// On the embedded database and on PostgreSQL, where the second workstation is another server
// session that learns of the tables' changes from the server's notices.
class TableRefillTest : public AuditTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    TableRefillTest() : AuditTest(GetParam()) {}

    void SetUp() override
    {
        AuditTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster
        sol_ = Agency(2, "Viajes Sol - Madrid", "B11111111");
        sol_.EstadoCuenta = 1;
        sol_.PrecioModo = 1;
        sol_.Propia = 2;
        ASSERT_TRUE(sol_.Cuenta.SetRaw("43000002"));
        ASSERT_NE(Add(sol_), 0);
        StoreTableRecord("AGTABLA", AgTablaEntry(sol_));  // as the agency form writes it
        iberia_ = Agency(3, "Iberia Tours", "B33333333");
        iberia_.Dato275 = 77;
        ASSERT_NE(Add(iberia_), 0);
        AT_RECORD borrada{};
        borrada.Numero = 9;  // an agency deleted from AGENCIA
        StoreTableRecord("AGTABLA", borrada);
        PV_RECORD pv{};
        pv.Estado = ' ';
        pv.Numero = 5;
        ASSERT_TRUE(pv.Nombre.SetText("Limpiezas García"));
        ASSERT_TRUE(pv.Cif.SetRaw("B12345678901234"));
        ASSERT_TRUE(pv.Cuenta.SetRaw("4000000005"));
        AddThrough("PVNUMERO", pv);
        PT_RECORD viejo{};
        viejo.Numero = 8;
        StoreTableRecord("PROVTAB", viejo);
        SyncCatalog().WaitForNotices();
    }
    static std::vector<int32_t> Keys(TSyncTable& t)
    {
        std::vector<int32_t> out;
        for (bool ok = t.First(); ok; ok = t.Next()) out.push_back(t.CurrentKey());
        return out;
    }
    // The entry's bytes after the status and the stamp.
    template <class R> static std::vector<uint8_t> Summary(const R& r)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&r);
        return {p + kFirstFieldOffset, p + sizeof(R)};
    }
    AG_RECORD sol_{}, iberia_{};
};

TEST_P(TableRefillTest, AgencyTableRefilledAsTheAgencyFormWritesItAndSupplierTableFromProve)
{
    const std::vector<uint8_t> formEntry = Summary(TableRecord<AT_RECORD>("AGTABLA", 2));
    std::atomic<int> avisos = 0;
    SyncCatalog().Table("AGTABLA").SetOnChange2([&](int32_t) { ++avisos; });
    CountingProgress progress;
    EXPECT_EQ(RecuperarTablasAgencias(progress), 0);
    SyncCatalog().WaitForNotices();
    SyncCatalog().Table("AGTABLA").SetOnChange2({});
    EXPECT_EQ(avisos, 1);  // the callbacks held by the mass change run once, at its end
    OwnTable at("AGTABLA");
    EXPECT_THAT(Keys(*at), ElementsAre(2, 3));
    EXPECT_EQ(Summary(TableRecord<AT_RECORD>("AGTABLA", 2)), formEntry);
    EXPECT_EQ(Summary(TableRecord<AT_RECORD>("AGTABLA", 3)), Summary(AgTablaEntry(iberia_)));
    EXPECT_EQ(TableRecord<AT_RECORD>("AGTABLA", 2).Nombre.Text(), "Viajes Sol - Madrid");
    OwnTable pt("PROVTAB");
    EXPECT_THAT(Keys(*pt), ElementsAre(5));
    const PT_RECORD proveedor = TableRecord<PT_RECORD>("PROVTAB", 5);
    EXPECT_EQ(proveedor.Nombre.Text(), "Limpiezas García");
    EXPECT_EQ(proveedor.Cif.Raw(), "B123456789");
    EXPECT_EQ(proveedor.Cuenta.Raw(), "4000000005");
    EXPECT_EQ(progress.total_, 3);
    EXPECT_EQ(progress.steps_, 2);
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("AGTABLA");
    SecondWorkstation().SyncCatalog().WaitForNotices();
    EXPECT_THAT(Keys(theirs), ElementsAre(2, 3));
}

// An add failing halfway through the refill leaves AGTABLA as it was, here and at the second
// workstation, which never saw the mass change begin.
TEST_P(TableRefillTest, FailedRefillLeavesTheAgencyTableAsItWasAtEveryWorkstation)
{
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("AGTABLA");
    SecondWorkstation().SyncCatalog().WaitForNotices();
    ASSERT_THAT(Keys(theirs), ElementsAre(2, 9));
    FailNthWrite(3);  // the zap, the first add, then the second add fails
    CountingProgress progress;
    EXPECT_NE(RecuperarTablasAgencias(progress), 0);
    FailNthWrite(0);
    SyncCatalog().WaitForNotices();
    SecondWorkstation().SyncCatalog().WaitForNotices();
    OwnTable at("AGTABLA");
    EXPECT_THAT(Keys(*at), ElementsAre(2, 9));
    EXPECT_THAT(Keys(theirs), ElementsAre(2, 9));
    EXPECT_TRUE(theirs.Synchronized());
    EXPECT_EQ(+TableRecord<PT_RECORD>("PROVTAB", 8).Numero, 8);  // never reached
}

TEST_P(TableRefillTest, ProductionStatisticsEmptied)
{
    for (int32_t n : {1, 2}) {
        PS_RECORD ps{};
        ps.Estado = ' ';
        ps.Numero = n;
        AddThrough("PSNUMERO", ps);
    }
    EXPECT_EQ(VaciarProduccion(), 0);
    EXPECT_EQ(DbCatalog().File("PRODSTAT").UsedRecs(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, TableRefillTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
