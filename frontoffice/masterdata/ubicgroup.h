// TUbicGroup: points at one room or one location of the hotel. Two radio buttons, "Habitación"
// and "Ubicación", each with its code-table box; only the box of the checked button can be
// changed. The host sets OnChange; the group's own settings never call it.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/foundation/windows/qpanel.h"

class TRadioButton;
class THabitacionBox;
class TUbicaBox;

class TUbicGroup : public TQPanel {
public:
    explicit TUbicGroup(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    // Read-only: both boxes and both radio buttons stay unchangeable, so a click cannot make a
    // box editable again.
    void SetReadOnly(bool flag) override;

    // The room (or location) box shows the code; a code other than 0 checks its radio button.
    // Neither calls OnChange.
    void SetHabitacion(int32_t room);
    void SetUbicacion(int32_t code);
    int32_t GetHabitacion();
    int32_t GetUbicacion();

    // Click of either radio button: the other box is emptied, the read-only rule applied, then
    // OnChange. The focus stays where it is.
    void RadioClick(TObject* sender);
    // Change report of both boxes: OnChange unless the group itself is setting them.
    void CheckClick(TObject* sender);

    bool Setting = false;
    std::function<void(TObject*)> OnChange;
    TRadioButton* RoomButton = nullptr;
    TRadioButton* LocationButton = nullptr;
    THabitacionBox* RoomBox = nullptr;
    TUbicaBox* LocationBox = nullptr;

private:
    void ApplyReadOnly();
    bool arranging_ = false;
};
