// TUpdateMsg: the small window "Aviso" shown, without waiting for input, while the allotment
// rewrite (TUpdateCupos) works: "Actualizando cupos" above "Por favor, espere", red, large font.
#pragma once
#include "frontoffice/foundation/windows/qform.h"

class TLabel;

class TUpdateMsg : public TQForm {
public:
    explicit TUpdateMsg(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;  // the labels one under the other, three gaps apart; the window centred

    TLabel* Actualizando = nullptr;
    TLabel* Espere = nullptr;

private:
    bool arranging_ = false;
};
