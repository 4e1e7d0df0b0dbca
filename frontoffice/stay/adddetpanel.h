// TAddDetPanel: one guest of a booking being edited on an edit bevel (TModBevel): the room (the
// booking's rooms, fixed when the window was opened for one room), "Principal", the guest's arrival
// and departure and the client box. Any change shows the bevel's "Aceptar" / "Cancelar" and
// disables "Salir"; accept refuses a guest without client ("Cliente obligatorio") and hands the
// edited entry to OnAccept, which stores it: a refused write leaves the guest as typed and the
// panel editing. A read-only operator sees the guest and changes nothing.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/redodidtion/dalist.h"

class TAcceptButton;
class TCancelButton;
class TCheckBox;
class TComboBox;
class TDEdit;
class TIdentCl;
class TModBevel;
class TQButton;
class TRedodid;

class TAddDetPanel : public TQPanel, public TPendingEdits {
public:
    explicit TAddDetPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // The first call keeps the booking and lists its rooms (the rack's on a day of the stay,
    // under pre-assignment the arrival day's planning slots); every call bounds the dates.
    void SetRedodid(TRedodid* redodid);
    // A room not 0 is selected and the combo disabled.
    void SetHabitacion(int32_t habitacion);
    void SetEntry(const DaEntry& entry);
    void AcceptClick();
    void CancelClick();
    bool Editing() const { return editing_; }
    // Its window left while editing asks whether to save.
    bool HasPendingEdits() const override { return editing_; }
    bool SavePendingEdits() override
    {
        AcceptClick();
        return !editing_;
    }
    void DropPendingEdits() override { CancelClick(); }

    // Called with the edited entry and the entry as it was before the edit; false when the guest
    // was not stored and the typed values stay to be accepted again or cancelled.
    std::function<bool(DaEntry& entry, const DaEntry& antes)> OnAccept;
    std::function<void()> OnClose;

    DaEntry Entry{};
    DaEntry Antes{};
    TComboBox* HabBox = nullptr;
    TCheckBox* PrincipalBox = nullptr;
    TDEdit* LlegadaEdit = nullptr;
    TDEdit* SalidaEdit = nullptr;
    TIdentCl* ClienteBox = nullptr;
    TModBevel* EditPanel = nullptr;
    TQButton* SalirButton = nullptr;
    TAcceptButton* AcceptButton = nullptr;
    TCancelButton* CancelButton = nullptr;

private:
    void ShowEntry();
    void Changed();
    void SetEditing(bool editing);
    void Close();

    TControl* fields_[5] = {};
    TRedodid* redodid_ = nullptr;
    int32_t habitacion_ = 0;
    bool filling_ = false;
    bool editing_ = false;
    bool arranging_ = false;
};
