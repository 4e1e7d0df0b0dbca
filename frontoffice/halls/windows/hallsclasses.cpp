/*
 * Connects the hall classes to the rest of the program: registered factories build them by name,
 * and an invoice window finds its booking through the invoice's locator. Invoicing a booking
 * stores a completion handler in it before starting, and that handler calls the caller back and
 * then arranges its own removal.
 */
#include "frontoffice/halls/windows/hallsclasses.h"

#include <memory>

#include "frontoffice/billing/factdetform.h"
#include "frontoffice/billing/facturaventanas.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/halls/salonprintfactura.h"
#include "frontoffice/halls/windows/newsalonform.h"
#include "frontoffice/halls/windows/salonprintthread.h"
#include "frontoffice/halls/windows/salonresform.h"
#include "platform/classlib/tapplication.h"

namespace salones {

void TSalonRedodidObject::Facturar(std::function<void()> done)
{
    // A second request stops here because it would overwrite the running one's OnFacturado; its
    // own `done` is dropped uncalled.
    if (redodid_->Facturando()) {
        ShowWarning("La factura de este salón se está imprimiendo");
        return;
    }
    // Kept alive by its completion until it has run; let go outside the booking's own call.
    redodid_->OnFacturado = [keep = redodid_, done = std::move(done)](TSalonRedodid* r) {
        if (done) done();
        // The booking holds this handler and the handler holds the booking, so emptying
        // OnFacturado breaks the cycle. Doing it right here would destroy the lambda while it
        // runs; until the posted task, `keep` keeps `r` valid.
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
    registry.Register("TSalonResForm", [] { return std::unique_ptr<TObject>(CreateUnique<salones::TSalonResForm>(nullptr)); });
    registry.Register("TNewSalonForm", [] { return std::unique_ptr<TObject>(CreateUnique<salones::TNewSalonForm>(nullptr)); });
    // The invoice windows' "Redodid" on a hall invoice: its booking, read by the invoice's locator.
    FacturaVentanas().Register("TSalonResForm", [](TComponent*, const TVentanaFactura& datos) -> std::unique_ptr<TForm> {
        auto redodid = std::make_shared<salones::TSalonRedodidObject>();
        // A failed load yields null before any form is created.
        if (!redodid->LoadByLocalizador(datos.Factura.Localizador)) return nullptr;
        auto form = CreateUnique<salones::TSalonResForm>(nullptr);
        form->Keep(std::move(redodid));
        return form;
    });
    salones::SetSalonFacturaRunner(salones::StartSalonPrintThread);
    SetSalonReimpresionHook(salones::ReimprimirFacturaSalon);
}
