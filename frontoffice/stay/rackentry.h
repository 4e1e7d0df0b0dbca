// TRackEntry: one tile of the room rack: six fields in a row (room, state or dates, clean flag,
// persons, name, and an empty one), each repainted only when its own text or colour changes.
// Persons and name are locked until a double click unlocks one on the live rack; leaving an
// unlocked field writes a change to the room's HABRACK record over the record as it was shown.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/stay/rackitem.h"

class TNEdit;
class TPopupMenu;
class TQEdit;

class TRackEntry : public TQPanel {
public:
    static constexpr int kCampos = 6;

    explicit TRackEntry(TComponent* owner);
    void SetupComponent() override;
    void MouseDblClick(TMouseButton button, int shift, int x, int y) override;

    // Shows the entry: nothing when it equals the entry shown; otherwise each part in turn.
    void SetEntry(const RackItem& item);
    // Empties every field; the next entry is shown whole.
    void ClearEntry();
    const RackItem& Entry() const { return shown_; }

    // Set: every field locked and the double click refused. Cleared: a double click may unlock
    // persons or name again.
    void SetReadOnlyTile(bool flag);
    bool ReadOnlyTile() const { return readOnlyTile_; }

    // Field 1 carries the characteristics popup when one is given and "Características
    // habitaciones" is on; the other fields (and field 1 otherwise) the command popup.
    void SetPopups(TPopupMenu* commands, TPopupMenu* caracteristicas);

    // Fields 1..6.
    TQEdit& Campo(int n) const { return *campos_.at(static_cast<size_t>(n - 1)); }
    // Unlocks field 4 or 5 unless the tile is read-only or the operator may only read.
    void Unlock(int n);

    // A mouse press on the tile or a field, with the tile as sender (set by the panel).
    std::function<void(TRackEntry*)> OnSelect;
    // The room's record as the database holds it after a tile edit was sent (the written record,
    // or the stored one when the update was refused as stale).
    std::function<void(TRackEntry*, const HR_RECORD&)> OnWritten;

private:
    void Fill(TQEdit& edit, const std::string& text);
    void Paint(TQEdit& edit, uint32_t colour);
    std::string DatesText(const RackItem& item) const;
    void PaintState(const RackItem& item, uint16_t today);
    void Leave();
    void Write(int32_t personas, const std::string& nombre);

    std::array<TQEdit*, kCampos> campos_{};
    TNEdit* personasEdit_ = nullptr;
    uint32_t fieldColour_ = 0;  // the default background of a field
    bool conLimpia_ = false;

    RackItem shown_, applying_;
    // The values last shown: room, persons, name (UTF-8), state, dates.
    int32_t habitacion_ = 0;
    int16_t personas_ = 0;
    std::string nombre_;
    int32_t estado_ = -1;
    uint16_t llegada_ = 0, salida_ = 0;
    bool readOnlyTile_ = false;
};
