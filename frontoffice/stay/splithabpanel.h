// THabPanel: the split form's box of room buttons. Button i shows room i of the bound list in
// decimal, in the room's colour; buttons are five character cells wide and flow left to right
// in rows. A click selects the button's room and calls the box's click handler.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "frontoffice/foundation/windows/qpanel.h"

class TLongIntList;
class TQButton;

class THabPanel : public TQGroupBox {
public:
    explicit THabPanel(TComponent* owner);
    void SetupComponent() override;
    // Buttons in rows inside the box's width; the box's height ends one gap above the top row.
    void Resize() override;

    // The first call binds the list (not owned) and makes a button per room; every call refreshes
    // captions and colours.
    void SetHabitaciones(TLongIntList* habitaciones);
    // A button more; the room becomes the selected one when the box was empty; the room joins the
    // list.
    void AddHabitacion(int32_t habitacion);
    // A button less; the room leaves the list.
    void DelHabitacion(int32_t habitacion);
    // The clicked button's room becomes the selected one; then the click handler.
    void ButtonClick(TObject* sender);

    // The button showing the room; null when the box does not show it.
    TQButton* ButtonOf(int32_t habitacion) const;
    int32_t Count() const;

    int32_t Habitacion = 0;  // the selected room
    std::function<void(THabPanel* box)> OnHabClick;
    TLongIntList* Habitaciones = nullptr;
    std::vector<TQButton*> Buttons;  // shown, one per room of the list, in its order

private:
    void Refresh();

    // Buttons taken away are kept hidden and used again: a button is never freed inside its
    // own click, which is where rooms leave a box.
    std::vector<TQButton*> spare_;
    bool arranging_ = false;
};
