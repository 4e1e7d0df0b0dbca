/*
 * Runs a period's credit invoicing on a worker thread: Execute connects, Run walks the departures,
 * and InvoiceRedodid handles one booking at a time, blocking until its request signals its end.
 * Each booking gets an entry in intentos_ before anything is tried, and its messages, result and
 * final state go to that last entry. avisosMutex_ guards the list because a request's handlers can
 * add to it from another thread. Run decides from the failed entries whether the date may advance,
 * so that step follows the walk. Resumir turns the entries into summary lines last, even after an
 * exception.
 */
#include "frontoffice/accounting/windows/batchfact.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/runsummary.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/resultcodes.h"

int ComprobarFacturaCredito(const FA_RECORD& factura, int32_t agencia)
{
    if (agencia != 0 && factura.Numero != 0) return 0;  // one agency's re-issue
    FA_RECORD credito{};
    const int rc = FacturaDelRedodid(
        factura.Localizador, [](const FA_RECORD& f) { return f.Serie == 'T'; }, credito);
    if (rc == 0) return kFacturaCreditoExistente;
    // Not found is the good case here: the booking has no series-'T' invoice, so the new one may
    // be stored.
    return rc == recordstore::kNotFound ? 0 : rc;  // a failed read stores nothing
}

TBatchFactThread::TBatchFactThread(const TParametrosFactCredito& p)
    : TThread(true), p_(p), resumen_(std::make_shared<TRunSummary>(kResumenFactCredito))
{}

TBatchFactThread::~TBatchFactThread() = default;

void TBatchFactThread::Execute()
{
    std::string periodo = "Salidas del " + ShowDate(p_.Desde) + " al " + ShowDate(p_.Hasta);
    if (p_.Agencia != 0) periodo += " de la agencia " + std::to_string(p_.Agencia);
    resumen_->Add("", periodo);
    // The worker's messages (its connection's, a failed read's or write's) end in the summary.
    TRunSummaryReports reports(*resumen_, "");
    // False when the work threw. The connection lives inside the lambda, so it is closed before
    // the summary is written, and without a working connection Run is not entered.
    const bool completa = RunLoggingExceptions("Error interno en la facturación de créditos", [this] {
        TWorkerConnection connection;
        if (connection.Status() == 0) Run();
    });
    if (!completa) resumen_->Add("", kErrorInternoFactCredito);
    // Still set only when Run was left by an exception; on its normal path Run closes the
    // semaphore and zeroes the handle, so it is not closed twice.
    if (evento_ != 0) CloseEventSem(evento_);
    evento_ = 0;
    Resumir();
}

void TBatchFactThread::Run()
{
    CreateEventSem(evento_);
    const bool porAgencia = OptFacturacionMasivaPorAgencia();
    // Terminated is asked after each booking, so a stop request lets the invoice under way finish
    // and then ends the walk.
    resultadoLectura_ = ForEachSalidaCredito(p_.Desde, p_.Hasta, p_.Agencia, porAgencia, [this](const TSalidaCredito& s) {
        InvoiceRedodid(s);
        return !Terminated();
    });
    CloseEventSem(evento_);
    evento_ = 0;
    if (resultadoLectura_ != 0)
        resumen_->Add("", "Error " + std::to_string(resultadoLectura_) +
                              " leyendo las salidas del periodo; la facturación de créditos no se ha completado");
    // A failed booking, or a read that failed, leaves the period to the next run.
    if (p_.Agencia != 0 || Terminated()) return;
    // Only 'X' attempts hold the date back. Bookings stored but not printed ('S') or already
    // invoiced ('O') have their invoice and let it advance.
    if (!Fallidas().empty() || resultadoLectura_ != 0) {
        resumen_->Add("",
                      "La fecha de la última facturación de créditos no ha cambiado: la próxima facturación repasará el periodo");
        return;
    }
    TWriteReport report;  // the table's report of the failure goes into this one line
    resultadoFecha_ = AvanzarFacturacionCredito(p_.Hasta);
    if (resultadoFecha_ != 0)
        resumen_->Add("", report.Text("Error " + std::to_string(resultadoFecha_) +
                                      " grabando la fecha de la última facturación de créditos"));
}

void TBatchFactThread::InvoiceRedodid(const TSalidaCredito& salida)
{
    {
        // The entry must exist before the request starts, since its warnings are added to the last
        // one.
        std::lock_guard lock(avisosMutex_);
        intentos_.emplace_back();
        intentos_.back().Localizador = salida.Localizador;
    }
    // Takes the mutex itself, so it must not be called with the lock held.
    const auto fallo = [&](std::string porque) {
        std::lock_guard lock(avisosMutex_);
        intentos_.back().Estado = 'X';
        intentos_.back().Fallo = std::move(porque);
    };
    // The request gets only a raw pointer to this booking, which therefore has to outlive the
    // work; the wait below keeps it alive until the end handler has posted.
    auto r = std::make_unique<TRedodid>();
    if (const int rc = r->LoadByLocalizador(salida.Localizador); rc != 0)  // gone meanwhile: never invoiced blind
        return fallo("no se ha podido leer (" + recordstore::ResultText(rc) + ")");
    r->WaitEdThread();
    const GD_RECORD gd = DatosGenerales();
    auto request = std::make_shared<TPrintFactura>();
    request->Redodid = r.get();
    request->Habitacion = salida.Habitacion;
    request->Acumular = gd.FacturaAcumulada;
    request->Tipo = '1';
    // The condition groups as (all agencies or option set) ? 1 : 0. A run for agency 7 with the
    // option off gives 0.
    request->RehacerFacturacion = p_.Agencia == 0 || OptFacturacionMasivaPorAgencia() ? 1 : 0;
    request->Imprimir = 1;
    request->Operador = p_.Operador;
    request->Formato = p_.Formato;
    const int32_t agencia = p_.Agencia;
    // The agency is captured by value, so the check does not touch the thread object.
    request->ComprobarEnGrupo = [agencia](const FA_RECORD& f) { return ComprobarFacturaCredito(f, agencia); };
    // The print thread's warnings and messages go to this booking's attempt, shown at the end.
    request->Aviso = [this](const std::string& texto) {
        // The last entry is this booking's, because the next one is not added until this request
        // has ended.
        std::lock_guard lock(avisosMutex_);
        intentos_.back().Avisos.push_back(texto);
    };
    if (AntesDeFacturar) AntesDeFacturar(salida, *request);
    const uint32_t evento = evento_;
    request->OnFin = [evento](TPrintFactura*) { (void)PostEventSem(evento); };
    // A request that did not start will not post the event, so returning here avoids an endless
    // wait.
    if (!request->Start()) return fallo("no se ha podido empezar su factura");
    (void)WaitEventSem(evento_, -1);
    std::lock_guard lock(avisosMutex_);
    Intento& intento = intentos_.back();
    intento.Resultado = request->Resultado;
    intento.Fin = request->Fin;
    // Invoiced meanwhile, here or at another workstation: it has its credit invoice.
    const bool yaFacturada = request->Resultado == kFacturaCreditoExistente || request->Resultado == kFacturadaEnOtroPuesto;
    // The order matters: an already invoiced booking also has a nonzero result and would otherwise
    // count as failed. Result 9662 gives 'O', another nonzero result 'X', result 0 with a print
    // error 'S', and 0 with none 'F'.
    intento.Estado = yaFacturada ? 'O' : request->Resultado != 0 ? 'X' : request->Fin.Impresion != 0 ? 'S' : 'F';
}

// An attempt cut short keeps ' ' and is in none of the four public lists, though the summary
// counts it as not invoiced.
std::vector<int32_t> TBatchFactThread::ConEstado(char estado) const
{
    std::lock_guard lock(avisosMutex_);
    std::vector<int32_t> redodids;
    for (const Intento& i : intentos_)
        if (i.Estado == estado) redodids.push_back(i.Localizador);
    return redodids;
}

namespace {

// "a" and "b" become "a; b"; an empty list gives an empty text, which Resumir takes as no reason
// found.
std::string Unidos(const std::vector<std::string>& textos)
{
    std::string s;
    for (const std::string& t : textos) s += (s.empty() ? "" : "; ") + t;
    return s;
}

}  // namespace

// Each attempt under its outcome's heading, naming its booking; an invoice's own line (its number,
// and the PDF's file the print engine's notice named) first, its other warnings after it. An
// attempt the run's failure cut short counts as not invoiced.
void TBatchFactThread::Resumir()
{
    // Held for the whole summary, so nothing below may call ConEstado or the lists built on it:
    // they lock the same mutex.
    std::lock_guard lock(avisosMutex_);
    // Counts over all attempts each time, so bookings with the same outcome get an identical
    // heading, such as "Facturas emitidas: 3".
    const auto titulo = [&](const char* texto, char estado) {
        const auto n = std::count_if(intentos_.begin(), intentos_.end(),
                                     [&](const Intento& i) { return i.Estado == estado || (estado == 'X' && i.Estado == ' '); });
        return std::string(texto) + ": " + std::to_string(n);
    };
    for (const Intento& i : intentos_) {
        const std::string quien = "Redodid " + std::to_string(i.Localizador) + ": ";
        std::vector<std::string> avisos = i.Avisos;
        const std::string factura = "Factura " + i.Fin.Numero;
        const std::string guardada = factura + " guardada en " + i.Fin.Pdf;
        // Removes only a notice equal to this text character by character; if either wording
        // changes, the file is told twice.
        std::erase(avisos, guardada);  // the notice of the PDF's file is the invoice's own line
        std::string grupo, linea;
        switch (i.Estado) {
        case 'F':
            grupo = titulo(kFacturasEmitidas, 'F');
            linea = i.Fin.Pdf.empty() ? factura + " impresa" : guardada;
            break;
        case 'S':
            grupo = titulo(kFacturasSinImprimir, 'S');
            linea = factura + ", " + PrintErrorText(i.Fin.Impresion);
            break;
        case 'O':
            grupo = titulo(kRedodidsYaFacturadas, 'O');
            linea = "ya tiene su factura de crédito";
            break;
        default:  // the reason: why the request never ran, else its messages, else its result's text
            grupo = titulo(kRedodidsNoFacturadas, 'X');
            linea = !i.Fallo.empty() ? i.Fallo : Unidos(avisos);
            if (linea.empty() && i.Estado == ' ') linea = "la facturación se ha interrumpido";
            if (linea.empty())
                linea = i.Resultado == kFacturaNoGrabada ? "la factura no se ha grabado" : recordstore::ResultText(i.Resultado);
            // The messages are already joined into the line and would otherwise be repeated below.
            avisos.clear();
        }
        resumen_->Add(grupo, quien + linea);
        for (const std::string& a : avisos) resumen_->Add(grupo, quien + a);
    }
    if (intentos_.empty() && resultadoLectura_ == 0) resumen_->Add("", "No hay redodids que facturar en el periodo");
}
