// The batch credit invoicing's worker on the embedded database with the print thread of the
// invoices: each departure invoiced once in day order, stored then printed; an invoice failing
// inside its group leaves nothing of it; a booking invoiced meanwhile at the second workstation is
// skipped; a re-invoiced credit invoice keeps its previous record in the history.
#include "frontoffice/accounting/windows/batchfact.h"
#include "frontoffice/accounting/windows/factcreditpanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/accounting/windows/factmenuform.h"
#include "frontoffice/billing/billinghooks.h"
#include "frontoffice/billing/facturaprinter.h"
#include "frontoffice/billing/printthread.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/runsummary.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/runsummaryform.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/faultengine.h"
#include "frontoffice/testkit/windowchecks.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/settings/codepage.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tprinter.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

class BatchFactTest : public FacturaTest {
protected:
    void SetUp() override
    {
        FacturaTest::SetUp();
        RegisterBillingHooks();
        SetFacturaPrinterFactory([this] {
            std::lock_guard lock(impresosMutex_);
            impresos_.push_back(std::make_shared<Impreso>());
            return std::make_unique<ImpresoraPrueba>(impresos_.back());
        });
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            cajas_.push_back(box.Text);
            return static_cast<int>(box.Buttons == TMsgButtons::YesNo ? mrYes : mrOk);
        };
        ASSERT_NE(Add(Agency(kHotel, "Hotel Sol")), 0);
        ASSERT_NE(Add(Agency(kAgencia, "Viajes Ibéricos")), 0);
        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        gd.UltimaFacturacionCredito = llegada;
        StoreGendat(gd);
    }
    void TearDown() override
    {
        ClearBillingHooks();
        SetFacturaPrinterFactory(nullptr);
        Application->OnMessageBox = nullptr;
        Application->OnModalForm = nullptr;
        if (auto w = ProgramWorkstation()) w->SetWorkerWrapper({});
        FacturaTest::TearDown();
    }

    // A saved booking of the agency from `desde`, one night per price; its locator.
    int32_t Salida(int16_t agencia, uint16_t desde, int noches)
    {
        TRedodid r;
        Reserva(r, agencia, 'R', std::vector<int32_t>(static_cast<std::size_t>(noches), 11600), 0, false, desde);
        return r.GetLocalizador();
    }
    // Runs the worker to its end, the main thread handling the requests' ends meanwhile.
    std::unique_ptr<TBatchFactThread> Ejecutar(const TParametrosFactCredito& p,
                                               std::function<void(const TSalidaCredito&, TPrintFacturaDatos&)> antes = nullptr)
    {
        auto t = std::make_unique<TBatchFactThread>(p);
        t->AntesDeFacturar = std::move(antes);
        t->Resume();
        t->WaitFor();
        return t;
    }
    std::vector<FA_RECORD> Creditos()
    {
        std::vector<FA_RECORD> out;
        for (const FA_RECORD& f : Stored<FA_RECORD>("FANUMERO"))
            if (f.Serie == 'T') out.push_back(f);
        return out;
    }
    uint16_t Ultima() { return TableRecord<GD_RECORD>("GENDAT", 1).UltimaFacturacionCredito; }
    static std::vector<std::string> Resumen(const TBatchFactThread& run) { return run.Resumen()->ShownLines(); }
    // DEBUG.FIL as text.
    static std::string DebugFil()
    {
        std::ifstream in(DebugFile("DEBUG.FIL"), std::ios::binary);
        return Cp850ToUtf8(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    std::vector<std::string> Titulos()
    {
        std::vector<std::string> out;
        for (const auto& i : impresos_)
            if (i->Documentos != 0) out.push_back(i->Titulo);
        return out;
    }

    std::mutex impresosMutex_;
    std::vector<std::shared_ptr<Impreso>> impresos_;
    std::vector<std::string> cajas_;
};

TEST_F(BatchFactTest, ARunInvoicesEachDepartureOnceInDayOrderAndASecondRunNothing)
{
    const int32_t dosNoches = Salida(kAgencia, llegada, 2);    // leaves on the 16th
    const int32_t unaNoche = Salida(kAgencia, llegada, 1);     // the 15th
    const int32_t hotel = Salida(kHotel, llegada, 1);          // the hotel's own agency
    const int32_t despues = Salida(kAgencia, llegada + 1, 2);  // the 17th
    const int32_t fuera = Salida(kAgencia, llegada + 2, 5);    // after the period
    const TParametrosFactCredito p{static_cast<uint16_t>(llegada + 1), static_cast<uint16_t>(llegada + 4), 0, 0, 0};
    auto run = Ejecutar(p);
    EXPECT_EQ(run->Facturadas(), (std::vector<int32_t>{unaNoche, dosNoches, despues}));
    EXPECT_TRUE(run->Fallidas().empty());
    const auto fa = Creditos();
    ASSERT_EQ(fa.size(), 3u);
    std::vector<int32_t> porNumero;
    for (const FA_RECORD& f : fa) porNumero.push_back(+f.Localizador);
    EXPECT_EQ(porNumero, run->Facturadas());
    std::vector<std::string> numeros;
    for (const FA_RECORD& f : fa) numeros.push_back(GetNumeroFactura(f));
    EXPECT_EQ(Titulos(), numeros);  // each printed after its store, with its number
    EXPECT_EQ(Ultima(), llegada + 4);
    // The summary names each invoice with its booking, in the run's order; the printer is no PDF.
    EXPECT_EQ(Resumen(*run), (std::vector<std::string>{
                                 "Salidas del " + ShowDate(llegada + 1) + " al " + ShowDate(llegada + 4),
                                 "Facturas emitidas: 3",
                                 "    Redodid " + std::to_string(unaNoche) + ": Factura " + numeros[0] + " impresa",
                                 "    Redodid " + std::to_string(dosNoches) + ": Factura " + numeros[1] + " impresa",
                                 "    Redodid " + std::to_string(despues) + ": Factura " + numeros[2] + " impresa",
                             }));
    (void)hotel;
    (void)fuera;

    auto again = Ejecutar(p);
    EXPECT_TRUE(again->Facturadas().empty());
    EXPECT_EQ(Creditos().size(), 3u);
    EXPECT_EQ(Titulos().size(), 3u);
    EXPECT_EQ(Resumen(*again).back(), "No hay redodids que facturar en el periodo");
}

// A read of the departures that fails is not a period without departures: the run ends failed,
// saying so, and the last date stays, so the next run covers the period again.
TEST_F(BatchFactTest, AFailedReadOfTheDeparturesFailsTheRunAndTheDateStays)
{
    const int32_t una = Salida(kAgencia, llegada, 1);
    const TParametrosFactCredito p{static_cast<uint16_t>(llegada + 1), static_cast<uint16_t>(llegada + 3), 0, 0, 0};
    ShareFaultsWithWorkers(true);  // the worker's own connection
    FailNthRead(1, "ENDIA");
    auto run = Ejecutar(p);
    FailNthRead(0);
    ShareFaultsWithWorkers(false);
    EXPECT_EQ(run->ResultadoLectura(), recordstore::kWriteFailed);
    EXPECT_TRUE(run->Facturadas().empty());
    EXPECT_TRUE(Creditos().empty());
    EXPECT_EQ(Ultima(), llegada);
    EXPECT_THAT(Resumen(*run),
                Contains("Error 9020 leyendo las salidas del periodo; la facturación de créditos no se ha completado"));
    EXPECT_THAT(Messages(), IsEmpty());  // told in the summary, never in a box
    auto again = Ejecutar(p);            // undisturbed, the repeat invoices it
    EXPECT_EQ(again->Facturadas(), (std::vector<int32_t>{una}));
    EXPECT_EQ(Ultima(), llegada + 3);
}

// The sweep: every read and every write of the run (its worker's and the print threads') failing
// in turn ends done as undisturbed, or failed with the invoices made before kept, the last date
// not moved, and a repeat that invoices the rest as the undisturbed run did.
TEST_F(BatchFactTest, EveryReadAndWriteFailingInTurnFailsTheRunOrLeavesItsWholeResult)
{
    (void)Salida(kAgencia, llegada, 1);
    (void)Salida(kHotel, llegada, 1);  // not invoiced
    const TParametrosFactCredito p{static_cast<uint16_t>(llegada + 1), static_cast<uint16_t>(llegada + 3), 0, 0, 0};
    FaultSweep sweep;
    sweep.run = [&] {
        auto run = Ejecutar(p);
        return run->Fallidas().empty() && run->ResultadoLectura() == 0 && run->ResultadoFecha() == 0 && Ultima() == llegada + 3;
    };
    sweep.unfinished = [&] { return Ultima() == llegada; };
    FaultSweepCounts counts;
    SweepFaults(sweep, &counts);
    EXPECT_GT(counts.reads, 20);
    EXPECT_GT(counts.writes, 4);
}

// A print engine that cannot start the document.
class ImpresoraSinPapel : public ImpresoraPrueba {
public:
    using ImpresoraPrueba::ImpresoraPrueba;
    int BeginDoc() override { return 7; }
};

// An invoice stored whose printing failed is not counted as invoiced and printed: it is named apart
// at the end; the run goes on and moves the date (the invoice is stored).
TEST_F(BatchFactTest, AnInvoiceStoredButNotPrintedIsNamedApartAtTheEnd)
{
    const int32_t una = Salida(kAgencia, llegada, 1);  // the 15th: invoiced first
    const int32_t dos = Salida(kAgencia, llegada, 2);
    int impresoras = 0;
    SetFacturaPrinterFactory([this, &impresoras]() -> std::unique_ptr<FacturaPrinter> {
        std::lock_guard lock(impresosMutex_);
        impresos_.push_back(std::make_shared<Impreso>());
        if (++impresoras == 1) return std::make_unique<ImpresoraSinPapel>(impresos_.back());
        return std::make_unique<ImpresoraPrueba>(impresos_.back());
    });
    const TParametrosFactCredito p{static_cast<uint16_t>(llegada + 1), static_cast<uint16_t>(llegada + 3), 0, 0, 0};
    auto run = Ejecutar(p);
    EXPECT_EQ(run->SinImprimir(), (std::vector<int32_t>{una}));
    EXPECT_EQ(run->Facturadas(), (std::vector<int32_t>{dos}));
    ASSERT_EQ(Creditos().size(), 2u);
    EXPECT_THAT(Resumen(*run), IsSupersetOf({std::string("Facturas grabadas sin imprimir: 1"),
                                             "    Redodid " + std::to_string(una) + ": Factura " +
                                                 GetNumeroFactura(Creditos()[0]) + ", Error de impresión 7"}));
    EXPECT_EQ(Ultima(), llegada + 3);
    EXPECT_TRUE(cajas_.empty());  // nothing waited on a box in the middle of the run
}

// The second invoice of the run fails inside its group: nothing of it is stored or printed, the
// third takes the number it did not keep, the last date stays and the message names the booking.
TEST_F(BatchFactTest, AnInvoiceFailingInsideItsGroupLeavesNothingAndTheNextTakesItsNumber)
{
    const int32_t primera = Salida(kAgencia, llegada, 1);
    const int32_t segunda = Salida(kAgencia, llegada, 2);
    const int32_t tercera = Salida(kAgencia, llegada, 3);
    Extra(segunda, llegada, 500, 'A');
    const auto pagos = Stored<PA_RECORD>("PAFAFE").size();
    const auto caja = Stored<LC_RECORD>("LCFACT").size();
    const TParametrosFactCredito p{static_cast<uint16_t>(llegada + 1), static_cast<uint16_t>(llegada + 3), 0, 0, 0};
    // Every worker connection (the print threads') over a fault engine of the kit.
    ProgramWorkstation()->SetWorkerWrapper([](std::unique_ptr<recordstore::Engine> real) {
        return std::unique_ptr<recordstore::Engine>(std::make_unique<FaultEngine>(std::move(real)));
    });
    auto run = Ejecutar(p, [&](const TSalidaCredito& s, TPrintFacturaDatos& d) {
        if (s.Localizador != segunda) return;
        auto comprobar = d.ComprobarEnGrupo;
        d.ComprobarEnGrupo = [comprobar](const FA_RECORD& f) {
            const int rc = comprobar(f);
            dynamic_cast<FaultEngine&>(DbEngine()).FailAt(2);  // the group's second write: after the number was drawn
            return rc;
        };
    });
    ProgramWorkstation()->SetWorkerWrapper({});
    EXPECT_EQ(run->Facturadas(), (std::vector<int32_t>{primera, tercera}));
    EXPECT_EQ(run->Fallidas(), (std::vector<int32_t>{segunda}));
    // Named with the print thread's own message as its reason, in the summary alone.
    const auto resumen = Resumen(*run);
    EXPECT_THAT(resumen, Contains("Redodids no facturadas: 1"));
    EXPECT_THAT(resumen, Contains(HasSubstr("    Redodid " + std::to_string(segunda) + ": Error 9020")));
    EXPECT_THAT(resumen, Contains(HasSubstr("La fecha de la última facturación de créditos no ha cambiado")));
    EXPECT_THAT(Messages(), IsEmpty());
    const auto fa = Stored<FA_RECORD>("FANUMERO");
    ASSERT_EQ(fa.size(), 2u);
    EXPECT_EQ(+fa[0].Localizador, primera);
    EXPECT_EQ(+fa[1].Localizador, tercera);
    EXPECT_EQ(+fa[1].Numero, +fa[0].Numero + 1);
    for (const FX_RECORD& x : Stored<FX_RECORD>("FXREFE")) EXPECT_EQ(+x.FX_FACTURA, 0);
    EXPECT_EQ(Stored<PA_RECORD>("PAFAFE").size(), pagos);
    EXPECT_EQ(Stored<LC_RECORD>("LCFACT").size(), caja);
    EXPECT_EQ(Titulos(), (std::vector<std::string>{GetNumeroFactura(fa[0]), GetNumeroFactura(fa[1])}));
    EXPECT_EQ(Ultima(), llegada);
}

// The second workstation invoices a booking after the run chose it and before its group: the
// run's invoice is refused inside the group and the booking keeps one credit invoice.
TEST_F(BatchFactTest, ABookingInvoicedMeanwhileAtTheSecondWorkstationIsSkipped)
{
    const int32_t primera = Salida(kAgencia, llegada, 1);
    const int32_t segunda = Salida(kAgencia, llegada, 2);
    const TParametrosFactCredito p{static_cast<uint16_t>(llegada + 1), static_cast<uint16_t>(llegada + 2), 0, 0, 0};
    int otra = -1;
    const auto station = SecondWorkstationPtr();
    auto run = Ejecutar(p, [&](const TSalidaCredito& s, TPrintFacturaDatos&) {
        if (s.Localizador != segunda) return;
        std::thread puesto([&] {
            TWorkerConnection conexion(station);
            TRedodid r;
            ASSERT_EQ(r.LoadByLocalizador(segunda), 0);
            r.WaitEdThread();
            TPrintFacturaDatos d;
            d.Redodid = &r;
            d.Tipo = '1';
            d.RehacerFacturacion = 1;
            d.Imprimir = 1;
            otra = EjecutarPrintFactura(d);
        });
        puesto.join();
    });
    EXPECT_EQ(otra, 0);
    EXPECT_EQ(run->Facturadas(), (std::vector<int32_t>{primera}));
    EXPECT_EQ(run->Omitidas(), (std::vector<int32_t>{segunda}));
    EXPECT_TRUE(run->Fallidas().empty());
    EXPECT_THAT(Resumen(*run), IsSupersetOf({std::string("Redodids ya facturadas en otro puesto: 1"),
                                             "    Redodid " + std::to_string(segunda) + ": ya tiene su factura de crédito"}));
    const auto fa = Creditos();
    ASSERT_EQ(fa.size(), 2u);
    EXPECT_EQ(+fa[1].Localizador, segunda);
    EXPECT_EQ(Titulos(), (std::vector<std::string>{GetNumeroFactura(fa[0]), GetNumeroFactura(fa[1])}));
    EXPECT_EQ(Ultima(), llegada + 2);
}

// With option 107 a run for one agency invoices its credit invoice again with recalculation: the
// record issued before goes to the history and the last date stays.
TEST_F(BatchFactTest, ACreditInvoiceInvoicedAgainForOneAgencyKeepsItsPreviousRecord)
{
    const int32_t loc = Salida(kAgencia, llegada, 1);
    const TParametrosFactCredito todas{static_cast<uint16_t>(llegada + 1), static_cast<uint16_t>(llegada + 1), 0, 0, 0};
    ASSERT_EQ(Ejecutar(todas)->Facturadas(), std::vector<int32_t>{loc});
    const FA_RECORD antes = Creditos().at(0);
    SetOption(107, true);
    TParametrosFactCredito una = todas;
    una.Agencia = kAgencia;
    una.Hasta = static_cast<uint16_t>(llegada + 2);
    auto run = Ejecutar(una);
    EXPECT_EQ(run->Facturadas(), std::vector<int32_t>{loc});
    ASSERT_EQ(Creditos().size(), 1u);
    std::vector<FH_RECORD> historia;
    ASSERT_EQ(ReadInvoiceHistory(antes.Numero, 'T', historia), 0);
    EXPECT_EQ(historia.size(), 1u);
    EXPECT_EQ(Ultima(), llegada + 1);
}

// The page's run: dates from the last invoicing date, the progress window shown while each invoice
// is made, a second start refused, the failed booking named at the end, the page reset afterwards.
TEST_F(BatchFactTest, ThePageRunsBehindTheProgressWindowAndRefusesASecondStart)
{
    SetBusinessDate(static_cast<uint16_t>(llegada + 3));
    const int32_t primera = Salida(kAgencia, llegada, 1);
    const int32_t segunda = Salida(kAgencia, llegada, 2);
    auto form = CreateUnique<TForm>(nullptr);
    auto* panel = Create<TFactCreditPanel>(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 700, 400);
    form->Show();
    EXPECT_EQ(panel->Desde->Date(), llegada + 1);
    EXPECT_EQ(panel->Hasta->Date(), llegada + 3);
    std::vector<std::string> progreso, resumen;
    Application->OnModalForm = [&](TForm& f) {
        if (f.Caption() == "Pedir conformidad") testhelp::Click(*testhelp::Find(f, "Si"));
        if (f.Caption() == "Facturando") {
            EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !panel->Running(); }));
        }
        if (auto* r = dynamic_cast<TRunSummaryForm*>(&f)) {
            resumen = r->Texto->Lines().Items();
            testhelp::Click(*r->AcceptButton);
        }
    };
    panel->AntesDeFacturar = [&](const TSalidaCredito& s, TPrintFacturaDatos& d) {
        RunOnMainThread([&] {
            TFactActive* w = panel->Progreso();
            progreso.push_back(w != nullptr && w->Visible() ? w->Label->Caption() : "");
            panel->Facturar();  // refused while running
        });
        if (s.Localizador == segunda) d.ComprobarEnGrupo = [](const FA_RECORD&) { return 9999; };
    };
    panel->Facturar();
    EXPECT_FALSE(panel->Running());
    EXPECT_EQ(progreso, (std::vector<std::string>{"F A C T U R A N D O", "F A C T U R A N D O"}));
    EXPECT_EQ(cajas_, (std::vector<std::string>{"Facturación ya en curso", "Facturación ya en curso"}));
    ASSERT_NE(panel->UltimoResumen(), nullptr);
    EXPECT_EQ(resumen, panel->UltimoResumen()->ShownLines());  // shown once the run has ended
    EXPECT_THAT(resumen, Contains("    Redodid " + std::to_string(segunda) + ": Error 9999"));
    ASSERT_EQ(Creditos().size(), 1u);
    EXPECT_EQ(+Creditos()[0].Localizador, primera);
    EXPECT_EQ(Ultima(), llegada);  // a failure keeps the booking inside the next run's period
    EXPECT_EQ(panel->Desde->Date(), llegada + 1);
    form.reset();
}

// The invoicing menu's "Facturar créditos" over three credit departures, as the program runs it:
// every message a box and a debug-log line, the invoices to the PDF printer. The run ends in one
// window naming each invoice with its booking and its PDF's file; no box meanwhile or after; each
// line of the summary went to DEBUG.FIL once.
TEST_F(BatchFactTest, ThreeDeparturesFromTheMenuEndInOneSummaryNamingEachInvoiceAndItsPdf)
{
    SetDbReporter([this](DbReportKind kind, const std::string& text) {  // as the program's reporter
        DebugLog(text);
        if (kind == DbReportKind::Message) cajas_.push_back(text);
    });
    SetFacturaPrinterFactory(CrearFacturaPrinter);
    ASSERT_EQ(SetIniEntry(inikey::factprinter, TPrinter::PdfPrinterName), 0);
    SetOption(106, true);
    SetBusinessDate(static_cast<uint16_t>(llegada + 3));
    std::vector<int32_t> salidas;
    for (int noches = 1; noches <= 3; ++noches) salidas.push_back(Salida(kAgencia, llegada, noches));

    auto menu = CreateUnique<TFactMenuForm>(nullptr);
    menu->Show();
    testhelp::Click(*testhelp::Find(*menu->Opciones, "Facturar créditos"));
    ASSERT_TRUE(menu->ExitBar->Editing());
    EXPECT_EQ(menu->Credito->Desde->Date(), llegada + 1);  // the day after the last run
    EXPECT_EQ(menu->Credito->Hasta->Date(), llegada + 3);  // the business date
    Application->ModalLog.clear();
    Application->MessageLog.clear();
    std::vector<std::string> resumen;
    Application->OnModalForm = [&](TForm& f) {
        if (f.Caption() == "Pedir conformidad") testhelp::Click(*testhelp::Find(f, "Si"));
        if (f.Caption() == "Facturando") {
            EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !menu->Credito->Running(); }));
        }
        if (auto* r = dynamic_cast<TRunSummaryForm*>(&f)) {
            resumen = r->Texto->Lines().Items();
            ExpectInsideParents(*r);
            testhelp::Click(*r->AcceptButton);
        }
    };
    testhelp::Click(*menu->ExitBar->AcceptButton());
    testhelp::ProcessEvents();
    EXPECT_EQ(Application->ModalLog, (std::vector<std::string>{"Pedir conformidad", "Facturando", "Facturación de créditos"}));
    EXPECT_TRUE(Application->MessageLog.empty());
    EXPECT_THAT(cajas_, IsEmpty());
    EXPECT_FALSE(menu->ExitBar->Editing());

    const auto fa = Creditos();
    ASSERT_EQ(fa.size(), 3u);
    std::vector<std::string> esperado{"Salidas del " + ShowDate(llegada + 1) + " al " + ShowDate(llegada + 3),
                                      "Facturas emitidas: 3"};
    for (std::size_t i = 0; i < fa.size(); ++i) {
        EXPECT_EQ(+fa[i].Localizador, salidas[i]);
        const std::filesystem::path pdf = PdfFolder() / (GetNumeroFactura(fa[i]) + ".pdf");
        EXPECT_TRUE(std::filesystem::exists(pdf)) << pdf;
        esperado.push_back("    Redodid " + std::to_string(salidas[i]) + ": Factura " + GetNumeroFactura(fa[i]) +
                           " guardada en " + pdf.string());
    }
    EXPECT_EQ(resumen, esperado);

    const std::string debug = DebugFil();
    const auto veces = [&](const std::string& texto) {
        int n = 0;
        for (std::size_t at = debug.find(texto); at != std::string::npos; at = debug.find(texto, at + 1)) ++n;
        return n;
    };
    for (std::size_t i = 2; i < esperado.size(); ++i) EXPECT_EQ(veces(esperado[i].substr(4)), 1) << esperado[i];
    EXPECT_EQ(veces("guardada en"), 3);  // the printer's notices only inside the summary's lines
    menu.reset();
}

// What a thread's work throws never reaches the operator as its text: the text goes to DEBUG.FIL
// and the operator is told in Spanish what failed; in a run through its summary, nothing stored.
TEST_F(BatchFactTest, AnExceptionInTheWorkerOrThePrintThreadIsLoggedAndToldInSpanish)
{
    struct Caso {
        const char* nombre;
        char donde;            // 'B' the batch's worker, 'P' a print thread of the run, 'S' a print thread alone
        const char* registro;  // the debug log's line before the exception's text
    } casos[] = {
        {"hilo de la facturación de créditos", 'B', "Error interno en la facturación de créditos: "},
        {"hilo de impresión de la facturación", 'P', "Error interno calculando la factura: "},
        {"hilo de impresión de una factura", 'S', "Error interno calculando la factura: "},
    };
    const int32_t loc = Salida(kAgencia, llegada, 1);
    const TParametrosFactCredito p{static_cast<uint16_t>(llegada + 1), static_cast<uint16_t>(llegada + 1), 0, 0, 0};
    const auto lanza = [](const FA_RECORD&) -> int { throw std::runtime_error("vector::_M_range_check: __n"); };
    // The billing days an invoice rebuilt are stored with it: a run cut off stores none.
    const auto dias = [] {
        std::string bytes;
        for (const FB_RECORD& d : StoredInKeyOrder<FB_RECORD>("FBREFE"))
            bytes.append(reinterpret_cast<const char*>(&d), sizeof d);
        return bytes;
    };
    const std::string diasAntes = dias();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ClearMessages();
        std::vector<std::string> dicho;
        if (c.donde == 'S') {
            TRedodid r;
            ASSERT_EQ(r.LoadByLocalizador(loc), 0);
            r.WaitEdThread();
            auto request = std::make_shared<TPrintFactura>();
            request->Redodid = &r;
            request->Tipo = '1';
            request->Imprimir = 1;
            request->RehacerFacturacion = 1;  // the billing days the failed runs above never stored
            request->ComprobarEnGrupo = lanza;
            bool fin = false;
            request->OnFin = [&](TPrintFactura*) { fin = true; };
            ASSERT_TRUE(request->Start());
            ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return fin; }));
            EXPECT_NE(request->Resultado, 0);
            dicho = Messages();
            EXPECT_EQ(dicho, std::vector<std::string>{kErrorInternoFactura});
        } else {
            auto run = Ejecutar(p, [&](const TSalidaCredito&, TPrintFacturaDatos& d) {
                if (c.donde == 'B') throw std::runtime_error("vector::_M_range_check: __n");
                d.ComprobarEnGrupo = lanza;
            });
            dicho = Resumen(*run);
            EXPECT_THAT(dicho, Contains(c.donde == 'B' ? std::string(kErrorInternoFactCredito)
                                                       : "    Redodid " + std::to_string(loc) + ": " + kErrorInternoFactura));
            EXPECT_THAT(Messages(), IsEmpty());
            EXPECT_EQ(Ultima(), llegada);
        }
        for (const std::string& t : dicho) EXPECT_EQ(t.find("_M_range_check"), std::string::npos) << t;
        EXPECT_TRUE(Creditos().empty());
        EXPECT_EQ(dias(), diasAntes);
        EXPECT_NE(DebugFil().find(std::string(c.registro) + "vector::_M_range_check: __n"), std::string::npos);
    }
}

}  // namespace
