// The threads of the repair tasks.
#include "frontoffice/audit/windows/repairthreads.h"

#include <memory>

#include "frontoffice/audit/accountrepair.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/recoverthread.h"

namespace {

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
    RegisterRecoverTask(21, RepairMaker<TDigitosContaThread>());
    RegisterRecoverTask(26, RepairMaker<TCuentaContaThread>());
}
