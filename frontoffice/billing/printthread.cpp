#include "frontoffice/billing/printthread.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "platform/classlib/tapplication.h"

TPrintThread::TPrintThread(std::shared_ptr<TPrintFactura> request, const TPrintFacturaDatos& datos)
    : TThread(true), request_(std::move(request)), datos_(datos)
{}

void TPrintThread::Execute()
{
    TWorkerReports reports;  // the database's messages are shown once the invoice's group has ended
    // An unattended run's request: its messages go to the run with its warnings, never to a box.
    std::unique_ptr<TThreadDbReporter> alAviso;
    if (datos_.Aviso)
        alAviso = std::make_unique<TThreadDbReporter>([aviso = datos_.Aviso](DbReportKind kind, const std::string& texto) {
            if (kind == DbReportKind::Message) aviso(texto);
            else DbReport(kind, texto);
        });
    bool calculada = false;  // EjecutarPrintFactura posted the completion event itself
    const bool completa = RunLoggingExceptions("Error interno calculando la factura", [this, &calculada] {
        TWorkerConnection connection;
        if (connection.Status() != 0) {
            resultado_ = connection.Status();  // reported already: no invoice, and so no later step
            return;
        }
        // A warning of the computation is shown on the main thread; this thread waits for it
        // (the computation warns outside its write group and locks).
        // What was done (the PDF's file) is information, not a warning.
        TPrintFacturaDatos datos = datos_;
        std::function<void(const std::string&)> aviso = datos.Aviso;
        if (!aviso) {
            aviso = [](const std::string& texto) {
                DebugLog(texto);
                RunOnMainThread([&texto] { ShowWarning(texto); });
            };
            datos.Informe = [](const std::string& texto) { (void)ShowMessageBox(texto, 2, 4); };
        }
        resultado_ = EjecutarPrintFactura(datos, aviso, &fin_);
        calculada = true;
    });
    if (!completa) {  // the invoice's group was rolled back as the exception left it
        DbReport(DbReportKind::Message, kErrorInternoFactura);
        resultado_ = kFacturaNoGrabada;
    }
    if (!calculada && datos_.Evento != 0) (void)PostEventSem(datos_.Evento);  // a waiting caller goes on
}

bool StartPrintThread(std::shared_ptr<TPrintFactura> request, const TPrintFacturaDatos& datos)
{
    auto* thread = new TPrintThread(request, datos);
    thread->OnTerminate = [request](TObject* sender) {
        const auto* t = static_cast<TPrintThread*>(sender);
        request->ThreadDone(t->Resultado(), t->Fin());
    };
    (void)ThreadManager().AddThread(thread, "");
    return true;
}
