// TLtPanel: the call tariffs page.
#include "frontoffice/config/ltpanel.h"

#include <cstddef>

#include "frontoffice/client/records/llamtar.h"

void TLtPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    // The mask may be typed longer; it is stored cut to its 6 characters.
    Build("LLAMTAR", 25, static_cast<int>(offsetof(LT_RECORD, Prefijo)),
          {{"Mascara", 2, 10, 0, static_cast<int>(offsetof(LT_RECORD, Prefijo)), 6},
           {"Establecimiento", 3, 8, 0, static_cast<int>(offsetof(LT_RECORD, Establecimiento)), 0, 'M', "5"},
           {"Precio / min", 3, 8, 0, static_cast<int>(offsetof(LT_RECORD, PrecioMinuto)), 0, 'M', "5"}});
}
