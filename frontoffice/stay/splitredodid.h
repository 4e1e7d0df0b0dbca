// TSplitRedodid, the "Dividir redodid" window: the booking's rooms in the box "Redodid original",
// those chosen for a new booking in "Redodid nueva"; a click moves a room to the other box (never
// the main room, never the booking's last room). Accept asks for the operator (option "Operador
// obligatorio") or a confirmation, then splits the booking (TRedodid::Dividir, one write group)
// and closes. SplitRedodid opens it for a booking.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/redodidtion/redodidsplit.h"

class TExitBar;
class THabPanel;
class TRedodid;
class TResHeader;

class TSplitRedodid : public TQForm {
public:
    explicit TSplitRedodid(TComponent* owner);
    ~TSplitRedodid() override;
    void SetupComponent() override;
    // The header strip on top, the two boxes side by side below it, the exit bar at the bottom;
    // the form centred.
    void Resize() override;

    // The booking (the caller's): the header strip, and the main room of the business date's day.
    void SetRedodid(TRedodid* redodid);
    // The booking's rooms (the caller's list, ascending), shown in the box "Redodid original".
    void SetHabitaciones(TLongIntList* habitaciones);

    // A click in a box: the room moves to the other box when it may; the exit bar edits while the
    // new box holds rooms.
    void HabClick(THabPanel* box);
    // Every room of the new box back to the booking; browsing.
    void Cancelar(TObject* sender);
    // The operator or the confirmation, then the split; the form closes when it was done, and
    // when the booking had changed at another workstation (it was reloaded, nothing written).
    void Dividir(TObject* sender);
    void SetEditing(bool editing);

    // The new booking once split, else null.
    TRedodid* Nueva() const { return nueva_.get(); }

    int32_t Principal = 0;  // the room of the business date's day: it stays in the booking
    THabPanel* Origen = nullptr;
    THabPanel* NuevaBox = nullptr;
    TResHeader* Header = nullptr;
    TExitBar* ExitBar = nullptr;

private:
    TLongIntList* origenList_ = nullptr;  // the caller's
    TLongIntList nuevaList_;              // sorted
    TRedodid* redodid_ = nullptr;
    std::unique_ptr<TRedodid> nueva_;
    std::optional<SplitSelection> seleccion_;
    bool arranging_ = false;
};

// Opens the split window for the booking when the live rack shows it in two rooms or more, else
// tells why it cannot be split ("Redodid sólo tiene una habitación …"). True when it was split.
bool SplitRedodid(TRedodid& redodid);
