// The threads of the per-date counts and of the rack's rebuild.
#include "frontoffice/audit/windows/rackthreads.h"

#include <memory>

#include "frontoffice/audit/fecharebuild.h"
#include "frontoffice/audit/rackrebuild.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/recoverthread.h"

namespace {

// Connects the per-date counts and the rack's rebuild to the recovery form. The work itself lies
// in the two functions called; the threads pass themselves along and return the code, by which the
// form tells success from failure.
class TFechaThread : public TRecoverThread {
    int Work() override { return RecalcularFecha(*this); }
};

class TRackThread : public TRecoverThread {
    int Work() override { return ReconstruirRack(*this); }
};

}  // namespace

void RegisterRackTasks()
{
    RegisterRecoverTask(1, [](TComponent*) { return std::unique_ptr<TRecoverThread>(new TFechaThread); });
    RegisterRecoverTask(2, [](TComponent*) { return std::unique_ptr<TRecoverThread>(new TRackThread); });
}
