// TLimitForm "Borrar redodids": the kind of booking and the limit date of departure the deletion of
// finished bookings asks before its confirmation. Closed through its exit bar; the caller reads the
// two values afterwards.
#pragma once
#include <cstdint>

#include "frontoffice/foundation/windows/qform.h"

class TDEdit;
class TExitBar;
class TLabel;
class TQComboBox;

class TLimitForm : public TQForm {
public:
    explicit TLimitForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // The limit date (0 while empty) and the chosen kind (the item's position plus 1; 0 for none).
    uint16_t GetFecha() const;
    int32_t GetTipo() const;

    TExitBar* Bar = nullptr;
    TLabel* TipoLabel = nullptr;
    TLabel* FechaLabel = nullptr;
    TQComboBox* TipoBox = nullptr;
    TDEdit* FechaEdit = nullptr;

private:
    bool resizing_ = false;
};
