// The threads of the planning's recovery tasks.
#include "frontoffice/audit/windows/planningthreads.h"

#include <memory>

#include "frontoffice/audit/planning.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/recoverthread.h"

namespace {

// Connects the two planning repairs to the recovery form. Each thread lends itself to one repair
// function and returns its code, and the registration stores a maker per number that builds a new
// thread at each click.
class TPlanningThread : public TRecoverThread {
    int Work() override { return RecalcularPlanning(*this); }
};

class TRackHistoryThread : public TRecoverThread {
    int Work() override { return RecuperarPlanningHistorico(*this); }
};

}  // namespace

void RegisterPlanningTasks()
{
    RegisterRecoverTask(13, [](TComponent*) { return std::unique_ptr<TRecoverThread>(new TPlanningThread); });
    RegisterRecoverTask(31, [](TComponent*) { return std::unique_ptr<TRecoverThread>(new TRackHistoryThread); });
}
