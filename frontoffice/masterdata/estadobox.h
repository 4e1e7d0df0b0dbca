// TEstadoBox: the drop-down list of a partner's account state (item index = state): "Normal",
// "Prepago", "Moroso", "Inactiva", and for agencies "Sólo contado".
#pragma once
#include <cstdint>

#include "frontoffice/foundation/windows/qlists.h"

class TEstadoBox : public TQComboBox {
public:
    explicit TEstadoBox(TComponent* owner);
    void SetupComponent() override;  // states 0..3, the first selected

    // 'A' (agency) adds state 4; 'C' and 'E' add nothing.
    void SetTipo(char letter);
    // A state outside the items changes nothing.
    void SetEstado(int16_t estado);
    // The selected state, or the one kept last when nothing is selected.
    int16_t GetEstado();

    int32_t Estado = 0;  // the kept state
};
