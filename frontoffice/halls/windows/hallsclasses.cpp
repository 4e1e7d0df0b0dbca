#include "frontoffice/halls/windows/hallsclasses.h"

#include <memory>

#include "frontoffice/billing/factdetform.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/halls/salonprintfactura.h"
#include "frontoffice/halls/windows/salonprintthread.h"
#include "platform/classlib/tapplication.h"

namespace salones {

void TSalonRedodidObject::Facturar(std::function<void()> done)
{
    if (redodid_->Facturando()) {
        ShowWarning("La factura de este salón se está imprimiendo");
        return;
    }
    // Kept alive by its completion until it has run; let go outside the booking's own call.
    redodid_->OnFacturado = [keep = redodid_, done = std::move(done)](TSalonRedodid* r) {
        if (done) done();
        PostToMainThread([r] { auto suelta = std::move(r->OnFacturado); });
    };
    redodid_->Facturar();
}

}  // namespace salones

void RegisterHallsClasses()
{
    auto& registry = ClassRegistry();
    registry.Register("TSalonDia", [] { return std::unique_ptr<TObject>(std::make_unique<salones::TSalonDiaObject>()); });
    registry.Register("TSalonRedodid", [] { return std::unique_ptr<TObject>(std::make_unique<salones::TSalonRedodidObject>()); });
    salones::SetSalonFacturaRunner(salones::StartSalonPrintThread);
    SetSalonReimpresionHook(salones::ReimprimirFacturaSalon);
}
