// The threads of the table refill and consistency tasks.
#include "frontoffice/audit/windows/consistencythreads.h"

#include "frontoffice/audit/bookingchecks.h"
#include "frontoffice/audit/consistency.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/recoverthread.h"
#include "frontoffice/client/database.h"

namespace {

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
    int Work() override { return ReorganizeDatabase(); }
};

}  // namespace

void RegisterConsistencyTasks()
{
    RegisterRecoverTask(14, PlainTaskMaker<TPrepagosThread>());
    RegisterRecoverTask(17, PlainTaskMaker<TIvaInclThread>());
    RegisterRecoverTask(18, PlainTaskMaker<TNinosThread>());
    RegisterRecoverTask(19, PlainTaskMaker<TReleaseThread>());
    RegisterRecoverTask(20, PlainTaskMaker<TFactCountThread>());
    RegisterRecoverTask(23, PlainTaskMaker<TEnlaceThread>());
    RegisterRecoverTask(27, PlainTaskMaker<TRedodidMemoThread>());
    RegisterRecoverTask(34, PlainTaskMaker<TReorThread>());
}
