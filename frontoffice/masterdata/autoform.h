// TAutoForm: the password dialog "Autorizar" of the group scheme. It holds one rights mask: on
// entry the mask required, on exit the mask granted (0 after "Cancelar" or a closed window).
#pragma once
#include <cstdint>

#include "frontoffice/foundation/windows/qform.h"

class TLabel;
class TQButton;
class TQEdit;

class TAutoForm : public TQForm {
public:
    explicit TAutoForm(TComponent* owner);
    void SetupComponent() override;  // label "Clave", the hidden password field, the buttons
    void Resize() override;

    // "Aceptar" or Enter in the field: a master code closes with -17; another text closes with the
    // mask it grants when that covers every bit of the required one, else "Clave errónea" and the
    // dialog stays open.
    void Accept(TObject* sender);
    void Cancel(TObject* sender);  // mask 0, closed

    int32_t Mask = 0;
    TLabel* Label = nullptr;
    TQEdit* Password = nullptr;
    TQButton* AcceptButton = nullptr;
    TQButton* CancelButton = nullptr;

private:
    bool arranging_ = false;
};
