// TLtPanel: the connection page "Tarificación", the call tariffs of LLAMTAR by which the front
// office prices calls itself while DEFCENT's "Tarificar" is set: each tariff a leading part of the
// dialled number (its mask, up to 6 characters), a set-up charge and a price per minute. A list of
// the masks at the left, the tariff shown at the right; popup commands "~Introducir" and
// "~Borrar"; a renumbered tariff moves (the old number deleted, the new one added, in one write
// group). The pricing itself is the helpers' ImporteTarifa.
#pragma once

#include "frontoffice/config/codetablepages.h"

class TLtPanel : public TCodeTablePanel {
public:
    enum Row : int { rNumero = 1, rMascara, rEstablecimiento, rPrecioMinuto };
    using TCodeTablePanel::TCodeTablePanel;
    void SetupComponent() override;
};
