/*
 * Drives TCajaFactForm as a user would and compares what it stores in LIBCAJA. The fixture stores
 * two VAT rate rows and supplier 7 and creates one form; a test then adds invoices with Factura,
 * loads one with Open, types, clicks, and reads the record back with StoredLc. Message boxes
 * collect in boxes_ and OnChange calls are counted in changes_. The last suite runs on both stores
 * and saves from a second workstation while the form holds its older copy.
 */
#include "frontoffice/billing/cajafactform.h"

#include <gmock/gmock.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/masterdata/identbox.h"
#include "frontoffice/masterdata/identpv.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CajaFactFormTest : public CobrosTest {
protected:
    // The enum is written with its class name because the Store function below hides it inside
    // this class.
    explicit CajaFactFormTest(FrontOfficeTest::Store store = FrontOfficeTest::Store::Embedded) : CobrosTest(Opener::Kit, store) {}
    // Rates: classes 1..4 at 4, 10, 21, 7 % up to 30/11/2026, then 5, 10, 21, 0 % (class 4 no
    // longer offered at the business date 14/12/2026).
    void SetUp() override
    {
        CobrosTest::SetUp();
        // A skip in the base set-up returns from that function alone, so this one has to stop by
        // itself before it uses a store.
        if (IsSkipped()) return;  // no PostgreSQL cluster
        SetNow(Day(14, 12, 2026), Hora(9, 0));
        Store<TV_RECORD>("TIVA", [](TV_RECORD& tv) {
            tv.Numero = 1;
            tv.UltimoDia = Day(30, 11, 2026);
            tv.Porcentaje[0] = 4;
            tv.Porcentaje[1] = 10;
            tv.Porcentaje[2] = 21;
            tv.Porcentaje[3] = 7;
        });
        Store<TV_RECORD>("TIVA", [](TV_RECORD& tv) {
            tv.Numero = 2;
            // The largest uint16_t value, so this row covers all dates after the first row's last
            // day.
            tv.UltimoDia = 65535;
            tv.Porcentaje[0] = 5;
            tv.Porcentaje[1] = 10;
            // Porcentaje[3] keeps the 0 that Store gave it, which is what withdraws class 4 in
            // December.
            tv.Porcentaje[2] = 21;
        });
        Store<DT_RECORD>("DETDIA", [](DT_RECORD& dt) {
            dt.Numero = 1;
            dt.Fecha = Day(14, 12, 2026);
        });
        SyncCatalog().WaitForNotices();
        TDbIndex& ix = DbCatalog().Index("PVNUMERO");
        ix.Clear();
        ix.Rec<PV_RECORD>().Estado = ' ';
        ix.Rec<PV_RECORD>().Numero = 7;
        ix.Rec<PV_RECORD>().Nombre.SetTextCut("Lavanderia");
        ASSERT_TRUE(ix.Add());
        // Answers each box at once, so no test blocks on one. The handler captures the fixture, so
        // TearDown has to remove it.
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return 1;
        };
        form_ = CreateUnique<TCajaFactForm>(nullptr);
        form_->OnChange = [this](TObject*) { ++changes_; };
    }
    void TearDown() override
    {
        // The form goes first, while the box handler and the base fixture it may still use are in
        // place.
        form_.reset();
        Application->OnMessageBox = nullptr;
        CobrosTest::TearDown();
    }
    template <class R, class Fill> static void Store(const char* table, Fill fill)
    {
        TSyncTable& t = SyncCatalog().Table(table);
        R& r = t.Rec<R>();
        // The table's record buffer is filled in place, so it is emptied first. Otherwise the
        // second TIVA row could keep the 7 that the first one left in Porcentaje[3].
        r = R{};
        r.Estado = ' ';
        fill(r);
        ASSERT_EQ(t.Add(), 0) << table;
    }
    // A pending invoice of supplier 7 dated `fecha` with the bases per class: its record number.
    int32_t Factura(uint16_t fecha, std::array<int32_t, 5> bases, const char* concepto = "")
    {
        // Each invoice moves the clock one step on, so two invoices of one test do not share a
        // creation time.
        SetNow(Day(14, 12, 2026), ++creacion_);
        LC_RECORD lc{};
        lc.Proveedor = 7;
        lc.FechaFactura = fecha;
        // Index 0 is the base without VAT; class c from 1 to 4 takes its rate from Porcentaje[c -
        // 1].
        for (size_t c = 0; c < 5; ++c) lc.Bases[c] = bases[c];
        lc.Concepto.SetTextCut(concepto);
        int32_t recno = 0;
        // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void.
        EXPECT_EQ(GrabarLibCaja(lc, recno), 0);
        return recno;
    }
    void Open(int32_t recno)
    {
        // The form takes the record and its number separately, so both must come from the same
        // invoice. Calling Open again on a form already shown loads another one, as the total test
        // does in its loop.
        form_->SetLcRecord(Stored<LC_RECORD>("LIBCAJA", recno));
        form_->RecNo = recno;
        Shown();
    }
    void Shown()
    {
        form_->Show();
        testhelp::ProcessEvents();
    }
    static LC_RECORD StoredLc(int32_t recno) { return Stored<LC_RECORD>("LIBCAJA", recno); }

    std::unique_ptr<TCajaFactForm> form_;
    std::vector<std::string> boxes_;
    int changes_ = 0;
    int32_t creacion_ = Hora(9, 0);
};

TEST_F(CajaFactFormTest, TheTotalAddsEachClassVatAtTheInvoiceDateRoundedHalfAwayFromZero)
{
    struct Case {
        std::array<int32_t, 5> bases;
        uint16_t fecha;
        int32_t total;
    };
    // Halves are chosen to tell rounding rules apart: 2.5 and 10.5 would give 2 and 10 if rounded
    // to even, and -2.5 would give -2 if rounded up.
    const Case cases[] = {
        {{100, 50, 0, 0, 0}, Day(10, 12, 2026), 100 + 50 + 3},  // 5 % of 50 = 2.5 → 3
        {{0, -50, 0, 0, 0}, Day(10, 12, 2026), -50 - 3},        // -2.5 → -3
        {{0, 0, 0, 50, 0}, Day(10, 12, 2026), 50 + 11},         // 21 % of 50 = 10.5 → 11
        {{0, 50, 0, 0, 0}, Day(10, 11, 2026), 50 + 2},          // the old 4 %: 2
        // Class 4 is not offered today but its stored base counts at the invoice date's 7 %.
        {{0, 0, 0, 0, 1000}, Day(10, 11, 2026), 1070},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const int32_t recno = Factura(c.fecha, c.bases);
        Open(recno);
        // Factura passes a Pago of 0, so the total has to come from the form; the edited concept
        // gives Accept something to save.
        TypeField(*form_->Concepto, "x");
        testhelp::Click(*form_->Bar->AcceptButton());
        // The unary plus makes a plain value, so the macro does not bind a reference to the
        // record's own field.
        EXPECT_EQ(+StoredLc(recno).Pago, c.total);
    }
    // The invoice now loaded is dated in November, when class 4 had its 7 %, and the class is
    // still not offered: the offer follows the business date, the total the invoice date.
    EXPECT_FALSE(form_->Ofrecida(4));
    EXPECT_FALSE(form_->Bases[4]->Visible());
    EXPECT_THAT(boxes_, IsEmpty());
}

TEST_F(CajaFactFormTest, ATotalPastThirtyTwoBitsShowsWholeAndItsSaveIsRefused)
{
    const int32_t recno = Factura(Day(10, 12, 2026), {std::numeric_limits<int32_t>::max(), 0, 0, 0, 0});
    Open(recno);
    // 21.474.836,40 at 21 % (the ten characters the base takes): 4.509.715,64 of VAT.
    TypeField(*form_->Bases[3], "21474836,4");
    EXPECT_EQ(form_->Importe->Text(), "47.459.388,51");
    TypeField(*form_->Concepto, "x");
    testhelp::Click(*form_->Bar->AcceptButton());
    // Takes boxes and logged messages together, so the refusal may come by either way but has to
    // be said exactly once.
    std::vector<std::string> dichos = boxes_;
    for (const std::string& m : Messages()) dichos.push_back(m);
    EXPECT_THAT(dichos, ElementsAre("El importe de la factura: 47.459.388,51 no cabe en un importe (máximo ±21.474.836,47)"));
    EXPECT_EQ(+StoredLc(recno).Bases[3], 0);  // nothing stored
}

TEST_F(CajaFactFormTest, ChangingOnlyTheDateShowsTheOldRatesUntilSaved)
{
    const int32_t recno = Factura(Day(10, 11, 2026), {0, 1000, 0, 0, 0});  // 4 % then, 5 % now
    Open(recno);
    TypeField(*form_->FechaFactura, ShowDate(Day(10, 12, 2026)));
    TypeField(*form_->Bases[1], form_->Bases[1]->Caption());  // the base typed again and left
    // 1000 plus the 4 % of the stored date, although the field already shows December; the save
    // below applies 5 % and gives 1050.
    EXPECT_EQ(form_->Importe->GetELongInt(), 1040);
    testhelp::Click(*form_->Bar->AcceptButton());
    EXPECT_EQ(+StoredLc(recno).Pago, 1050);
    EXPECT_EQ(form_->Importe->GetELongInt(), 1050);
    // One save raises OnChange once; the typing before it raises none.
    EXPECT_EQ(changes_, 1);
}

TEST_F(CajaFactFormTest, ASupplierIsRequiredAndANewInvoiceNeverTouchesAnotherOfTheSameDate)
{
    const int32_t otra = Factura(Day(10, 12, 2026), {100, 0, 0, 0, 0}, "Otra");
    const LC_RECORD antes = StoredLc(otra);
    // An empty record together with the number of Otra: a save that trusted RecNo would overwrite
    // that invoice instead of adding one.
    form_->SetLcRecord(LC_RECORD{});
    form_->RecNo = otra;  // the opener's selected row
    Shown();
    EXPECT_FALSE(form_->DetalleButton->Enabled());  // never stored: no lines yet
    TypeField(*form_->FechaFactura, ShowDate(Day(10, 12, 2026)));
    TypeField(*form_->Concepto, "Nueva");
    testhelp::Click(*form_->Bar->AcceptButton());
    EXPECT_THAT(boxes_, ElementsAre("Proveedor obligatorio"));
    EXPECT_EQ(DbCatalog().File("LIBCAJA").UsedRecs(), 1);
    // The refusal leaves the form in editing, so the next lines complete the same invoice and do
    // not retype its date and concept.
    EXPECT_TRUE(form_->Bar->Editing());

    TypeField(*form_->Proveedor->NumeroEdit, "7");
    TypeField(*form_->Bases[0], "2");
    testhelp::Click(*form_->Bar->AcceptButton());
    EXPECT_EQ(DbCatalog().File("LIBCAJA").UsedRecs(), 2);
    EXPECT_NE(form_->RecNo, otra);  // the record number the add gave
    EXPECT_EQ(StoredLc(form_->RecNo).Concepto.Text(), "Nueva");
    EXPECT_TRUE(form_->DetalleButton->Enabled());
    TypeField(*form_->Concepto, "Nueva 2");
    testhelp::Click(*form_->Bar->AcceptButton());
    EXPECT_EQ(StoredLc(form_->RecNo).Concepto.Text(), "Nueva 2");
    // The second save updates the record just added, so the count stays at two.
    EXPECT_EQ(DbCatalog().File("LIBCAJA").UsedRecs(), 2);
    const LC_RECORD despues = StoredLc(otra);
    // Compares whole records, so a change in a field this test does not name fails too.
    EXPECT_EQ(std::memcmp(&antes, &despues, sizeof antes), 0);
}

TEST_F(CajaFactFormTest, PayingAStaleCopyChangesNothingAndAFreshOneEntersTheCashBook)
{
    const int32_t recno = Factura(Day(10, 12, 2026), {100, 0, 0, 0, 0});
    Open(recno);
    SetNow(Day(14, 12, 2026), Hora(12, 0));
    LC_RECORD elsewhere = StoredLc(recno);
    elsewhere.Concepto.SetTextCut("Cambiada");
    int32_t r = recno;
    ASSERT_EQ(GrabarLibCaja(elsewhere, r), 0);
    // The form still holds the copy read before the other save, so nothing is paid: Fecha stays 0,
    // the mark of a pending invoice, and the other text survives.
    testhelp::Click(*form_->PagarButton);
    EXPECT_EQ(+StoredLc(recno).Fecha, 0);
    EXPECT_EQ(StoredLc(recno).Concepto.Text(), "Cambiada");

    Open(recno);
    SetNow(Day(14, 12, 2026), Hora(13, 0));
    testhelp::Click(*form_->PagarButton);
    EXPECT_EQ(+StoredLc(recno).Fecha, Day(14, 12, 2026));
    EXPECT_EQ(+StoredLc(recno).Hora, Hora(13, 0));
    EXPECT_FALSE(form_->PagarButton->Visible());
    // Neither the refused payment nor the accepted one raises OnChange.
    EXPECT_EQ(changes_, 0);
}

class CajaFactFormDosPuestosTest : public CajaFactFormTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    // The parameter is already set when the fixture is constructed, so it can choose the store
    // here.
    CajaFactFormDosPuestosTest() : CajaFactFormTest(GetParam()) {}
};

// Pins that a save refused as changed at another workstation keeps what was typed in editing (it
// showed the stored invoice and dropped the typing), that a repeat is refused until "Cancelar"
// shows the invoice as stored now, and that a save after it works.
TEST_P(CajaFactFormDosPuestosTest, AStaleSaveKeepsTheTypingAndCancelShowsTheStoredInvoice)
{
    const int32_t recno = Factura(Day(1, 12, 2026), {0, 1000, 0, 0, 0}, "Sabanas");
    Open(recno);
    // The second workstation is fetched in the capture, still on the main thread, while its
    // connection lives and ends inside the worker. Joining at once fixes the order: the form has
    // read "Sabanas" before "Toallas" is stored, and the typing comes after.
    std::thread([&, second = SecondWorkstationPtr()] {
        TWorkerConnection conn(second);
        LC_RECORD lc = StoredLc(recno);
        lc.Concepto.SetTextCut("Toallas");
        int32_t r = recno;
        EXPECT_EQ(GrabarLibCaja(lc, r), 0);
    }).join();
    TypeField(*form_->Concepto, "Mantas");
    for (int vez = 0; vez < 2; ++vez) {  // a repeat before "Cancelar" is refused too
        ClearMessages();
        testhelp::Click(*form_->Bar->AcceptButton());
        testhelp::ProcessEvents();
        EXPECT_THAT(Messages(), ::testing::Contains(::testing::HasSubstr("modificado en otro puesto")));
        EXPECT_TRUE(form_->Bar->Editing());
        EXPECT_EQ(form_->Concepto->Caption(), "Mantas");
        EXPECT_EQ(StoredLc(recno).Concepto.Text(), "Toallas");
    }
    // Cancel drops "Mantas" and loads the record as stored, which makes the form's copy current;
    // that is why the same text can be saved afterwards.
    testhelp::Click(*form_->Bar->CancelButton());
    testhelp::ProcessEvents();
    EXPECT_FALSE(form_->Bar->Editing());
    EXPECT_EQ(form_->Concepto->Caption(), "Toallas");
    TypeField(*form_->Concepto, "Mantas");
    ClearMessages();
    testhelp::Click(*form_->Bar->AcceptButton());
    testhelp::ProcessEvents();
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_FALSE(form_->Bar->Editing());
    EXPECT_EQ(StoredLc(recno).Concepto.Text(), "Mantas");
}

INSTANTIATE_TEST_SUITE_P(Stores, CajaFactFormDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });
