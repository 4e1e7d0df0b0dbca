#include "frontoffice/billing/cerrarthread.h"

#include <string>

#include "frontoffice/billing/cierrecaja.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/messages.h"

void TCerrarThread::Execute()
{
    TWorkerReports reports;                              // shown once the lock and the group have ended
    TWorkerConnection connection;                        // the lock and the write group belong to this thread
    if ((Resultado = connection.Status()) != 0) return;  // reported already; nothing made
    if (Provisional) {
        if ((Resultado = CierreProvisional(Cierre)) != 0) return;  // reported; nothing listed
        (void)ListarCierre(Cierre, true, true);
        return;
    }
    Resultado = CerrarCaja(Operador, &Cierre);
}

bool ListarCierre(const LR_RECORD& cierre, bool provisional, bool preview)
{
    auto run = CreateListingOrSay("TCajaCierreList");
    if (!run) return false;
    run->SetRecord("cierre", &cierre, sizeof cierre);
    run->SetValue("provisional", provisional ? 1 : 0);
    if (preview) run->SetPreview(true);
    else run->SetToFile(true);
    StartListing(std::move(run));
    return true;
}

void MostrarResultadoCierre(const TCerrarThread& thread)
{
    if (thread.Resultado == kNoHayMovimientosCaja) BeepMessage(TextoCierre(thread.Resultado));
}
