// The ledger-account tasks on the audit fixture: accounts brought to the configured digits in the
// master data and the accounting tables, and accounts made of a prefix and the agency's or
// company's number.
#include "frontoffice/audit/accountrepair.h"

#include <gtest/gtest.h>

#include <string>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/tests/countingprogress.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/tarjeta.h"

namespace {

// The first four characters are kept and the length is corrected right after them. "1234567890" to
// 8 digits drops "56"; "1234567" gains one zero before "567"; "430000057" to 5 drops "0005" and
// leaves "43007". Accounts of four characters or fewer come back as they are, the empty one
// included.
TEST(AjustarDigitosRule, FifthPositionGainsZerosOrLosesCharacters)
{
    struct Case {
        const char* cuenta;
        int digits;
        const char* expected;
    };
    constexpr Case kCases[] = {
        {"1234567890", 8, "12347890"},
        {"1234567", 8, "12340567"},
        {"12345678", 8, "12345678"},
        {"123", 8, "123"},
        {"1234", 8, "1234"},
        {"", 8, ""},
        {"12345678", 10, "1234005678"},
        {"430000057", 5, "43007"},
    };
    for (const Case& c : kCases) EXPECT_EQ(AjustarDigitos(c.cuenta, c.digits), c.expected) << c.cuenta << " " << c.digits;
    // Zeros fill the gap between prefix and number: "430" and "57" make five characters, so 8
    // digits need three zeros. "430" with 12345 already has eight characters and is not cut to 6.
    EXPECT_EQ(CuentaConPrefijo("430", 57, 8), "43000057");
    EXPECT_EQ(CuentaConPrefijo("430", 12345, 6), "43012345");
}

// The helpers store accounts in the master files through cursors and in the tables through the
// sync catalog, then read them back by number after a task has run. An ASSERT that fails inside a
// void helper leaves only that helper, so the test itself goes on with the failure recorded.
class AccountRepairTest : public AuditTest {
protected:
    // Writes record 1 each time, so a test can call it again to try another configuration on the
    // same data. Prefixes left out are stored empty.
    void Contaux(int32_t digits, const char* agencias = "", const char* empresas = "")
    {
        CX_RECORD cx{};
        cx.Numero = 1;
        cx.DigitosCuenta = digits;
        ASSERT_TRUE(cx.PrefijoAgencias.SetRaw(agencias));
        ASSERT_TRUE(cx.PrefijoEmpresas.SetRaw(empresas));
        StoreTableRecord("CONTAUX", cx);
    }
    // An agency in AGENCIA and AGTABLA with the same ledger account.
    void AddCuentaAgencia(int16_t numero, const char* cuenta, const char* segunda = "")
    {
        AG_RECORD ag = Agency(numero);
        ASSERT_TRUE(ag.Cuenta.SetRaw(cuenta));
        ASSERT_TRUE(ag.CuentaPrepago.SetRaw(segunda));
        ASSERT_TRUE(ag.CuentaComision.SetRaw(segunda));
        // This Add must give a nonzero value, unlike the Add of a table in StoreTableRecord, where
        // 0 means success.
        ASSERT_NE(Add(ag), 0);
        AT_RECORD at{};
        at.Numero = numero;
        ASSERT_TRUE(at.Cuenta.SetRaw(cuenta));
        StoreTableRecord("AGTABLA", at);
    }
    static void AddCuentaEmpresa(int32_t numero, const char* cuenta)
    {
        EM_RECORD em{};
        em.Estado = ' ';
        em.Numero = numero;
        ASSERT_TRUE(em.Cuenta.SetRaw(cuenta));
        AddThrough("EMNUMERO", em);
    }
    // A number that is not found gives a blank record, whose account reads as "". CuentaEmpresa
    // answers "?" instead, which no expected account equals.
    static AG_RECORD Agencia(int16_t numero)
    {
        OwnCursor ag("AGNUMERO");
        ag->Clear();
        ag->Rec<AG_RECORD>().Numero = numero;
        return ag->Find() ? ag->Rec<AG_RECORD>() : AG_RECORD{};
    }
    static std::string CuentaEmpresa(int32_t numero)
    {
        OwnCursor em("EMNUMERO");
        em->Clear();
        em->Rec<EM_RECORD>().Numero = numero;
        return em->Find() ? em->Rec<EM_RECORD>().Cuenta.Raw() : "?";
    }
    // Read from the table and not from AGENCIA, so a test can tell whether both copies of the
    // account were changed. The tests call WaitForNotices before reading.
    static std::string CuentaTabla(int16_t numero) { return TableRecord<AT_RECORD>("AGTABLA", numero).Cuenta.Raw(); }
    static std::string CuentaConta(int32_t numero, int plaza)
    {
        return TableRecord<CO_RECORD>("CONTA", numero).Plazas[plaza].CuentaPropia.Raw();
    }

    // One account of ten characters in every file and table task 21 walks.
    void EveryAccountFile()
    {
        // The digits of the house agency's account all differ, so the result shows which
        // characters were dropped. Its second account has seven characters and must grow, to
        // "43000001", in the same run that shortens the others.
        AddCuentaAgencia(kHotel, "1234567890", "4300001");
        AddCuentaAgencia(2, "4300000002");
        AddCuentaAgencia(3, "");
        AddCuentaEmpresa(1, "4400000001");
        PV_RECORD pv{};
        pv.Estado = ' ';
        pv.Numero = 1;
        ASSERT_TRUE(pv.Cuenta.SetRaw("4000000001"));
        AddThrough("PVNUMERO", pv);
        // Two records are needed to tell a CONTA written whole from one left half adjusted. The
        // second place has a code but no account, which must stay empty.
        for (int32_t n = 1; n <= 2; ++n) {
            CO_RECORD co{};
            co.Numero = n;
            co.Plazas[0].Codigo = 200;
            ASSERT_TRUE(co.Plazas[0].CuentaPropia.SetRaw("7000000001"));
            co.Plazas[1].Codigo = 201;
            StoreTableRecord("CONTA", co);
        }
        CC_RECORD cc{};
        cc.Numero = 1;
        ASSERT_TRUE(cc.Cuenta.SetRaw("5700000001"));
        StoreTableRecord("CCONT", cc);
        TC_RECORD tc{};
        tc.Numero = 1;
        ASSERT_TRUE(tc.Cuenta.SetRaw("5720000001"));
        StoreTableRecord("TARJETA", tc);
        BaRecord ba{};
        ba.Numero = 1;
        ASSERT_TRUE(ba.Cuenta.SetRaw("5730000001"));
        StoreTableRecord("BANCOS", ba);
        GU_RECORD gu{};
        gu.Numero = 1;
        ASSERT_TRUE(gu.Cuenta.SetRaw("6000000001"));
        StoreTableRecord("GCUENTAS", gu);
    }
};

// With 8 digits every stored account loses its 5th and 6th characters (the house agency too, an
// empty one stays empty); with 4 or 11 nothing changes.
TEST_F(AccountRepairTest, DigitsReachEveryFileAndTableOnlyWithinFiveToTen)
{
    EveryAccountFile();
    // The lengths outside the range go first, while the accounts still have ten characters; after
    // the run with 8 there would be no original left to compare. Zero steps show that the task
    // ended before walking any record.
    for (int digits : {4, 11}) {
        Contaux(digits);
        CountingProgress progress;
        ASSERT_EQ(AjustarDigitosCuentas(progress), 0);
        SyncCatalog().WaitForNotices();
        EXPECT_EQ(Agencia(2).Cuenta.Raw(), "4300000002") << digits;
        EXPECT_EQ(CuentaConta(1, 0), "7000000001") << digits;
        EXPECT_EQ(progress.steps_, 0);
    }
    Contaux(8);
    CountingProgress progress;
    ASSERT_EQ(AjustarDigitosCuentas(progress), 0);
    SyncCatalog().WaitForNotices();
    // The fixture stores three agencies, one company and one supplier, which makes the five.
    EXPECT_EQ(progress.total_, 5);
    EXPECT_EQ(progress.steps_, 5);
    const AG_RECORD hotel = Agencia(kHotel);
    EXPECT_EQ(hotel.Cuenta.Raw(), "12347890");
    EXPECT_EQ(hotel.CuentaPrepago.Raw(), "43000001");
    EXPECT_EQ(hotel.CuentaComision.Raw(), "43000001");
    EXPECT_EQ(Agencia(2).Cuenta.Raw(), "43000002");
    EXPECT_EQ(Agencia(3).Cuenta.Raw(), "");
    EXPECT_EQ(CuentaTabla(2), "43000002");
    EXPECT_EQ(CuentaTabla(3), "");
    EXPECT_EQ(CuentaEmpresa(1), "44000001");
    OwnCursor pv("PVNUMERO");
    pv->Clear();
    pv->Rec<PV_RECORD>().Numero = 1;
    ASSERT_TRUE(pv->Find());
    EXPECT_EQ(pv->Rec<PV_RECORD>().Cuenta.Raw(), "40000001");
    for (int32_t n = 1; n <= 2; ++n) {
        EXPECT_EQ(CuentaConta(n, 0), "70000001");
        EXPECT_EQ(CuentaConta(n, 1), "");
    }
    EXPECT_EQ(TableRecord<CC_RECORD>("CCONT", 1).Cuenta.Raw(), "57000001");
    EXPECT_EQ(TableRecord<TC_RECORD>("TARJETA", 1).Cuenta.Raw(), "57200001");
    EXPECT_EQ(TableRecord<BaRecord>("BANCOS", 1).Cuenta.Raw(), "57300001");
    EXPECT_EQ(TableRecord<GU_RECORD>("GCUENTAS", 1).Cuenta.Raw(), "60000001");
    // The tables changed by the task must also end up synchronized, besides holding the right
    // accounts.
    for (const char* t : {"CONTA", "AGTABLA", "CCONT", "TARJETA", "BANCOS", "GCUENTAS"})
        EXPECT_TRUE(SyncCatalog().Table(t).Synchronized()) << t;
}

// A failure at any write stops the task; CONTA is sent in one group, so it is never left half
// adjusted, and nothing after a failed CONTA changes.
TEST_F(AccountRepairTest, DigitsFailureLeavesContaWholeAndStops)
{
    EveryAccountFile();
    Contaux(8);
    bool contaFailed = false;
    // Each round makes a later write fail, until a run needs fewer than n writes and returns 0.
    // The data is not restored between rounds, so each run starts from what the one before left.
    // The limit of 100 keeps a task that never succeeds from looping for ever.
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE(n);
        FailNthWrite(n);
        CountingProgress progress;
        const int rc = AjustarDigitosCuentas(progress);
        // Disarmed before anything is read back, so that the injected failure belongs to the task
        // alone.
        FailNthWrite(0);
        SyncCatalog().WaitForNotices();
        if (rc == 0) break;
        const std::string first = CuentaConta(1, 0), second = CuentaConta(2, 0);
        EXPECT_EQ(first, second);
        // CONTA still has its old accounts, so the run stopped at its group or earlier, and
        // AGTABLA and GCUENTAS, which come later, must be untouched. An adjusted company shows
        // that the run got past that write first.
        if (first == "7000000001") {
            contaFailed = contaFailed || CuentaEmpresa(1) == "44000001";
            EXPECT_EQ(CuentaTabla(2), "4300000002");
            EXPECT_EQ(TableRecord<GU_RECORD>("GCUENTAS", 1).Cuenta.Raw(), "6000000001");
        }
        EXPECT_TRUE(SyncCatalog().Table("CONTA").Synchronized());
    }
    // Without this the loop could pass even if no run had stopped between the company's write and
    // the end of CONTA's. The checks after it show that a repeated run completes what the failed
    // ones left undone.
    EXPECT_TRUE(contaFailed);
    EXPECT_EQ(CuentaConta(2, 0), "70000001");
    EXPECT_EQ(TableRecord<GU_RECORD>("GCUENTAS", 1).Cuenta.Raw(), "60000001");
}

// Prefix "430" with 8 digits: agency 57 gets "43000057" (AGTABLA's copy too), a five-digit agency
// with 6 digits keeps all eight characters, the house agency keeps its account; 5 digits or an empty
// prefix change nothing.
TEST_F(AccountRepairTest, PrefixAccountsForAgenciesAndCompanies)
{
    AddCuentaAgencia(kHotel, "9999");
    AddCuentaAgencia(57, "");
    AddCuentaAgencia(12345, "4300012345");
    AddCuentaEmpresa(3, "1");
    struct Case {
        const char* name;
        int digits;
        const char* agencias;
        const char* empresas;
        const char* agencia57;
        const char* agencia12345;
        const char* empresa3;
    };
    // The order matters, because each case starts from the accounts the previous one left. The
    // first two must change nothing, the third changes only the company, and the last rebuilds
    // accounts from prefix and number: company 3 goes from "44000003" to "440003".
    constexpr Case kCases[] = {
        {"cinco digitos", 5, "430", "44", "", "4300012345", "1"},
        {"sin prefijos", 8, "", "", "", "4300012345", "1"},
        {"solo empresas", 8, "", "44", "", "4300012345", "44000003"},
        {"ocho digitos", 8, "430", "44", "43000057", "43012345", "44000003"},
        {"seis digitos", 6, "430", "44", "430057", "43012345", "440003"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Contaux(c.digits, c.agencias, c.empresas);
        CountingProgress progress;
        ASSERT_EQ(AdjudicarCuentas(progress), 0);
        SyncCatalog().WaitForNotices();
        EXPECT_EQ(Agencia(57).Cuenta.Raw(), c.agencia57);
        EXPECT_EQ(CuentaTabla(57), c.agencia57);
        EXPECT_EQ(Agencia(12345).Cuenta.Raw(), c.agencia12345);
        EXPECT_EQ(CuentaTabla(12345), c.agencia12345);
        EXPECT_EQ(CuentaEmpresa(3), c.empresa3);
        // Checked in every case, since the house agency must keep "9999" in both places even when
        // the agencies' prefix is set.
        EXPECT_EQ(Agencia(kHotel).Cuenta.Raw(), "9999");
        EXPECT_EQ(CuentaTabla(kHotel), "9999");
    }
    // Nothing differs any more: no write.
    FailNthWrite(1);
    // The configuration of the last case is still in force and its accounts are already in place.
    // With the first write set to fail, a needless rewrite would show both in the result and in
    // the write count.
    CountingProgress progress;
    EXPECT_EQ(AdjudicarCuentas(progress), 0);
    EXPECT_EQ(WritesSinceFailNthWrite(), 0);
    FailNthWrite(0);
}

}  // namespace
