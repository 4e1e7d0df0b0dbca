#include "frontoffice/halls/windows/salonprintthread.h"

#include <string>
#include <utility>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/redodidtion/printthread.h"
#include "platform/classlib/tapplication.h"

namespace salones {

TPrintThread::TPrintThread(std::shared_ptr<TSalonPrintFactura> request, const TSalonFacturaDatos& datos)
    : TThread(true), request_(std::move(request)), datos_(datos)
{}

void TPrintThread::Execute()
{
    TWorkerReports reports;  // the database's messages are shown once the invoice's group has ended
    const bool completa = RunLoggingExceptions("Error interno calculando la factura", [this] {
        TWorkerConnection connection;
        if (connection.Status() != 0) {
            resultado_ = connection.Status();  // reported already
            return;
        }
        TSalonFacturaDatos datos = datos_;
        datos.Informe = [](const std::string& texto) { (void)ShowMessageBox(texto, 2, 4); };  // what was done
        resultado_ = EjecutarSalonFactura(datos, [](const std::string& texto) {
            DebugLog(texto);
            RunOnMainThread([&texto] { ShowWarning(texto); });
        });
    });
    if (!completa) {  // the invoice's group was rolled back as the exception left it
        DbReport(DbReportKind::Message, "Error interno: la factura no se ha grabado");
        resultado_ = kFacturaNoGrabada;
    }
}

bool StartSalonPrintThread(std::shared_ptr<TSalonPrintFactura> request, const TSalonFacturaDatos& datos)
{
    TSalonFacturaDatos d = datos;
    // The preview's print action comes from the print engine: on to the main thread.
    if (d.Reprint) d.Reprint = [f = d.Reprint] { PostToMainThread(f); };
    auto* thread = new TPrintThread(request, d);
    thread->OnTerminate = [request](TObject* sender) { request->ThreadDone(static_cast<TPrintThread*>(sender)->Resultado()); };
    (void)ThreadManager().AddThread(thread, "");
    return true;
}

char TipoReimpresion(const FA_RECORD& f)
{
    const bool credito = f.Serie == 'T';
    if (f.EsPrepago == 0) return credito ? '1' : '2';
    // A prepayment's credit note is printed again as one: as a prepayment invoice its amounts
    // would be stored positive.
    if (f.Neto < 0) return credito ? '8' : '9';
    return credito ? '6' : '7';
}

void ReimprimirFacturaSalon(TSalonReimpresion datos)
{
    auto r = std::make_shared<TSalonRedodid>();
    if (r->LoadByLocalizador(datos.Factura.Localizador) != 0) {
        ShowWarning("No se encuentra la reserva del salón " + std::to_string(datos.Factura.Localizador));
        if (datos.Fin) datos.Fin();
        return;
    }
    EG_RECORD h = r->GetEgRecord();
    if (datos.Agencia != 0) h.Agencia = datos.Agencia;
    if (datos.Cliente != 0) h.Cliente = datos.Cliente;
    if (datos.Empresa != 0) h.Empresa = datos.Empresa;
    r->PutEgRecord(h);
    r->factura = datos.Factura;
    TSalonRedodid::OpcionesFactura& o = r->opcionesFactura;
    o.Tipo = TipoReimpresion(datos.Factura);
    o.Titular = datos.Titular;
    o.Operador = datos.Operador;
    o.Formato = datos.Formato;
    o.FormaPago = datos.Factura.FormaPago;
    o.Fax = datos.Fax;
    o.Pdf = datos.Pdf;
    o.Imprimir = 1;
    o.Pantalla = 1;
    o.Copias = 1;
    o.Numero = datos.Factura.Numero;
    // The booking lives until its last run has ended; then it is let go outside its own call.
    r->OnFacturado = [r, fin = std::move(datos.Fin)](TSalonRedodid* b) {
        if (fin) fin();
        PostToMainThread([b] { auto suelta = std::move(b->OnFacturado); });
    };
    r->PrintFactura();
}

}  // namespace salones
