// TCuposDetForm: the window "Detalle de cupos", one agency's availability list from a night on,
// under the agency strip, with an exit button.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/foundation/windows/qform.h"

class TAgBevel;
class TCuposDetPanel;
class TExitButton;

class TCuposDetForm : public TQForm {
public:
    explicit TCuposDetForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Mode 'A' for the agency from `fecha` on: the list is read.
    void SetAgRecord(const AG_RECORD& ag, uint16_t fecha);

    TAgBevel* AgBevel = nullptr;
    TCuposDetPanel* Panel = nullptr;
    TExitButton* ExitButton = nullptr;

private:
    bool inResize_ = false;
};
