#include "frontoffice/accounting/windows/batchfact.h"

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/redodid.h"

int ComprobarFacturaCredito(const FA_RECORD& factura, int32_t agencia)
{
    if (agencia != 0 && factura.Numero != 0) return 0;  // one agency's re-issue
    OwnCursor fare("FARE");
    fare->Clear();
    fare->Rec<FA_RECORD>().Localizador = factura.Localizador;
    bool ok = fare->Search();
    for (; ok && fare->Rec<FA_RECORD>().Localizador == factura.Localizador; ok = fare->Next())
        if (fare->Rec<FA_RECORD>().Serie == 'T') return kFacturaCreditoExistente;
    return ok || IsNoRecord(fare->Result) ? 0 : int{fare->Result};  // a failed read stores nothing
}

TBatchFactThread::TBatchFactThread(const TParametrosFactCredito& p) : TThread(true), p_(p) {}

namespace {

std::string Lista(const std::vector<int32_t>& localizadores)
{
    std::string s;
    for (std::size_t i = 0; i < localizadores.size(); ++i) {
        if (i != 0) s += ", ";
        s += std::to_string(localizadores[i]);
    }
    return s;
}

}  // namespace

std::string TBatchFactThread::Mensaje() const
{
    std::string s;
    if (!fallidas_.empty())
        s = (fallidas_.size() == 1 ? "No se ha podido facturar 1 redodid: "
                                   : "No se han podido facturar " + std::to_string(fallidas_.size()) + " redodids: ") +
            Lista(fallidas_);
    if (!sinImprimir_.empty()) {
        if (!s.empty()) s += "\r\n";
        s += (sinImprimir_.size() == 1
                  ? "1 factura grabada no se ha impreso, del redodid: "
                  : std::to_string(sinImprimir_.size()) + " facturas grabadas no se han impreso, de los redodids: ") +
             Lista(sinImprimir_);
    }
    return s;
}

std::vector<std::string> TBatchFactThread::Avisos() const
{
    std::lock_guard lock(avisosMutex_);
    return avisos_;
}

void TBatchFactThread::Execute()
{
    TWorkerReports reports;
    try {
        TWorkerConnection connection;
        if (connection.Status() != 0) return;  // reported already
        Run();
    } catch (const std::exception& e) {
        DbReport(DbReportKind::Message, std::string("Error en la facturación de créditos: ") + e.what());
    }
}

void TBatchFactThread::Run()
{
    CreateEventSem(evento_);
    const bool porAgencia = OptFacturacionMasivaPorAgencia();
    resultadoLectura_ = ForEachSalidaCredito(p_.Desde, p_.Hasta, p_.Agencia, porAgencia, [this](const TSalidaCredito& s) {
        InvoiceRedodid(s);
        return !Terminated();
    });
    CloseEventSem(evento_);
    evento_ = 0;
    // The warnings of the invoices, collected instead of waiting on a box in the middle of the run.
    for (const std::string& aviso : Avisos()) DbReport(DbReportKind::Message, aviso);
    if (resultadoLectura_ != 0)
        DbReport(DbReportKind::Message, "Error " + std::to_string(resultadoLectura_) +
                                            " leyendo las salidas del periodo; la facturación de créditos no se ha completado");
    // A failed booking, or a read that failed, leaves the period to the next run.
    if (p_.Agencia == 0 && fallidas_.empty() && resultadoLectura_ == 0 && !Terminated()) {
        TWriteReport report;  // the table's report of the failure goes into this one message
        resultadoFecha_ = AvanzarFacturacionCredito(p_.Hasta);
        if (resultadoFecha_ != 0)
            report.Report("Error " + std::to_string(resultadoFecha_) + " grabando la fecha de la última facturación de créditos");
    }
}

void TBatchFactThread::InvoiceRedodid(const TSalidaCredito& salida)
{
    auto r = std::make_unique<TRedodid>();
    if (r->LoadByLocalizador(salida.Localizador) != 0) {  // gone meanwhile: never invoiced blind
        fallidas_.push_back(salida.Localizador);
        return;
    }
    r->WaitEdThread();
    const GD_RECORD gd = DatosGenerales();
    auto request = std::make_shared<TPrintFactura>();
    request->Redodid = r.get();
    request->Habitacion = salida.Habitacion;
    request->Acumular = gd.FacturaAcumulada;
    request->Tipo = '1';
    request->RehacerFacturacion = p_.Agencia == 0 || OptFacturacionMasivaPorAgencia() ? 1 : 0;
    request->Imprimir = 1;
    request->Operador = p_.Operador;
    request->Formato = p_.Formato;
    const int32_t agencia = p_.Agencia;
    request->ComprobarEnGrupo = [agencia](const FA_RECORD& f) { return ComprobarFacturaCredito(f, agencia); };
    request->Aviso = [this, loc = salida.Localizador](const std::string& texto) {
        std::lock_guard lock(avisosMutex_);
        avisos_.push_back("Redodid " + std::to_string(loc) + ": " + texto);
    };
    if (AntesDeFacturar) AntesDeFacturar(salida, *request);
    const uint32_t evento = evento_;
    request->OnFin = [evento](TPrintFactura*) { (void)PostEventSem(evento); };
    if (!request->Start()) {
        fallidas_.push_back(salida.Localizador);
        return;
    }
    (void)WaitEventSem(evento_, -1);
    if (request->Resultado == 0 && request->ResultadoImpresion != 0) sinImprimir_.push_back(salida.Localizador);
    else if (request->Resultado == 0) facturadas_.push_back(salida.Localizador);
    else if (request->Resultado == kFacturaCreditoExistente) omitidas_.push_back(salida.Localizador);
    else fallidas_.push_back(salida.Localizador);
}
