// The threads of the table refill and consistency tasks.
#include "frontoffice/audit/windows/consistencythreads.h"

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

// Never offered by the form; registered so that support can still reach it.
class TReorThread : public TRecoverThread {
    int Work() override { return ReorganizeDatabase(); }
};

}  // namespace

void RegisterConsistencyTasks()
{
    RegisterRecoverTask(14, PlainTaskMaker<TPrepagosThread>());
    RegisterRecoverTask(20, PlainTaskMaker<TFactCountThread>());
    RegisterRecoverTask(23, PlainTaskMaker<TEnlaceThread>());
    RegisterRecoverTask(34, PlainTaskMaker<TReorThread>());
}
