/*
 * Checks that the lines of a received invoice and the five per-class sums kept in the invoice stay
 * in step, both through GuardarLineaFactura and BorrarLineaFactura and through the TLdScroll
 * window that edits lines. Both functions take the caller's copy of the invoice and bring its sums
 * and its stamp, Sello, up to the stored ones, so one copy can serve a series of calls. After
 * saves, failures and refusals, the tests add up the stored lines afresh and compare them with the
 * stored invoice.
 */
#include "frontoffice/billing/ldscroll.h"

#include <gmock/gmock.h>

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/billing/cajapanel.h"
#include "frontoffice/billing/detallerecibida.h"
#include "frontoffice/billing/lineasrecibidas.h"
#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/types.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The store is a constructor argument so that the two-workstation tests below can run this same
// fixture on PostgreSQL; plain tests use the embedded store.
class LdScrollTest : public CobrosTest {
protected:
    explicit LdScrollTest(Store store = Store::Embedded) : CobrosTest(Opener::Kit, store) {}
    void SetUp() override
    {
        CobrosTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster
        SetNow(Day(14, 12, 2026), Hora(9, 0));
        // One VAT row whose last day is 65535, the highest a 16-bit day can hold, so it covers the
        // dates used here. Class n takes Porcentaje[n - 1]: a line of class 2 is taxed at 10 %.
        TSyncTable& t = SyncCatalog().Table("TIVA");
        TV_RECORD& tv = t.Rec<TV_RECORD>();
        tv = TV_RECORD{};
        tv.Estado = ' ';
        tv.Numero = 1;
        tv.UltimoDia = 65535;
        tv.Porcentaje[0] = 4;
        tv.Porcentaje[1] = 10;
        tv.Porcentaje[2] = 21;
        ASSERT_EQ(t.Add(), 0);
        SyncCatalog().WaitForNotices();
    }
    // A pending received invoice of total `total`: its record number.
    int32_t Factura(int32_t total)
    {
        LC_RECORD lc{};
        lc.Proveedor = 7;
        lc.FechaFactura = Day(1, 12, 2026);
        lc.Pago = total;
        int32_t recno = 0;
        EXPECT_EQ(GrabarLibCaja(lc, recno), 0);
        return recno;
    }
    static LC_RECORD StoredLc(int32_t recno) { return Stored<LC_RECORD>("LIBCAJA", recno); }
    static LD_RECORD Linea(int32_t cantidad, int32_t precio, int32_t clase)
    {
        // The line number stays 0 here; the first save adds the line and writes its number back
        // into the record, and later saves and deletes go by that number.
        LD_RECORD l{};
        l.Cantidad = cantidad;
        l.Precio = precio;
        l.ClaseIva = clase;
        return l;
    }
    // The stored invoice's line sums equal the sums of its stored lines.
    static void ExpectSumsOfStoredLines(int32_t recno)
    {
        const LC_RECORD f = StoredLc(recno);
        // Sumas works from the stored lines and not from the totals inside f, so a total that has
        // drifted shows up under its class.
        std::array<int32_t, 5> sums{};
        ASSERT_EQ(TLineasRecibidas(f).Sumas(sums), 0);
        for (size_t c = 0; c < sums.size(); ++c) EXPECT_EQ(+f.TotalesIva[c], sums[c]) << "class " << c;
    }
    static std::vector<LD_RECORD> TLineasRecibidasDe(int32_t recno)
    {
        std::vector<LD_RECORD> lineas;
        EXPECT_EQ(TLineasRecibidas(StoredLc(recno)).Leer(lineas), 0);
        return lineas;
    }
    static std::array<int32_t, 5> Totales(const LC_RECORD& f)
    {
        // Copied element by element into plain integers, so that two sets of totals can be
        // compared with ==.
        std::array<int32_t, 5> t{};
        for (size_t c = 0; c < t.size(); ++c) t[c] = f.TotalesIva[c];
        return t;
    }
};

TEST_F(LdScrollTest, ALineMovesBetweenClassSumsAndADeleteSubtractsIt)
{
    const int32_t recno = Factura(0);
    LC_RECORD f = StoredLc(recno);
    LD_RECORD a = Linea(2, 500, 1), b = Linea(1, 300, 1);
    ASSERT_EQ(GuardarLineaFactura(f, recno, a), 0);
    ASSERT_EQ(GuardarLineaFactura(f, recno, b), 0);
    // Both lines are in class 1: 2 × 500 + 1 × 300 = 1300.
    EXPECT_EQ(Totales(f), (std::array<int32_t, 5>{0, 1300, 0, 0, 0}));
    a.ClaseIva = 3;
    a.Cantidad = 3;
    ASSERT_EQ(GuardarLineaFactura(f, recno, a), 0);
    // The changed line takes its old 1000 out of class 1, leaving 300, and puts 3 × 500 = 1500
    // into class 3.
    EXPECT_EQ(Totales(f), (std::array<int32_t, 5>{0, 300, 0, 1500, 0}));
    ASSERT_EQ(BorrarLineaFactura(f, recno, b.Linea), 0);
    EXPECT_EQ(Totales(f), (std::array<int32_t, 5>{0, 0, 0, 1500, 0}));
    EXPECT_EQ(Totales(StoredLc(recno)), Totales(f));
    EXPECT_DOUBLE_EQ(StoredLc(recno).Sello, f.Sello);  // the held copy carries the stored stamp
    EXPECT_THAT(Messages(), IsEmpty());
}

// A failed write anywhere in a line save or delete leaves line and sums as they were, and the
// held invoice able to store the next line (its stamp the stored one).
TEST_F(LdScrollTest, AfterAFailedWriteTheSumsEqualTheStoredLines)
{
    const int32_t recno = Factura(0);
    LC_RECORD f = StoredLc(recno);
    LD_RECORD first = Linea(1, 100, 2);
    ASSERT_EQ(GuardarLineaFactura(f, recno, first), 0);
    // The nth write is made to fail in an add, a class change and a delete in turn, and the
    // counter is set again before each. As all three must return an error for n up to 3, each of
    // them has at least three writes, and a failure at any of these has to undo the ones before
    // it.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        LD_RECORD nueva = Linea(2, 250, 1);
        FailNthWrite(n);
        const int added = GuardarLineaFactura(f, recno, nueva);
        // A copy is changed, so first still matches the stored line when the next round uses it.
        LD_RECORD changed = first;
        changed.ClaseIva = 3;
        FailNthWrite(n);
        const int moved = GuardarLineaFactura(f, recno, changed);
        FailNthWrite(n);
        const int deleted = BorrarLineaFactura(f, recno, first.Linea);
        // Zero switches the failures off.
        FailNthWrite(0);
        EXPECT_NE(added, 0);
        EXPECT_NE(moved, 0);
        EXPECT_NE(deleted, 0);
        ExpectSumsOfStoredLines(recno);
        EXPECT_EQ(Totales(f), Totales(StoredLc(recno)));
        ClearMessages();
    }
    LD_RECORD after = Linea(1, 50, 4);
    // f has not been read again since the failed calls; this save works only if they left its
    // stamp equal to the stored one.
    ASSERT_EQ(GuardarLineaFactura(f, recno, after), 0);
    ExpectSumsOfStoredLines(recno);
}

TEST_F(LdScrollTest, AnInvoiceNeverStoredTakesNoLines)
{
    LC_RECORD f{};
    f.Proveedor = 7;
    LD_RECORD l = Linea(1, 100, 1);
    // Record number 0 means the invoice was never stored. The call is refused before anything is
    // written, so both files stay empty.
    EXPECT_EQ(GuardarLineaFactura(f, 0, l), kFacturaSinGuardar);
    EXPECT_EQ(DbCatalog().File("LIBDET").UsedRecs(), 0);
    EXPECT_EQ(DbCatalog().File("LIBCAJA").UsedRecs(), 0);
}

TEST_F(LdScrollTest, ALineOfThreeTimesTwoToTheThirtyFirstCentsShowsWholeAndIsRefused)
{
    const int32_t recno = Factura(100);
    LC_RECORD f = StoredLc(recno);
    auto form = CreateUnique<TLdScroll>(nullptr);
    form->SetLcRecord(f, recno);
    form->Show();
    testhelp::ProcessEvents();
    ChooseCommand(*form->Popup, 2);  // "~Introducir"
    TypeField(*form->Editor->Cantidad, "6");
    TypeField(*form->Editor->Precio, "10737418,24");  // 2^30 cents
    // 6 × 2^30 = 6,442,450,944 cents, which is 3 × 2^31 and beyond the 2,147,483,647 of a signed
    // 32-bit amount. Cut to 32 bits it would turn into -2^31, so the fields are read with the
    // 64-bit GetESum.
    EXPECT_EQ(form->Editor->Importe->Text(), "64.424.509,44");
    EXPECT_EQ(form->Editor->Importe->GetESum(), int64_t{3} << 31);
    // Total less VAT must give the line amount back, which shows that the tax and the total are
    // worked out in 64 bits too.
    EXPECT_EQ(form->Editor->Total->GetESum() - form->Editor->Iva->GetESum(), int64_t{3} << 31);
    EXPECT_EQ(form->Editor->Total->Text(), TextoImporte(form->Editor->Total->GetESum()));
    testhelp::Click(*form->Editor->Aceptar);
    EXPECT_THAT(Messages(), Contains(HasSubstr("no cabe en un importe")));
    EXPECT_THAT(form->Lineas(), IsEmpty());
    ExpectSumsOfStoredLines(recno);

    // The header's sum of lines, past 32 bits, shows whole too.
    form->Header->SetDetailSum(int64_t{3} << 31);
    EXPECT_EQ(form->Header->SumaDetalles->Text(), "64.424.509,44");
    // Red because the sum differs from the invoice total of 100.
    EXPECT_EQ(form->Header->SumaDetalles->Font().Color(), clRed);
}

TEST_F(LdScrollTest, TheWindowShowsTheFirstFifteenLinesAndSumsAllOfThemInRedWhileTheyDifferFromTheTotal)
{
    // 17 lines of 100 at 10 % (class 2): 17 × 110 = 1870 gross.
    const int32_t recno = Factura(1870);
    LC_RECORD f = StoredLc(recno);
    for (int i = 0; i < 17; ++i) {
        LD_RECORD l = Linea(1, 100, 2);
        ASSERT_EQ(GuardarLineaFactura(f, recno, l), 0);
    }
    auto form = CreateUnique<TLdScroll>(nullptr);
    EXPECT_EQ(form->Caption(), "Detalle factura recibida");
    int changes = 0;
    form->OnChange = [&](TObject*) { ++changes; };
    form->SetLcRecord(f, recno);
    form->Show();
    testhelp::ProcessEvents();
    EXPECT_EQ(form->Lineas().size(), 17u);
    // The grid stops at kFilas rows, while Lineas() and the header's sum still take in all 17
    // lines.
    EXPECT_EQ(form->Grid->UsedRows(), TLdScroll::kFilas);
    EXPECT_EQ(form->Header->SumaDetalles->GetELongInt(), 1870);
    EXPECT_EQ(form->Header->SumaDetalles->Font().Color(), clBlack);

    ChooseCommand(*form->Popup, 2);  // "~Introducir": numbered after the last line
    EXPECT_EQ(+form->Editor->Linea.Linea, 18);
    TypeField(*form->Editor->Cantidad, "2");
    TypeField(*form->Editor->Precio, "5");
    // A price of 0 would make the next comparison true whatever the editor does, as 2 × 0 = 0.
    ASSERT_NE(form->Editor->Precio->GetELongInt(), 0);
    EXPECT_EQ(form->Editor->Importe->GetELongInt(), 2 * form->Editor->Precio->GetELongInt());
    ASSERT_TRUE(form->Editor->Editing());
    testhelp::Click(*form->Editor->Aceptar);
    EXPECT_EQ(form->Lineas().size(), 18u);
    EXPECT_EQ(+form->Lineas().back().Linea, 18);
    EXPECT_EQ(changes, 1);  // the sums changed the invoice
    // The eighteenth line takes the sum past the invoice total of 1870, so the header turns red.
    EXPECT_NE(form->Header->SumaDetalles->GetELongInt(), 1870);
    EXPECT_EQ(form->Header->SumaDetalles->Font().Color(), clRed);
    ExpectSumsOfStoredLines(recno);
    // The window's own copy of the invoice must have taken over the new stamp, or its next save
    // would be refused as stale.
    EXPECT_DOUBLE_EQ(form->Factura().Sello, StoredLc(recno).Sello);
}

// LdScrollTest is already a test fixture, so only WithParamInterface is added. The parameter can
// be read in the constructor, which is where the base needs to know the store.
class LdScrollDosPuestosTest : public LdScrollTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    LdScrollDosPuestosTest() : LdScrollTest(GetParam()) {}
};

// Pins that after a line save refused as changed at another workstation the line keeps what was
// typed, "Cancelar" shows the line as stored now and a save after it works (it showed the copy
// read before the change, and every later save was refused again).
TEST_P(LdScrollDosPuestosTest, CancelAfterAStaleRefusalShowsTheStoredLineAndASaveAfterItWorks)
{
    const int32_t recno = Factura(0);
    LC_RECORD f = StoredLc(recno);
    LD_RECORD linea = Linea(1, 100, 2);
    ASSERT_EQ(GuardarLineaFactura(f, recno, linea), 0);
    auto form = CreateUnique<TLdScroll>(nullptr);
    form->SetLcRecord(f, recno);
    form->Show();
    testhelp::ProcessEvents();
    ClickGridRow(*form->Grid, 1);
    ChooseCommand(*form->Popup, 1);  // "~Seleccionar"
    // Makes sure that the editor holds the line which the other workstation is about to change.
    ASSERT_EQ(+form->Editor->Linea.Linea, +linea.Linea);
    // SecondWorkstationPtr() runs in the test's own thread when the lambda is built; the
    // connection is opened inside the new one. The join puts the rival save before the typing
    // below: the store then holds 4 while the form still works from its copy with 1.
    std::thread([&, second = SecondWorkstationPtr()] {
        TWorkerConnection conn(second);
        LC_RECORD suya = StoredLc(recno);
        LD_RECORD l = linea;
        l.Cantidad = 4;
        EXPECT_EQ(GuardarLineaFactura(suya, recno, l), 0);
    }).join();
    TypeField(*form->Editor->Cantidad, "2");
    for (int vez = 0; vez < 2; ++vez) {  // a repeat before "Cancelar" is refused too
        ClearMessages();
        testhelp::Click(*form->Editor->Aceptar);
        EXPECT_THAT(Messages(), ::testing::Contains(::testing::HasSubstr("modificado en otro puesto")));
        EXPECT_TRUE(form->Editor->Editing());
        EXPECT_EQ(form->Editor->Cantidad->GetELongInt(), 2);
        EXPECT_EQ(+TLineasRecibidasDe(recno).front().Cantidad, 4);
    }
    testhelp::Click(*form->Editor->Cancelar);
    EXPECT_FALSE(form->Editor->Editing());
    EXPECT_EQ(form->Editor->Cantidad->GetELongInt(), 4);
    TypeField(*form->Editor->Cantidad, "2");
    ClearMessages();
    testhelp::Click(*form->Editor->Aceptar);
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_FALSE(form->Editor->Editing());
    // The save goes through because "Cancelar" had loaded the line with its current stamp, not
    // just its quantity.
    EXPECT_EQ(+TLineasRecibidasDe(recno).front().Cantidad, 2);
    ExpectSumsOfStoredLines(recno);
}

// Each test of the suite runs once per store, under the store's name; SetUp stops early where the
// test was skipped.
INSTANTIATE_TEST_SUITE_P(Stores, LdScrollDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });
