// The threads of the housekeeping tasks: the local tables, the date's busy flag, USALI accounts and
// the agencies' initial account state.
#include "frontoffice/audit/windows/housekeepingthreads.h"

#include "frontoffice/audit/housekeeping.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/recoverthread.h"
#include "frontoffice/audit/windows/schedule.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/messages.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/tapplication.h"

namespace {

constexpr const char* kFechaYaCambiada = "La fecha ya ha sido cambiada";

class TLocalThread : public TRecoverThread {
    int Work() override { return RebuildLocalTables(); }
};

class TActFechaThread : public TRecoverThread {
    int Work() override
    {
        switch (ClearBusyFlag()) {
        case TBusyFlag::Failed: return recordstore::kWriteFailed;
        case TBusyFlag::ChangeRunning: return 0;
        case TBusyFlag::Free: break;
        }
        uint16_t control = 0;
        if (const int rc = LeerFechaControl(control)) return rc;
        if (control >= TodaysDate()) {  // not behind: no change, and the operator is told
            PostToMainThread([] { ErrorMessage(kFechaYaCambiada, false); });
            return 0;
        }
        // The change's own component, made on the main thread and freed there at once: the
        // change's end never reaches it.
        PostToMainThread([fecha = TodaysDate()] {
            TScheduleProcess process(nullptr);
            process.SetFechaDestino(fecha);
            process.StartDateChange();
        });
        return 0;
    }
};

class TUsaliThread : public TRecoverThread {
    int Work() override { return ActivarUsali(); }
};

class TAgenciaEstadoInicialThread : public TRecoverThread {
    int Work() override { return FijarEstadoInicialAgencias(*this); }
};

}  // namespace

void RegisterHousekeepingTasks()
{
    RegisterRecoverTask(15, PlainTaskMaker<TLocalThread>());
    RegisterRecoverTask(16, PlainTaskMaker<TActFechaThread>());
    RegisterRecoverTask(30, PlainTaskMaker<TUsaliThread>());
    RegisterRecoverTask(33, PlainTaskMaker<TAgenciaEstadoInicialThread>());
}
