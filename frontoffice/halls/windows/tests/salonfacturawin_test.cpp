/*
 * Follows a hall invoice from the saved booking to the FACTURAS record, its history and the text
 * of the PDF. The tests enter by four ways: the booking model made by name, the booking's own
 * PrintFactura, a direct call of EjecutarSalonFactura, and a re-print, either asked for directly
 * or by the invoice detail's button. Who executes a request is decided by the runner in
 * SetSalonFacturaRunner: with none it runs on the calling thread, with StartSalonPrintThread on a
 * thread of its own. Runner, dialog factory and billing hooks outlive a test, so TearDown puts
 * them back.
 */
#include "frontoffice/halls/windows/salonprintthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/billing/factdetform.h"
#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fahist.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/halls/salonprintfactura.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/halls/windows/hallsclasses.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/askfactura.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/pdftext.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

// The operator's answer to the options dialog: a cash invoice to the PDF printer.
class HallWinAskDialog : public TAskFacturaDialog {
public:
    // The answer is the same for every booking, so what the caller hands over is dropped.
    void SetOrigen(char) override {}
    void SetAgencia(const AG_RECORD&) override {}
    void SetRedodid(const EG_RECORD&) override {}
    void SetHabitacionSalida(int32_t) override {}
    void SetHabitacionFactura(int32_t) override {}
    void SetPrepagos(bool, bool) override {}
    void SetPeriodoCerrado(bool) override {}
    void ShowModal() override
    {
        // The answer is given from inside ShowModal, without a window, so OnFacturar must be set
        // before the call.
        TAskFacturaOpciones o;
        o.Tipo = '2';
        o.Formato = 1;
        o.Pdf = 1;
        o.Copias = 1;
        OnFacturar(o);
    }
};

// A hall booking of today, Salón Azul at 50000 net (21 %), invoiced through the windows' thread
// and billing's printer.
class THallInvoiceWinTest : public FrontOfficeTest {
protected:
    const uint16_t hoy = Day(14, 12, 2026);

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        SetToday(hoy);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = hoy;
        Put("DETDIA", dt);
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 5;
        // VAT classes count from 1 and the rates from 0: class 3 takes Porcentaje[2], the 21
        // stored below. 50000 net plus 10500 gives the total of 60500 that the tests expect.
        gd.ClaseIvaFactura = 3;
        gd.IvaFacturaElegida = 1;
        gd.FormatoFactura = 1;
        Put("GENDAT", gd);
        TV_RECORD tv{};
        tv.Numero = 1;
        // The highest 16-bit day number, so the rate is still valid on the business date.
        tv.UltimoDia = 65535;
        tv.Porcentaje[2] = 21;
        Put("TIVA", tv);
        FD_RECORD fd{};
        fd.Numero = 1;
        ASSERT_TRUE(fd.Descripcion.SetText("Factura"));
        const FdElemento elementos[] = {{3, 0, 1}, {4, 0, 30}, {61, 14, 20}, {71, 0, 6}, {72, 0, 5}};
        // Only the first entries of the layout are filled; the rest stay zero from the
        // initialisation. The texts looked for in the PDFs are printed by this layout.
        std::copy(std::begin(elementos), std::end(elementos), std::begin(fd.Elementos));
        Put("FACTDEF", fd);
        SA_RECORD sa{};
        sa.Numero = 1;
        ASSERT_TRUE(sa.Nombre.SetText("Salón Azul"));
        Put("SALONES", sa);

        salones::TSalonRedodid r;
        EG_RECORD eg = Booking(0, hoy, hoy + 1, "Boda García");
        eg.Salon = 1;
        eg.FormaPago = 'O';
        r.PutEgRecord(eg);
        SR_RECORD dia{};
        dia.Fecha = hoy;
        dia.Personas = 60;
        // Hall 1 in the morning only, which leaves the afternoon free for the booking that another
        // test adds.
        dia.Salones[0] = SrSalon{1, 1, {}, 50000};
        r.SetDias({dia});
        ASSERT_EQ(r.SaveAndKeep(), 0);
        boda_ = r.GetLocalizador();
        // A new dialog is made for each request, so none carries state over to the next.
        SetAskFacturaFactory([] { return std::make_unique<HallWinAskDialog>(); });
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            avisos_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        SetAskFacturaFactory(nullptr);
        ClearBillingHooks();
        // Tests replace the runner by none or by a lambda that refers to their local variables,
        // and such a lambda must not be called once its test has ended.
        salones::SetSalonFacturaRunner(salones::StartSalonPrintThread);
        Application->OnMessageBox = nullptr;
        FrontOfficeTest::TearDown();
    }
    template <class R> static void Put(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    // The files the PDF printer wrote, and their text when there is exactly one.
    std::vector<std::filesystem::path> Pdfs() const
    {
        std::vector<std::filesystem::path> pdfs;
        std::error_code ec;
        // With the error code, a folder that does not exist yet gives an empty list instead of an
        // exception.
        for (const auto& e : std::filesystem::directory_iterator(DataDir() / "pdf", ec)) pdfs.push_back(e.path());
        return pdfs;
    }
    std::string OnePdfText() const
    {
        const auto pdfs = Pdfs();
        // The name is streamed only when the check fails, which includes the case of no file at
        // all, hence the test for empty. The text returned is then empty too, so the searches that
        // follow fail as well.
        EXPECT_EQ(pdfs.size(), 1u) << (pdfs.empty() ? "" : pdfs.back().filename().string());
        return pdfs.size() == 1 ? PdfText(pdfs[0]) : std::string();
    }
    static void AddHallExtras(int32_t localizador, uint16_t fecha, int32_t salon, std::initializer_list<SxItem> items)
    {
        SX_RECORD sx{};
        sx.Estado = ' ';
        sx.Localizador = localizador;
        sx.Fecha = fecha;
        sx.Salon = salon;
        sx.Sesion = 1;
        // The items fill the record from its first place and the others stay zero; the list must
        // not be longer than Items.
        std::copy(items.begin(), items.end(), std::begin(sx.Items));
        TDbFile& f = DbCatalog().File("SALEXTRA");
        std::memcpy(f.Buffer(), &sx, sizeof sx);
        ASSERT_TRUE(f.AddRec());
    }
    static std::vector<FA_RECORD> Facturas()
    {
        std::vector<FA_RECORD> v;
        OwnCursor fa("FANUMERO");
        fa->Clear();
        // Walks the whole index, so a test can tell an invoice stored again from a second one by
        // the count.
        for (bool ok = fa->First(); ok; ok = fa->Next()) v.push_back(fa->Rec<FA_RECORD>());
        return v;
    }

    int32_t boda_ = 0;
    std::vector<std::string> avisos_;
};

}  // namespace

TEST_F(THallInvoiceWinTest, TheBookingMadeByNameInvoicesToAPdfAndEndsOnce)
{
    RegisterBillingHooks();
    ASSERT_EQ(IniSetNameEntry(ProgramName(), "pdfprinter", "PDF"), 0);
    auto made = MakeByName<TSalonRedodidModel>("TSalonRedodid");
    ASSERT_TRUE(made.Use->LoadByLocalizador(boda_));
    int ends = 0;
    // Facturar returns while the invoice is still being made, so its end arrives only as events
    // are processed.
    made.Use->Facturar([&] { ++ends; });
    made = {};  // the view lets it go: the booking stays until its invoicing has ended
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ends != 0; }));
    // Waiting stops at the first end; these extra rounds give a wrongly repeated one the chance to
    // arrive before the count is checked.
    for (int i = 0; i < 20; ++i) testhelp::ProcessEvents();  // whatever was posted meanwhile
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(avisos_.empty());

    const auto facturas = Facturas();
    ASSERT_EQ(facturas.size(), 1u);
    EXPECT_EQ(+facturas[0].Total, 60500);
    EXPECT_EQ(+facturas[0].Copias, 1);
    const std::string texto = OnePdfText();
    EXPECT_NE(texto.find("Salon Salón Azul"), std::string::npos) << texto;
    EXPECT_NE(texto.find("605,00"), std::string::npos) << texto;
}

// The invoice detail's re-print: a preview, and from it the print that stores it again.
TEST_F(THallInvoiceWinTest, TheDetailsReprintPreviewsThenStoresAgain)
{
    // With no runner the invoice is already stored when PrintFactura returns, so it can be read
    // right after the block.
    salones::SetSalonFacturaRunner(nullptr);
    {
        salones::TSalonRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(boda_), 0);
        r.opcionesFactura.Tipo = '2';
        r.opcionesFactura.Imprimir = 1;
        r.PrintFactura();  // no runner: on this thread
    }
    const FA_RECORD emitida = Facturas().at(0);
    std::vector<std::pair<std::shared_ptr<salones::TSalonPrintFactura>, salones::TSalonFacturaDatos>> started;
    // Keeps each request instead of executing it and answers that it was taken. The test then
    // plays the thread's part, running the request and handing its result to ThreadDone.
    salones::SetSalonFacturaRunner([&](std::shared_ptr<salones::TSalonPrintFactura> p, const salones::TSalonFacturaDatos& d) {
        started.emplace_back(std::move(p), d);
        return true;
    });
    int fin = 0;
    TSalonReimpresion p;
    p.Factura = emitida;
    p.Formato = 1;
    p.Fin = [&] { ++fin; };
    salones::ReimprimirFacturaSalon(std::move(p));
    ASSERT_EQ(started.size(), 1u);
    // A re-print begins on screen: Pantalla is 1 for the preview and 0 for the print started from
    // it.
    EXPECT_EQ(+started[0].second.Pantalla, 1);
    EXPECT_EQ(+started[0].second.Numero, +emitida.Numero);
    started[0].second.Reprint();  // printed from the preview while it is shown
    started[0].first->ThreadDone(salones::EjecutarSalonFactura(started[0].second));
    // Once the preview has ended, the print asked for from it has been started as a second
    // request.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(+started[1].second.Pantalla, 0);
    started[1].first->ThreadDone(salones::EjecutarSalonFactura(started[1].second));
    for (int i = 0; i < 20; ++i) testhelp::ProcessEvents();  // whatever was posted meanwhile
    // Preview and print are two requests but one re-print, so its caller is told a single time,
    // after both.
    EXPECT_EQ(fin, 1);
    const auto facturas = Facturas();
    ASSERT_EQ(facturas.size(), 1u);
    // Storing again raises the copies on the same invoice, and the record as it stood before goes
    // to the history.
    EXPECT_EQ(+facturas[0].Copias, 2);
    std::vector<FH_RECORD> historia;
    ASSERT_EQ(ReadInvoiceHistory(emitida.Numero, emitida.Serie, historia), 0);
    EXPECT_EQ(historia.size(), 1u);
}

// Read back from the PDF: a day of two halls, one at price 0, gives one hall line and the hall
// extras of both (an item without unit price left out); the final invoice deducts the prepayment
// invoice, the prepayment invoice and its credit note name the locator.
TEST_F(THallInvoiceWinTest, ThePdfHasOneHallLineBothHallsExtrasAndThePrepaymentLines)
{
    RegisterBillingHooks();
    ASSERT_EQ(IniSetNameEntry(ProgramName(), "pdfprinter", "PDF"), 0);
    salones::SetSalonFacturaRunner(nullptr);
    SA_RECORD rojo{};
    rojo.Numero = 2;
    ASSERT_TRUE(rojo.Nombre.SetText("Salón Rojo"));
    Put("SALONES", rojo);
    ES_RECORD cafe{};
    cafe.Numero = 7;
    ASSERT_TRUE(cafe.Descripcion.SetText("Café"));
    Put("EXSALON", cafe);

    salones::TSalonRedodid r;
    EG_RECORD eg = Booking(0, hoy, hoy, "Congreso Ruiz");
    eg.Salon = 1;
    eg.FormaPago = 'O';
    eg.Prepago = 121;
    eg.FechaPrepago = hoy;
    r.PutEgRecord(eg);
    SR_RECORD dia{};
    dia.Fecha = hoy;
    dia.Personas = 40;
    dia.Salones[0] = SrSalon{1, 2, {}, 50000};  // in the afternoon: the wedding holds the morning
    dia.Salones[1] = SrSalon{2, 2, {}, 0};
    r.SetDias({dia});
    ASSERT_EQ(r.SaveAndKeep(), 0);
    const int32_t loc = r.GetLocalizador();
    // Each hall gets two coffee items, 2 at 350 making 700 and one of unit price 0. The latter is
    // left out although it has an amount of 900, so one line per hall remains, two in all.
    for (int32_t salon : {1, 2}) AddHallExtras(loc, hoy, salon, {SxItem{7, 2, 350, 700, {}}, SxItem{7, 3, 0, 900, {}}});
    FA_RECORD prepago = Invoice(2600007, 'C', hoy, 121, loc);
    prepago.EsPrepago = 1;
    prepago.Neto = 121;
    ASSERT_NE(Add(prepago), 0);
    // The prepayment invoice was stored apart from the booking, so the header is set again to make
    // the booking find it; the next check proves that it did.
    ASSERT_EQ(r.SetEgRecord(r.GetEgRecord()), 0);
    ASSERT_TRUE(r.TienePrepago());

    struct Caso {
        // The kind of invoice, the texts its PDF must contain and those it must not.
        char tipo;
        std::vector<std::string> tiene, noTiene;
    };
    const std::string l = std::to_string(loc);
    const Caso casos[] = {
        {'2', {"Salon Salón Azul", "Prepago fact." + GetNumeroFactura(prepago)}, {"Salón Rojo", "Prepago localizador"}},
        {'6', {"Prepago localizador " + l}, {"Salon ", "Café", "Abono"}},
        {'9', {"Abono prepago localizador " + l}, {"Salon ", "Café"}},
    };
    for (const Caso& c : casos) {
        std::error_code ec;
        // Each case starts from an empty folder, since OnePdfText accepts exactly one file. A
        // folder not there yet is no error.
        std::filesystem::remove_all(DataDir() / "pdf", ec);
        // The request is filled by hand and executed directly, so neither dialog nor runner takes
        // part. It only points to the booking, which has to outlive it.
        salones::TSalonFacturaDatos d;
        d.Redodid = &r;
        d.Tipo = c.tipo;
        d.Imprimir = 1;
        d.Pdf = 1;
        d.Formato = 1;
        d.Copias = 1;
        ASSERT_EQ(salones::EjecutarSalonFactura(d), 0) << c.tipo;
        const std::string texto = OnePdfText();
        for (const std::string& t : c.tiene) EXPECT_NE(texto.find(t), std::string::npos) << c.tipo << " " << t << "\n" << texto;
        for (const std::string& t : c.noTiene) EXPECT_EQ(texto.find(t), std::string::npos) << c.tipo << " " << t << "\n" << texto;
        if (c.tipo == '2') {
            std::size_t cafes = 0;
            // Moving one byte past each match finds the next one.
            for (auto p = texto.find("Café"); p != std::string::npos; p = texto.find("Café", p + 1)) ++cafes;
            EXPECT_EQ(cafes, 2u) << texto;
        }
    }
    EXPECT_TRUE(avisos_.empty());
}

// The invoice detail's own PDF button on a hall invoice: the hall request's preview on its thread,
// printed from the preview, stored again with its previous record in the history.
TEST_F(THallInvoiceWinTest, TheDetailsButtonPreviewsTheHallInvoiceThenPrintsItAgain)
{
    RegisterBillingHooks();
    ASSERT_EQ(IniSetNameEntry(ProgramName(), "pdfprinter", "PDF"), 0);
    // The invoice is issued on this thread so that it exists before the detail opens; the thread
    // runner is put back afterwards because the button's request is to run on it.
    salones::SetSalonFacturaRunner(nullptr);
    {
        salones::TSalonRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(boda_), 0);
        r.opcionesFactura.Tipo = '2';
        r.opcionesFactura.Imprimir = 1;
        r.PrintFactura();
    }
    salones::SetSalonFacturaRunner(salones::StartSalonPrintThread);
    const FA_RECORD emitida = Facturas().at(0);
    ASSERT_EQ(+emitida.Copias, 1);
    std::error_code ec;
    std::filesystem::remove_all(DataDir() / "pdf", ec);  // the issued print's file

    std::mutex m;
    std::vector<std::string> vistas;  // the previews' text
    // The preview's text is collected under a lock because the shower may be called from the
    // printing thread. The lambda refers to local variables of this test, so it has to be removed
    // before they go.
    TQPRinter::SetPreviewShower([&](TQPRinter& engine) {
        std::string texto;
        for (const TPrintPage& page : engine.KeptPages())
            for (const std::string& linea : page) texto += linea + "\n";
        {
            const std::lock_guard lock(m);
            vistas.push_back(texto);
        }
        if (engine.Reprint) engine.Reprint();  // the preview's print action
        return engine.PrinterIndex();
    });
    auto form = CreateUnique<TFactDetForm>(nullptr);
    form->SetFaRecord(emitida);
    form->Show();
    testhelp::ProcessEvents();
    ClickOptionButton(*form->Buttons, TFactDetForm::kPdf);
    EXPECT_FALSE(form->ButtonEnabled(TFactDetForm::kImprimir));  // while the hall request runs
    // The button alone is not enough: the thread must also have left the manager before the shower
    // is removed and the results are read.
    const bool terminado = testhelp::ProcessEventsUntil(
        [&] { return form->ButtonEnabled(TFactDetForm::kImprimir) && ThreadManager().Count() == 0; });
    // Done before the assertion, which leaves the test on failure and would otherwise keep a
    // shower that refers to variables already gone.
    TQPRinter::SetPreviewShower(nullptr);
    ASSERT_TRUE(terminado);
    for (int i = 0; i < 20; ++i) testhelp::ProcessEvents();
    EXPECT_TRUE(avisos_.empty()) << avisos_.front();

    // Only the preview is shown; the print started from it must not open another.
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_NE(vistas[0].find("Salon Salón Azul"), std::string::npos) << vistas[0];
    const auto facturas = Facturas();
    ASSERT_EQ(facturas.size(), 1u);
    // The re-print keeps the invoice's number and total, and only its copies go from 1 to 2.
    EXPECT_EQ(+facturas[0].Numero, +emitida.Numero);
    EXPECT_EQ(+facturas[0].Copias, 2);
    EXPECT_EQ(+facturas[0].Total, 60500);
    std::vector<FH_RECORD> historia;
    ASSERT_EQ(ReadInvoiceHistory(emitida.Numero, emitida.Serie, historia), 0);
    EXPECT_EQ(historia.size(), 1u);
    const std::string texto = OnePdfText();
    EXPECT_NE(texto.find("Salon Salón Azul"), std::string::npos) << texto;
    EXPECT_NE(texto.find("605,00"), std::string::npos) << texto;
}

TEST_F(THallInvoiceWinTest, AnIssuedInvoiceIsPrintedAgainAsItsOwnKind)
{
    struct Caso {
        char serie;
        uint8_t prepago;
        int32_t neto;
        char tipo;
    };
    // The sign of the net amount matters for prepayments only, where a negative one is the credit
    // note. In each pair the kind for series T is one below that for C, as '6' and '7'.
    const Caso casos[] = {{'C', 0, 100, '2'}, {'T', 0, 100, '1'},  {'C', 1, 100, '7'},
                          {'T', 1, 100, '6'}, {'C', 1, -100, '9'}, {'T', 1, -100, '8'}};
    for (const Caso& c : casos) {
        FA_RECORD f{};
        f.Serie = c.serie;
        f.EsPrepago = c.prepago;
        f.Neto = c.neto;
        // The braces turn the 8-bit flag into an int, which would otherwise be printed as a
        // character.
        EXPECT_EQ(salones::TipoReimpresion(f), c.tipo) << c.serie << int{c.prepago} << c.neto;
    }
}
