// The threads of the header, room-day and allotment repairs.
#include "frontoffice/audit/windows/bookingthreads.h"

#include <memory>

#include "frontoffice/audit/bookingrepair.h"
#include "frontoffice/audit/cuposrebuild.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/recoverthread.h"

namespace {

// Gives three booking repairs a thread each and files them under their task numbers. Each class
// hands itself to one repair function and returns that function's code, which the base class keeps
// as the task's result.
class TEnGrupoThread : public TRecoverThread {
    int Work() override { return RecuperarEngrupo(*this); }
};

class TEnDiaThread : public TRecoverThread {
    int Work() override { return RecuperarEndia(*this); }
};

class TCuposThread : public TRecoverThread {
    int Work() override { return RecalcularCupos(*this); }
};

}  // namespace

void RegisterBookingRepairTasks()
{
    // The maker runs at each click, so a repeated task gets a new thread.
    RegisterRecoverTask(4, [](TComponent*) { return std::unique_ptr<TRecoverThread>(new TEnGrupoThread); });
    RegisterRecoverTask(5, [](TComponent*) { return std::unique_ptr<TRecoverThread>(new TEnDiaThread); });
    RegisterRecoverTask(10, [](TComponent*) { return std::unique_ptr<TRecoverThread>(new TCuposThread); });
}
