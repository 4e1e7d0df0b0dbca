// The threads of the repair tasks.
#include "frontoffice/audit/windows/repairthreads.h"

#include <memory>

#include "frontoffice/audit/accountrepair.h"
#include "frontoffice/audit/repairtasks.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/recoverthread.h"

namespace {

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

template <class T> TRecoverTaskMaker RepairMaker()
{
    return [](TComponent*) { return std::unique_ptr<TRecoverThread>(new T); };
}

}  // namespace

void RegisterRepairTasks()
{
    RegisterRecoverTask(8, RepairMaker<TCifThread>());
    RegisterRecoverTask(9, RepairMaker<TExtraThread>());
    RegisterRecoverTask(11, RepairMaker<TPreciosThread>());
    RegisterRecoverTask(12, RepairMaker<TFactThread>());
    RegisterRecoverTask(21, RepairMaker<TDigitosContaThread>());
    RegisterRecoverTask(26, RepairMaker<TCuentaContaThread>());
}
