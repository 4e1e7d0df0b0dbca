// TMantenForm: the breakdowns of one room (mode 'H') or location ('U') in a window of their own:
// the breakdown panel above the exit bar, the form fitted to the panel and centred.
#pragma once
#include <cstdint>

#include "frontoffice/foundation/windows/qform.h"

class TExitBar;
class TMantenPanel;

class TMantenForm : public TQForm {
public:
    explicit TMantenForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetModo(char modo);
    void SetValor(int32_t valor);

    TMantenPanel* Panel = nullptr;
    TExitBar* ExitBar = nullptr;

private:
    bool arranging_ = false;
};
