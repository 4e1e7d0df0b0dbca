#include "frontoffice/billing/billingclasses.h"

#include <memory>

#include "frontoffice/billing/cajaform.h"
#include "frontoffice/billing/factform.h"
#include "frontoffice/billing/facturaventanas.h"
#include "frontoffice/billing/lcscroll.h"
#include "frontoffice/billing/saldospendientes.h"
#include "frontoffice/billing/talform.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/stay/extraform.h"
#include "frontoffice/stay/resdetform.h"

void RegisterBillingClasses()
{
    TClassRegistry& registry = ClassRegistry();
    registry.Register("TFactForm", [] { return std::unique_ptr<TObject>(Create<TFactForm>(nullptr)); });
    registry.Register("TTalForm", [] { return std::unique_ptr<TObject>(Create<TTalForm>(nullptr)); });
    registry.Register("TLcScroll", [] { return std::unique_ptr<TObject>(Create<TLcScroll>(nullptr)); });
    registry.Register("TCajaForm", [] { return std::unique_ptr<TObject>(Create<TCajaForm>(nullptr)); });
    // The extras of an invoice, which the invoice windows open ("Extras", command 19).
    FacturaVentanas().Register("TExtraForm", [](TComponent*, const TVentanaFactura& datos) {
        auto form = CreateUnique<TExtraForm>(nullptr);
        form->ShowFactura(datos.Factura);
        return std::unique_ptr<TForm>(form.release());
    });
    // The detail of the invoice's booking, on the Base page.
    FacturaVentanas().Register("TResDetForm", [](TComponent*, const TVentanaFactura& datos) {
        auto form = CreateUnique<TResDetForm>(nullptr);
        if (datos.Redodid) form->SetRedodid(datos.Redodid);
        form->SetModo('F');
        return std::unique_ptr<TForm>(form.release());
    });
    // The rooming list's check of the group's pending balances before its check-out.
    RegisterSaldosPendientesGrupo();
}
