// THdPanel: the page "Habitaciones" of the notebook, the hotel's rooms (HABDEF) a page at a time in
// a grid beside the room shown: number, name, type, extension, rack colour, "Suprimir nº" and the
// characteristics (the rows and columns follow their option flags). A room is also a rack row
// (HABRACK) and, with an extension other than its number, an entry of this workstation's EXTENS:
// a save keeps both in step (HABDEF and HABRACK in one write group, EXTENS after it), a delete
// also closes the room's gap in every day of the planning history (HABPLAN) and removes its
// occupation records (HABOCU), in one write group.
// While the page exists it holds HABDEF's change callback of the main window (which rebuilds
// EXTENS) suspended, and gives back RebuildExtens when destroyed. The breakdowns form uses it as a
// read-only room picker in mode 'A' (command 49 "~Averías"), made by class name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/habdef.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/tablepanel.h"

class TCarSelect;
class TColorSelect;
class TNEdit;
class TQCheckBox;
class TQComboBox;
class TQEdit;

constexpr int kExtensionAsignada = 9885;       // the extension belongs to another room or a hall
constexpr int kNumeroFueraDeRango = 9886;      // a room or extension number outside 1..9999
constexpr int kHabitacionConOcupacion = 9887;  // renumbering a room that holds occupancy from the business date on
constexpr int32_t kHdAveriasCommand = 49;      // "~Averías" of mode 'A'

// This workstation's EXTENS (local, written at once): the entry of oldExtension removed when it is
// there, then (newExtension, habitacion, salon) added unless newExtension is 0.
void MoveExtensEntry(int32_t oldExtension, int32_t newExtension, int32_t habitacion, int32_t salon);

// True, with the message shown, when the extension is in use by a room other than room or by a
// hall: its EXTENS entry, or a room whose extension is its own number (such a room has no entry).
bool ExtensionEnUso(int32_t extension, int32_t room);

// A folder below this one (the breakdowns form) reaches it through TAveriasPicker (command 49
// calls OnAverias) or TMenuArea::SetModo, and TTablePanel (CurrentRecNo, PopupMenu, SetReadOnly).
class THdPanel : public TPageGridTablePanel, public TStoredResult, public TAveriasPicker, public TMenuArea {
public:
    using TPageGridTablePanel::TPageGridTablePanel;
    ~THdPanel() override;
    void SetupComponent() override;
    void SetReadOnly(bool readOnly) override;

    int32_t GetNumero() const override { return CurrentRecNo; }
    void SetModo(char modo) override;  // 'A' adds command 49
    char Modo() const { return modo_; }

    void FillPage(int32_t row) override;
    void ShowRecord(int32_t recNo) override;  // 0: an empty room
    void SaveRecord() override;
    void PopupMenuOnClick(TObject* sender) override;
    int LastSaveResult() const override { return result_; }
    // The change notice of HABDEF: a room just saved outside the rows shown is scrolled near the
    // top (second row), then the page is filled again.
    void TableChanged();
    // The shown room deleted with its planning slots, occupation, rack row and extension entry,
    // after the warning. 0, or the failure (nothing changed then); declined: 0, nothing done.
    [[nodiscard]] int DeleteRoom();

    HD_RECORD Record{};  // the room shown, as read
    TNEdit* Number = nullptr;
    TQEdit* Nombre = nullptr;  // null without OptHabConNombre
    TQComboBox* Tipo = nullptr;
    TNEdit* Extension = nullptr;
    TColorSelect* Color = nullptr;          // null without OptColoresPorHabitacion
    TQCheckBox* Suprimir = nullptr;         // null without OptSuprimirHabEnFact
    TCarSelect* Caracteristicas = nullptr;  // null without OptCaracteristicasHabitaciones
    std::vector<int32_t> TypeNumbers;       // the type number of each line of "Tipo"

private:
    void FillTypes();
    int StoreRoom(int32_t oldNo, bool found, const HD_RECORD& rec);

    std::vector<TControl*> fields_;
    std::vector<int32_t> kinds_, lengths_;
    std::vector<std::string> captions_;
    int32_t saved_ = 0;  // the room just saved, to bring into view
    char modo_ = ' ';
    bool callbackTaken_ = false;
    int result_ = 0;
};
