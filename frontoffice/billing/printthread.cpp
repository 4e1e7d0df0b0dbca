#include "frontoffice/billing/printthread.h"

#include <exception>
#include <functional>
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
    try {
        TWorkerConnection connection;
        if (connection.Status() == 0) {
            // A warning of the computation is shown on the main thread; this thread waits for it
            // (the computation warns outside its write group and locks).
            std::function<void(const std::string&)> aviso = datos_.Aviso;
            if (!aviso)
                aviso = [](const std::string& texto) {
                    DebugLog(texto);
                    RunOnMainThread([&texto] { ShowWarning(texto); });
                };
            resultado_ = EjecutarPrintFactura(datos_, aviso, &impresion_);
            return;
        }
        resultado_ = connection.Status();  // reported already: no invoice, and so no later step
    } catch (const std::exception& e) {
        DbReport(DbReportKind::Message, std::string("Error calculando la factura: ") + e.what());
        resultado_ = kFacturaNoGrabada;
    }
    if (datos_.Evento != 0) (void)PostEventSem(datos_.Evento);  // a waiting caller goes on
}

bool StartPrintThread(std::shared_ptr<TPrintFactura> request, const TPrintFacturaDatos& datos)
{
    auto* thread = new TPrintThread(request, datos);
    thread->OnTerminate = [request](TObject* sender) {
        const auto* t = static_cast<TPrintThread*>(sender);
        request->ThreadDone(t->Resultado(), t->ResultadoImpresion());
    };
    (void)ThreadManager().AddThread(thread, "");
    return true;
}
