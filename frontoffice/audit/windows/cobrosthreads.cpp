// The threads of the money's recovery tasks.
#include "frontoffice/audit/windows/cobrosthreads.h"

#include <memory>

#include "frontoffice/audit/cobros.h"
#include "frontoffice/audit/windows/cajarecalc.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/recoverthread.h"

namespace {

// Puts the two money tasks behind their numbers in the recovery form. Each thread passes itself to
// one recalculation and returns its code: 0 sends the bar to 100, anything else ends in the form's
// stopped message.
class TPagoThread : public TRecoverThread {
    int Work() override { return RecalcularCobros(*this); }
};

class TCajaThread : public TRecoverThread {
    int Work() override { return RecalcularCaja(*this); }
};

}  // namespace

void RegisterCobrosTasks()
{
    RegisterRecoverTask(7, [](TComponent*) { return std::unique_ptr<TRecoverThread>(new TPagoThread); });
    RegisterRecoverTask(22, [](TComponent*) { return std::unique_ptr<TRecoverThread>(new TCajaThread); });
}
