/*
 * Opens windows of other areas by name from one shared registry, modally over the window that
 * asked; a name without a factory returns before the opener is touched.
 */
#include "frontoffice/billing/facturaventanas.h"

#include <memory>

#include "frontoffice/foundation/windows/closeandrefocus.h"

void ShowModalOver(TForm& opener, std::unique_ptr<TForm>& form)
{
    // Read before hiding, so an opener that was already hidden stays hidden afterwards.
    const bool shown = opener.Visible();
    if (shown) opener.Hide();
    form->ShowModal();
    CloseAndRefocus(opener, form);
    if (shown) opener.Show();
}

TFacturaVentanas& FacturaVentanas()
{
    static TFacturaVentanas registry;
    return registry;
}

bool ShowVentanaFactura(const std::string& name, TForm& opener, const TVentanaFactura& datos)
{
    std::unique_ptr<TForm> form = FacturaVentanas().Create(name, &opener, datos);
    if (!form) return false;
    ShowModalOver(opener, form);
    return true;
}
