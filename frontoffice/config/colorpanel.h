// TColorPanel: the page "Colores" of the configuration notebook, the colours of the 53 colour
// roles (replicated table COLORES, one record per role keyed by the role number). The roles are
// listed by name in alphabetical order (the tariff roles 11..14 named after their seasons); the
// chosen role's colour shows in three swatches (red, green, blue alone), three up/down controls,
// three numeric fields and a sample of the whole colour captioned "r g b". A change by the user
// enters the notebook's editing state and locks the role list until "Aceptar" stores the colour
// in the role's own record, over the record as it was shown (one changed meanwhile at another
// workstation is refused), or "Cancelar" shows the stored one again. "Colores por defecto"
// writes the default colour of every role after a confirmation.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "frontoffice/client/records/colores.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/tablepanel.h"
#include "platform/classlib/extctrls.h"

class TButton;
class TNEdit;
class TQPanel;
class TSortListBox;

// Where a colour shown by SetColor comes from.
enum class TColorSource { Selection, UpDown, Edit };

// The name the page lists for role r (1..53): the catalogue's, for roles 11..14 "Tarifa " and
// the lower-case name of season r - 10 (the catalogue's name while the season has none).
std::string ColorPanelRoleName(int role);

class TColorPanel : public TTablePanel, public TStoredResult {
public:
    using TTablePanel::TTablePanel;
    void SetupComponent() override;
    void Resize() override;
    void ShowRecord(int32_t) override {}  // no table of its own: the role list chooses
    void PopupMenuOnClick(TObject*) override {}
    void SaveRecord() override;
    void RefreshRecord() override;
    int LastSaveResult() const override { return result_; }

    void ListClick(TObject* sender);
    void ShowColor(uint32_t colour);  // a stored colour: nothing changes
    void ShowRole(int32_t role);      // the role's record as stored, and its colour
    void SetColor(uint32_t colour, TColorSource source);
    void UpDownClick(TObject* sender, TUDBtnType button);
    void EditChange(TObject* sender);
    uint32_t GetColor() const { return colour_; }  // the colour being edited
    void DefaultButtonClick(TObject* sender);

    TSortListBox* List = nullptr;
    TButton* DefaultButton = nullptr;
    std::array<TQPanel*, 3> Swatches{};  // red, green, blue
    std::array<TUpDown*, 3> UpDowns{};
    std::array<TNEdit*, 3> Edits{};
    TQPanel* Sample = nullptr;

private:
    bool busy_ = false;  // SetColor is running: the controls it sets report nothing
    uint32_t colour_ = 0;
    KL_RECORD shown_{};  // the role's record as shown
    int result_ = 0;
};
