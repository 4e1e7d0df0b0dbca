// The threads of the table refill and consistency tasks.
#include "frontoffice/audit/windows/consistencythreads.h"

#include <cstdint>
#include <memory>
#include <string>

#include "frontoffice/audit/bookingchecks.h"
#include "frontoffice/audit/consistency.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/recoverthread.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/tapplication.h"

namespace {

// Gives the table refill and consistency tasks their threads. Most are a single call whose code
// becomes the task's result. The production task has two stages: the worker empties the
// statistics, then a listing started on the main thread computes them again.
constexpr const char* kProduccion = "TProduccionList";

class TAgTableThread : public TRecoverThread {
    int Work() override { return RecuperarTablasAgencias(*this); }
};

// PRODSTAT emptied, then the production listing left running over the whole history up to
// yesterday, started on the main thread under its own caption.
class TProdThread : public TRecoverThread {
    int Work() override
    {
        // A failed emptying ends the task here, so the listing does not start on top of statistics
        // that are still there.
        if (const int rc = VaciarProduccion(); rc != 0) return rc;
        // The listing is found by name in the factory table. Its absence goes to the debug log and
        // does not count as a failure of the task.
        if (!ListingFactories().Contains(kProduccion)) {
            DbReport(DbReportKind::DebugLog, std::string("Pre-calcular producción: no existe el listado ") + kProduccion);
            return 0;
        }
        // Worked out in the worker and captured by value, since the posted code may run after this
        // thread has ended. With a business date of 15 May the listing runs up to 14 May.
        const uint16_t hasta = DateSum(BusinessDate(), -1);
        // The task does not wait for the listing: the form can show 100 and accept another task
        // while the production is still being computed.
        PostToMainThread([hasta] {
            std::unique_ptr<TListingRun> run = CreateListing(kProduccion);
            if (!run) return;
            run->SetValue("desdefecha", 0);  // from the first room-day record
            run->SetValue("hastafecha", hasta);
            run->SetValue("tipo", 32767);  // no mode that moves the dates: computed, not printed
            run->SetValue("detallado", 0);
            StartListing(std::move(run), "Pre-calcular producción");
        });
        return 0;
    }
};

class TPrepagosThread : public TRecoverThread {
    int Work() override { return MarcarPrepagos(*this); }
};

class TFactCountThread : public TRecoverThread {
    int Work() override { return DistribuirFacturas(*this); }
};

class TEnlaceThread : public TRecoverThread {
    int Work() override { return ComprobarEnlaces(*this); }
};

class TIvaInclThread : public TRecoverThread {
    int Work() override { return PropagarIvaIncluido(*this); }
};

class TNinosThread : public TRecoverThread {
    int Work() override { return ComprobarDescuentos(*this); }
};

class TReleaseThread : public TRecoverThread {
    int Work() override { return ComprobarRelease(*this); }
};

class TRedodidMemoThread : public TRecoverThread {
    int Work() override { return ComprobarMemos(*this); }
};

// Never offered by the form; registered so that support can still reach it.
class TReorThread : public TRecoverThread {
    // The reorganisation is given nothing to report steps to, so the bar stands still until the
    // task's end.
    int Work() override { return ReorganizeDatabase(); }
};

}  // namespace

// None of these tasks needs the form, so PlainTaskMaker serves them all. The numbers must stay
// distinct, as a second registration under one number replaces the first.
void RegisterConsistencyTasks()
{
    RegisterRecoverTask(3, PlainTaskMaker<TAgTableThread>());
    RegisterRecoverTask(6, PlainTaskMaker<TProdThread>());
    RegisterRecoverTask(14, PlainTaskMaker<TPrepagosThread>());
    RegisterRecoverTask(17, PlainTaskMaker<TIvaInclThread>());
    RegisterRecoverTask(18, PlainTaskMaker<TNinosThread>());
    RegisterRecoverTask(19, PlainTaskMaker<TReleaseThread>());
    RegisterRecoverTask(20, PlainTaskMaker<TFactCountThread>());
    RegisterRecoverTask(23, PlainTaskMaker<TEnlaceThread>());
    RegisterRecoverTask(27, PlainTaskMaker<TRedodidMemoThread>());
    RegisterRecoverTask(34, PlainTaskMaker<TReorThread>());
}
