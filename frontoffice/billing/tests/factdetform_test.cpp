// The invoice detail: its kind and buttons, the times printed, printing again through a recording
// stand-in of the print thread (kinds of a prepayment, "Factura ya contabilizada", the count after
// printing from the preview, the automatic PDF), and the accept: the cash part of a new card
// payment, a new number that takes the invoice's records along, and a failed write.
#include "frontoffice/billing/factdetform.h"

#include <gmock/gmock.h>

#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/billing/tests/rununtil.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/bevels.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class FactDetFormTest : public CobrosTest {
protected:
    struct Pedido {
        char tipo;
        bool pantalla;
        bool electronica;
        int32_t numero;
    };
    void SetUp() override
    {
        CobrosTest::SetUp();
        Application->MessageLog.clear();
        Application->ModalLog.clear();
        ASSERT_NE(Add(Agency(kAgencia)), 0);
        ASSERT_NE(Add(Booking(kLoc, Day(1, 11, 2026), Day(3, 11, 2026))), 0);
        // The print thread's stand-in: records each request and ends it from the message loop; a
        // request that prints for real counts one more copy of the booking's invoice.
        SetPrintFacturaRunner([this](std::shared_ptr<TPrintFactura> request, const TPrintFacturaDatos& datos) {
            pedidos_.push_back({datos.Tipo, datos.Pantalla != 0, datos.Electronica != 0, datos.Numero});
            if (datos.Pantalla == 0 && datos.Electronica == 0 && datos.Redodid) {
                FA_RECORD fa = datos.Redodid->GetFaRecord();
                ++fa.Copias;
                datos.Redodid->SetFaRecord(fa);
            }
            PostToMainThread([request] { request->ThreadDone(0); });
            return true;
        });
    }
    void TearDown() override
    {
        form_.reset();
        SetPrintFacturaRunner(nullptr);
        Application->OnModalForm = nullptr;
        CobrosTest::TearDown();
    }
    static FA_RECORD Factura(char serie, int32_t total, int32_t pendiente)
    {
        FA_RECORD fa = Invoice(2600001, serie, Day(3, 11, 2026), total, kLoc);
        fa.Agencia = kAgencia;
        fa.Pendiente = pendiente;
        fa.ConPendiente = pendiente != 0 ? 1 : 0;
        return fa;
    }
    TFactDetForm& Open(const FA_RECORD& fa)
    {
        form_ = CreateUnique<TFactDetForm>(nullptr);
        form_->SetFaRecord(fa);
        form_->Show();
        testhelp::ProcessEvents();
        return *form_;
    }
    void SetGendat(uint16_t cerrado, int32_t terminal)
    {
        TSyncTable& t = SyncCatalog().Table("GENDAT");
        GD_RECORD gd = t.Find(1) ? t.Rec<GD_RECORD>() : GD_RECORD{};
        gd.Estado = ' ';
        gd.Numero = 1;
        gd.UltimoCierreManual = cerrado;
        gd.Intermediario = terminal;
        gd.IvaFacturaElegida = 1;  // the invoices' VAT chosen: new invoices are numbered
        t.Rec<GD_RECORD>() = gd;
        ASSERT_EQ(t.Add(), 0);
    }
    void Print(int32_t boton) { ClickOptionButton(*form_->Buttons, boton); }
    void Aceptar()
    {
        testhelp::Click(*form_->Bar->AcceptButton());
        testhelp::ProcessEvents();
    }
    // The new number typed in the header, which debug mode opens to typing.
    void Renumerar(int32_t numero) { TypeField(*form_->Header->Numero, std::to_string(numero)); }
    void WaitPrinted()
    {
        ASSERT_TRUE(RunUntil([&] { return form_->ButtonEnabled(TFactDetForm::kImprimir); }));
    }

    // A cash-book line of invoice (numero, serie).
    static void AddLineaCaja(int32_t numero, char serie)
    {
        TDbIndex& lc = DbCatalog().Index("LCFACT");
        lc.Clear();
        lc.Rec<LC_RECORD>().Estado = ' ';
        lc.Rec<LC_RECORD>().Factura = numero;
        lc.Rec<LC_RECORD>().Serie = serie;
        ASSERT_TRUE(lc.Add());
    }
    // An extra of the booking, marked with the invoice (numero, serie) unless numero is 0.
    static void AddExtra(int32_t numero, char serie)
    {
        TDbIndex& fx = DbCatalog().Index("FXREFE");
        fx.Clear();
        FX_RECORD& x = fx.Rec<FX_RECORD>();
        x.Estado = ' ';
        x.FX_LOCALIZADOR = kLoc;
        x.FX_FECHA = Day(2, 11, 2026);
        x.FX_IMPORTE = 1200;
        x.FX_FACTURA = numero;
        x.FX_SERIE = serie;
        ASSERT_TRUE(fx.Add());
    }

    static constexpr int32_t kLoc = 7001;
    std::vector<Pedido> pedidos_;
    std::unique_ptr<TFactDetForm> form_;
};

TEST_F(FactDetFormTest, DerivedFiguresPastThirtyTwoBitsShowWhole)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    FA_RECORD fa = Factura('C', kMax, 0);
    for (int c = 0; c < 3; ++c) fa.Base[c] = kMax;
    fa.Base[3] = 3;  // bases 3 × 2^31
    fa.Cuota[0] = kMax;
    fa.Neto = kMax;
    fa.FormaPago = 1;  // the card part: the net less two amounts of -21.474.836,48
    fa.ImporteAgencia = kMin;
    fa.ImporteFormaPago = kMin;
    fa.BaseComision = fa.IvaComision = kMax;
    Open(fa);
    const auto celda = [&](int col, int row) { return form_->Iva->InnerGrid().GetCell(col, row); };
    EXPECT_THAT(celda(6, 1), HasSubstr("64.424.509,44"));                          // bases
    EXPECT_THAT(celda(2, 3), HasSubstr("42.949.672,94"));                          // class 1 base and VAT
    EXPECT_THAT(celda(6, 3), HasSubstr(TextoImporte((int64_t{3} << 31) + kMax)));  // bases and VAT
    EXPECT_EQ(form_->Importes[1]->Text(), "42.949.672,94");                        // commission with VAT
    EXPECT_EQ(form_->Importes[3]->Text(), TextoImporte((int64_t{3} << 31) - 1));   // card
}

TEST_F(FactDetFormTest, TheKindDecidesTheButtons)
{
    struct Case {
        const char* what;
        char serie;
        int32_t pendiente;  // of 100
        uint16_t cerrado;
        int32_t terminal, formaPago;
        char tipo;
        bool cobros, recalcular, base, payLink, headerReadOnly;
    } cases[] = {
        {"cash", 'C', 0, 0, 0, 0, '2', false, false, true, false, false},
        {"credit, nothing collected", 'T', 100, 0, 0, 0, '1', false, true, true, false, false},
        {"credit, partly collected", 'T', 40, 0, 0, 0, '1', true, true, true, false, false},
        {"closed period", 'C', 0, Day(30, 11, 2026), 0, 0, '2', false, false, false, false, true},
        {"card paid without PayLink", 'C', 0, 0, 1, 3, '2', false, false, true, false, false},
        {"card paid with PayLink", 'C', 0, 0, 2, 3, '2', false, false, true, true, false},
        {"cash with PayLink", 'C', 0, 0, 2, 0, '2', false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGendat(c.cerrado, c.terminal);
        FA_RECORD fa = Factura(c.serie, 100, c.pendiente);
        fa.FormaPago = static_cast<int16_t>(c.formaPago);
        TFactDetForm& f = Open(fa);
        EXPECT_EQ(f.Tipo(), c.tipo);
        EXPECT_EQ(f.ButtonShown(TFactDetForm::kCobros), c.cobros);
        EXPECT_EQ(f.ButtonShown(TFactDetForm::kRecalcular), c.recalcular);
        EXPECT_EQ(f.ButtonShown(TFactDetForm::kBase), c.base);
        EXPECT_EQ(f.ButtonShown(TFactDetForm::kPayLink), c.payLink);
        EXPECT_TRUE(f.ButtonShown(TFactDetForm::kImprimir));
        EXPECT_FALSE(f.ButtonShown(TFactDetForm::kBorrar));  // debug mode only
        EXPECT_EQ(f.HeaderReadOnly(), c.headerReadOnly);
    }
}

TEST_F(FactDetFormTest, APrepaymentPrintsAsKindSixOrSevenAndATransferredInvoiceAsksFirst)
{
    struct Case {
        char serie;
        uint8_t prepago;
        int16_t traspaso;
        bool confirmado;
        std::vector<char> kinds;  // of the preview requests started
        size_t asked;
    } cases[] = {
        {'T', 1, 0, false, {'6'}, 0}, {'C', 1, 0, false, {'7'}, 0},
        {'C', 0, 0, false, {'2'}, 0}, {'C', 0, 9, false, {}, 1},  // refused: nothing printed
        {'C', 0, 9, true, {'2'}, 1},                              // confirmed
        {'T', 0, 9, false, {}, 1},                                // series 'T' is asked too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.serie) + " prepago " + std::to_string(c.prepago) + " traspaso " +
                     std::to_string(c.traspaso) + (c.confirmado ? " confirmado" : ""));
        pedidos_.clear();
        Application->ModalLog.clear();
        Application->OnModalForm = [&](TForm& f) { f.SetModalResult(c.confirmado ? mrYes : mrCancel); };
        FA_RECORD fa = Factura(c.serie, 100, 0);
        fa.EsPrepago = c.prepago;
        fa.Traspaso = c.traspaso;
        Open(fa);
        Print(TFactDetForm::kImprimir);
        WaitPrinted();
        std::vector<char> kinds;
        for (const Pedido& p : pedidos_) {
            EXPECT_TRUE(p.pantalla);
            EXPECT_EQ(p.numero, 2600001);
            kinds.push_back(p.tipo);
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(Application->ModalLog.size(), c.asked);
    }
}

// A hall booking's invoice printed again was never asked: a transferred one is, as any other.
TEST_F(FactDetFormTest, ATransferredHallInvoiceAsksBeforeItGoesToTheHallsReprint)
{
    EG_RECORD salon = Booking(kLoc + 1, Day(1, 11, 2026), Day(2, 11, 2026));
    salon.Salon = 1;
    ASSERT_NE(Add(salon), 0);
    int reimpresiones = 0;
    SetSalonReimpresionHook([&](TSalonReimpresion p) {
        ++reimpresiones;
        p.Fin();
    });
    for (const bool confirmado : {false, true}) {
        SCOPED_TRACE(confirmado ? "confirmado" : "rehusado");
        Application->ModalLog.clear();
        Application->OnModalForm = [&](TForm& f) { f.SetModalResult(confirmado ? mrYes : mrCancel); };
        FA_RECORD fa = Invoice(2600002, 'C', Day(2, 11, 2026), 100, kLoc + 1);
        fa.Traspaso = 9;
        Open(fa);
        const int antes = reimpresiones;
        Print(TFactDetForm::kImprimir);
        WaitPrinted();
        EXPECT_EQ(Application->ModalLog.size(), 1u);
        EXPECT_EQ(reimpresiones - antes, confirmado ? 1 : 0);
    }
    SetSalonReimpresionHook(nullptr);
}

TEST_F(FactDetFormTest, PrintingFromThePreviewShowsTheNewCountAndTheAutomaticPdfFollows)
{
    SetOption(111, true);  // "Generar factura PDF automática"
    ASSERT_EQ(SetIniEntry(inikey::factelectronica, "si"), 0);
    TFactDetForm& f = Open(Factura('C', 100, 0));
    EXPECT_EQ(f.Imprimido->Caption(), "0 veces imprimido");
    Print(TFactDetForm::kImprimir);
    WaitPrinted();
    f.PrintFromPreview();  // the preview's print action: the print thread's stand-in shows no preview
    EXPECT_FALSE(f.ButtonEnabled(TFactDetForm::kImprimir));
    EXPECT_TRUE(f.Bar->ExitInactive());
    ASSERT_TRUE(RunUntil([&] { return pedidos_.size() >= 3 && f.ButtonEnabled(TFactDetForm::kImprimir); }));
    EXPECT_EQ(f.Imprimido->Caption(), "1 vez imprimido");
    EXPECT_EQ(int16_t{f.Factura().Copias}, 1);
    ASSERT_EQ(pedidos_.size(), 3u);
    EXPECT_TRUE(pedidos_[0].pantalla);
    EXPECT_FALSE(pedidos_[1].pantalla);
    EXPECT_TRUE(pedidos_[2].electronica);
    EXPECT_FALSE(f.Bar->ExitInactive());
}

TEST_F(FactDetFormTest, AcceptingACardPaymentWhereThereWasNoneSetsTheCashPartToZero)
{
    FA_RECORD fa = Factura('C', 100, 0);
    fa.ImporteFormaPago = 50;  // left from before: must not survive the new card payment
    ASSERT_NE(Add(fa), 0);
    ASSERT_NO_FATAL_FAILURE(AddTarjeta(3, "VISA"));
    TFactDetForm& f = Open(StoredFactura(2600001));
    EXPECT_TRUE(testhelp::ChooseItem(*f.Header->FormaPago, f.Header->FormaPago->Items().IndexOf("VISA")));
    Aceptar();
    const FA_RECORD stored = StoredFactura(2600001);
    EXPECT_EQ(int16_t{stored.FormaPago}, 3);
    EXPECT_EQ(int32_t{stored.ImporteFormaPago}, 0);
    EXPECT_EQ(f.Importes[4]->GetELongInt(), 0);
    EXPECT_FALSE(f.Importes[4]->ReadOnly());  // with a card form the cash part can be typed
    std::vector<FH_RECORD> history;
    ASSERT_EQ(ReadInvoiceHistory(2600001, 'C', history), 0);
    ASSERT_EQ(history.size(), 1u);
}

TEST_F(FactDetFormTest, ANewNumberTakesTheInvoicesRecordsAlongOrNothingIsWritten)
{
    FA_RECORD fa = Factura('C', 100, 0);
    ASSERT_NE(Add(fa), 0);
    TDbIndex& pa = DbCatalog().Index("PAFAFE");
    pa.Clear();
    pa.Rec<PA_RECORD>().Estado = ' ';
    pa.Rec<PA_RECORD>().Factura = 2600001;
    pa.Rec<PA_RECORD>().Serie = 'C';
    pa.Rec<PA_RECORD>().Fecha = Day(3, 11, 2026);
    ASSERT_TRUE(pa.Add());
    AddLineaCaja(2600001, 'C');
    AddOperacion(2600001, Day(3, 11, 2026), 100);
    AddExtra(2600001, 'C');
    AddExtra(0, ' ');  // not invoiced: stays so

    const auto numbers = [] {
        std::vector<int32_t> v;
        for (const PA_RECORD& r : All<PA_RECORD>("PAFAFE")) v.push_back(int32_t{r.Factura});
        for (const LC_RECORD& r : All<LC_RECORD>("LCFACT")) v.push_back(int32_t{r.Factura});
        for (const FJ_RECORD& r : All<FJ_RECORD>("FJFA")) v.push_back(int32_t{r.Factura});
        for (const FX_RECORD& r : All<FX_RECORD>("FXREFE")) v.push_back(int32_t{r.FX_FACTURA});
        for (const FA_RECORD& r : All<FA_RECORD>("FANUMERO")) v.push_back(int32_t{r.Numero});
        return v;
    };
    const std::vector<int32_t> before = {2600001, 2600001, 2600001, 2600001, 0, 2600001, 2600009};
    ASSERT_EQ(SetIniEntry(inikey::debug, "1"), 0);  // the header's number typed in debug mode
    TFactDetForm& f = Open(StoredFactura(2600001));

    // Taken meanwhile, or above the last number of the series (the next invoice would take it
    // again): refused.
    for (int32_t nuevo : {2600009, 2600010}) {
        SCOPED_TRACE(nuevo);
        Renumerar(nuevo);
        if (nuevo == 2600009) {  // taken by another workstation
            ASSERT_NE(Add(Invoice(2600009, 'C', Day(3, 11, 2026), 5)), 0);
        }
        Aceptar();
        EXPECT_EQ(numbers(), before);
    }
    std::vector<std::string> avisos;
    for (const TMessageBoxInfo& m : Application->MessageLog) avisos.push_back(m.Text);
    EXPECT_THAT(avisos, ElementsAre("Número ya existe", "Número posterior a la última factura"));

    // A write failing in the middle of the group: as before.
    for (int n = 1; n <= 7; ++n) {  // history, PAGOS, LIBCAJA, FACTTARJ, EXTRAS, FACTURAS, commit
        SCOPED_TRACE(n);
        Renumerar(2600002);
        FailNthWrite(n);
        Aceptar();
        FailNthWrite(0);
        EXPECT_EQ(numbers(), before);
        EXPECT_EQ(int32_t{f.Factura().Numero}, 2600001);
    }
    std::vector<FH_RECORD> history;
    ASSERT_EQ(ReadInvoiceHistory(2600001, 'C', history), 0);
    EXPECT_TRUE(history.empty());

    Renumerar(2600002);
    Aceptar();
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2600002, 2600002, 2600002, 2600002, 0, 2600002, 2600009}));
    EXPECT_EQ(int32_t{f.Factura().Numero}, 2600002);
    ASSERT_EQ(ReadInvoiceHistory(2600001, 'C', history), 0);
    ASSERT_EQ(history.size(), 1u);  // the record as it was, under its old number
}

// A renumbering and another workstation's invoicing at once never leave one number twice.
TEST_F(FactDetFormTest, RenumberingWhileAnotherWorkstationInvoicesKeepsNumbersUnique)
{
    SetGendat(0, 0);
    ASSERT_NE(Add(Factura('C', 100, 0)), 0);                        // dated 3 November
    ASSERT_NE(Add(Invoice(2600005, 'C', Day(4, 11, 2026), 5)), 0);  // the last one
    std::thread other([second = SecondWorkstationPtr()] {
        TWorkerConnection conn(second);
        for (int i = 0; i < 8; ++i) {
            FA_RECORD r{};
            r.Serie = 'C';
            r.Fecha = Day(4, 11, 2026);
            EXPECT_EQ(NumerarFactura(r), 0);
        }
    });
    FA_RECORD fa = StoredFactura(2600001);
    int32_t numero = 2600001;
    // 2600007 is above the last number or taken; once given to the earlier invoice, the other
    // workstation's numbering (after the last by date) would have reached it again.
    for (int32_t nuevo : {2600007, 2600003, 2600004, 2600002}) {
        const int rc = GrabarFactura(numero, 'C', fa, nuevo);
        EXPECT_TRUE(rc == 0 || rc == kNumeroFacturaExiste || rc == kNumeroFacturaPosterior) << rc;
        if (nuevo == 2600007) { EXPECT_NE(rc, 0); }
        if (rc == 0) numero = nuevo;
        fa = StoredFactura(numero);
    }
    other.join();
    std::set<int32_t> numeros;
    for (const FA_RECORD& r : All<FA_RECORD>("FANUMERO")) EXPECT_TRUE(numeros.insert(+r.Numero).second) << +r.Numero;
    EXPECT_EQ(numeros.size(), 10u);
}

TEST_F(FactDetFormTest, DeletingIsRefusedWhileCollectionsAreAssignedAndKeepsTheRecordInTheHistory)
{
    ASSERT_NE(Add(Factura('T', 100, 40)), 0);
    TDbIndex& pa = DbCatalog().Index("PAFAFE");
    pa.Clear();
    pa.Rec<PA_RECORD>().Estado = ' ';
    pa.Rec<PA_RECORD>().Factura = 2600001;
    pa.Rec<PA_RECORD>().Serie = 'T';
    ASSERT_TRUE(pa.Add());
    EXPECT_EQ(BorrarFactura(2600001, 'T'), kFacturaConCobros);
    EXPECT_EQ(All<FA_RECORD>("FANUMERO").size(), 1u);
    ASSERT_TRUE(pa.Find());
    ASSERT_TRUE(pa.Delete());
    EXPECT_EQ(BorrarFactura(2600001, 'T'), 0);
    EXPECT_TRUE(All<FA_RECORD>("FANUMERO").empty());
    std::vector<FH_RECORD> history;
    ASSERT_EQ(ReadInvoiceHistory(2600001, 'T', history), 0);
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(BorrarFactura(2600001, 'T'), recordstore::kNotFound);
}

// A deleted invoice left its cash-book lines, card operations and extras naming no invoice.
TEST_F(FactDetFormTest, DeletingIsRefusedWhileCashLinesCardOperationsOrExtrasNameTheInvoice)
{
    const struct {
        const char* name;
        const char* index;
    } cases[] = {{"cash-book line", "LCFACT"}, {"card operation", "FJFA"}, {"invoiced extra", "FXREFE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Add(Factura('C', 100, 0)), 0);
        if (std::string(c.index) == "LCFACT") AddLineaCaja(2600001, 'C');
        else if (std::string(c.index) == "FJFA") {
            AddOperacion(2600001, Day(3, 11, 2026), 100);
        } else {
            AddExtra(2600001, 'C');
        }
        EXPECT_EQ(BorrarFactura(2600001, 'C'), kFacturaConMovimientos);
        EXPECT_EQ(All<FA_RECORD>("FANUMERO").size(), 1u);
        TDbIndex& ix = DbCatalog().Index(c.index);
        ASSERT_TRUE(ix.First());
        ASSERT_TRUE(ix.Delete());
        EXPECT_EQ(BorrarFactura(2600001, 'C'), 0);
    }
}

TEST_F(FactDetFormTest, AnInvoiceChangedMeanwhileIsNotOverwrittenAndTheStoredOneIsShown)
{
    ASSERT_NE(Add(Factura('C', 100, 0)), 0);
    ASSERT_NO_FATAL_FAILURE(AddTarjeta(3, "VISA"));
    TFactDetForm& f = Open(StoredFactura(2600001));
    {
        TDbIndex& ix = DbCatalog().Index("FANUMERO");
        ix.Clear();
        ix.Rec<FA_RECORD>().Numero = 2600001;
        ix.Rec<FA_RECORD>().Serie = 'C';
        ASSERT_TRUE(ix.Find());
        ix.Rec<FA_RECORD>().Copias = 4;  // printed at another workstation meanwhile
        ASSERT_TRUE(ix.Update());
    }
    EXPECT_TRUE(testhelp::ChooseItem(*f.Header->FormaPago, f.Header->FormaPago->Items().IndexOf("VISA")));
    Aceptar();
    EXPECT_EQ(int16_t{StoredFactura(2600001).FormaPago}, 0);  // 9017: nothing stored
    EXPECT_EQ(int16_t{f.Factura().Copias}, 4);                // the stored invoice is shown
    EXPECT_EQ(f.Imprimido->Caption(), "4 veces imprimido");
    std::vector<FH_RECORD> history;
    ASSERT_EQ(ReadInvoiceHistory(2600001, 'C', history), 0);
    EXPECT_TRUE(history.empty());
}

TEST_F(FactDetFormTest, WithInvoicesByOperatorNoPrintStartsUntilAnOperatorIsIdentified)
{
    SetOption(39, true);  // "Facturas con operador"
    ClearOperador();
    const testhelp::TScreenSize screen(1600, 1200);
    TFactDetForm& f = Open(Factura('C', 100, 0));
    EXPECT_TRUE(f.Operador->Visible());
    ExpectLaidOut(f);  // the operator's row under its box's caption, the header's captions whole
    Application->OnModalForm = [](TForm& form) { form.Close(); };  // the identification is left
    Application->MessageLog.clear();
    Print(TFactDetForm::kImprimir);
    EXPECT_TRUE(pedidos_.empty());
    ASSERT_EQ(Application->MessageLog.size(), 1u);  // told why nothing printed
    EXPECT_EQ(Application->MessageLog[0].Text, kNoHayOperador);
    EXPECT_TRUE(f.ButtonEnabled(TFactDetForm::kImprimir));
    SetOperadorIdentificado(3);
    Print(TFactDetForm::kImprimir);
    WaitPrinted();
    ASSERT_EQ(pedidos_.size(), 1u);
    ClearOperador();
}
