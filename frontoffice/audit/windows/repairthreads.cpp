// The threads of the repair tasks.
#include "frontoffice/audit/windows/repairthreads.h"

#include "frontoffice/audit/accountrepair.h"
#include "frontoffice/audit/repairtasks.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/recoverthread.h"

namespace {

// Runs each repair function on a recovery thread of its own. Work passes the thread itself as the
// function's progress, so steps counted there move the form's bar, and returns the function's code
// unchanged: 0, or the failure that stopped it.
class TCifThread : public TRecoverThread {
    int Work() override { return AdjudicarCifs(*this); }
};

class TExtraThread : public TRecoverThread {
    int Work() override { return ReconstruirExtras(*this); }
};

class TPreciosThread : public TRecoverThread {
    int Work() override { return ComprobarPrecios(*this); }
};

class TFactThread : public TRecoverThread {
    int Work() override { return ConectarIntermediarios(*this); }
};

class TDigitosContaThread : public TRecoverThread {
    int Work() override { return AjustarDigitosCuentas(*this); }
};

class TCuentaContaThread : public TRecoverThread {
    int Work() override { return AdjudicarCuentas(*this); }
};

}  // namespace

// Only registers the makers; no repair runs here.
void RegisterRepairTasks()
{
    // The number ties a thread to its button on the recovery form: 8 here is what TaskButton(8)
    // starts. A task left without a maker still asks for confirmation, then starts nothing.
    RegisterRecoverTask(8, PlainTaskMaker<TCifThread>());
    RegisterRecoverTask(9, PlainTaskMaker<TExtraThread>());
    RegisterRecoverTask(11, PlainTaskMaker<TPreciosThread>());
    RegisterRecoverTask(12, PlainTaskMaker<TFactThread>());
    RegisterRecoverTask(21, PlainTaskMaker<TDigitosContaThread>());
    RegisterRecoverTask(26, PlainTaskMaker<TCuentaContaThread>());
}
