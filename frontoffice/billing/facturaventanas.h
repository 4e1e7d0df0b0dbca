// The windows of other areas that the invoice windows open (a booking's detail, the extras of an
// invoice, a hall booking's form), by class name. Their folders register a factory each from
// their registration function; the factory creates the window owned by `owner` and hands it what
// it shows, so this folder includes none of them. A name without a factory opens nothing.
#pragma once
#include <memory>
#include <string>

#include "frontoffice/client/records/facturas.h"
#include "frontoffice/foundation/factoryregistry.h"
#include "platform/classlib/tform.h"

class TRedodid;

// What an opened window is given: "TResDetForm" the loaded booking (shown in mode 'F'),
// "TExtraForm" the invoice (its extras), "TSalonResForm" the invoice (its hall booking, loaded
// by the invoice's locator).
struct TVentanaFactura {
    TRedodid* Redodid = nullptr;
    FA_RECORD Factura{};
};

using TFacturaVentanas = TFactoryRegistry<TForm, TComponent*, const TVentanaFactura&>;
TFacturaVentanas& FacturaVentanas();

// The window registered under `name`, shown modally while `opener` is hidden, then freed and the
// opener shown again; false (nothing shown) when no factory has the name.
bool ShowVentanaFactura(const std::string& name, TForm& opener, const TVentanaFactura& datos);

// A child form shown modally while `opener` is hidden (when it was shown), then freed, and the
// opener shown and focused again.
void ShowModalOver(TForm& opener, std::unique_ptr<TForm>& form);
template <class T> void ShowModalOver(TForm& opener, std::unique_ptr<T>& form)
{
    std::unique_ptr<TForm> held(form.release());
    ShowModalOver(opener, held);
}
