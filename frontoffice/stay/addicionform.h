// TAddicionForm: the window "Detalle de clientes": the booking's header strip above its guests
// (TAddicionPanel), all of them or one room's, and the exit bar.
#pragma once
#include <cstdint>

#include "frontoffice/foundation/windows/qform.h"

class TAddicionPanel;
class TExitBar;
class TRedodid;
class TResHeader;

class TAddicionForm : public TQForm {
public:
    explicit TAddicionForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Before SetRedodid: only that room's guests (0 all).
    void SetHabitacion(int32_t habitacion);
    void SetRedodid(TRedodid* redodid);

    TResHeader* Header = nullptr;
    TAddicionPanel* Panel = nullptr;
    TExitBar* ExitBar = nullptr;

private:
    TRedodid* redodid_ = nullptr;
    int bodyHeight_ = 0;
    bool arranging_ = false;
};
