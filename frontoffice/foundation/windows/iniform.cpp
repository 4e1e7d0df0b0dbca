// Program-information form.
#include "frontoffice/foundation/windows/iniform.h"

#include <algorithm>

#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/versions.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "platform/classlib/stdctrls.h"
#include "platform/qx/maskedit.h"

namespace {

// Shows program information and edits settings through a grid model. SetKeySet loads the grid and
// FillKeys lists its rows; choosing a row copies its value to the edit, and typing there updates
// the grid, the list line and the bar's editing mode. Accept saves the grid, while cancel loads it
// again from the settings. The filling_ flag separates changes made by the form from those typed
// by the user.
constexpr const char* kAcknowledgements[] = {
    "PRAVELDOMO",
    "Tesvarinos Informática, S.L.",
};

constexpr int kKeyRows = 16;     // rows of the key list
constexpr int kKeyColumns = 60;  // character cells of a key row

}  // namespace

TIniForm::TIniForm(TComponent* owner) : TQForm(owner) {}

TLabel* TIniForm::MakeLabel()
{
    auto* l = Create<TLabel>(this);
    l->SetParent(this);
    return l;
}

void TIniForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Información del programa");
    bar_ = Create<TExitBar>(this);
    bar_->SetParent(this);
    bar_->OnAccept = [this](TObject*) {
        grid_.Save();
        bar_->SetEditing(false);
    };
    bar_->OnCancel = [this](TObject*) {
        // Loading the same key set again replaces the grid's rows, which discards the typed
        // values.
        SetKeySet(keySet_);
        bar_->SetEditing(false);
    };
    // Without this HasPendingEdits answers false, and the form would not ask about unsaved values.
    bar_->SetAskToSave(true);
    keys_ = Create<TQListBox>(this);
    keys_->SetParent(this);
    // List positions equal grid row positions, because FillKeys adds one line per row in order.
    // They can differ from the key numbers when keys without a name are skipped.
    keys_->OnItemFocus = [this](TObject*) { SelectKey(keys_->ItemIndex()); };
    value_ = Create<TQEdit>(this);
    value_->SetParent(this);
    value_->SetMaxLength(160);
    value_->OnChange = [this](TObject*) {
        // Ignores text set by the form itself and text typed while no row is chosen, as there is
        // no row to receive it.
        if (filling_ || keys_->ItemIndex() < 0) return;
        const int row = keys_->ItemIndex();
        grid_.SetValue(row, value_->Text());
        // Setting the text a row already holds marks nothing, so the bar stays in browsing mode.
        if (!grid_.AnyChanged()) return;
        // Replacing the list line must not make SelectKey refill the edit while the user is typing
        // in it.
        filling_ = true;
        keys_->Items().SetStrings(row, RowText(grid_.Rows()[row]));
        filling_ = false;
        bar_->SetEditing(true);
    };
    acknowledgement_ = MakeLabel();
    programName_ = MakeLabel();
    for (TLabel*& l : versions_) l = MakeLabel();
    Resize();
    Center();
}

void TIniForm::Resize()
{
    TQForm::Resize();
    // The base class can resize the form before its controls exist, and the layout below can
    // resize it again; both cases stop here.
    if (!value_ || layingOut_) return;
    layingOut_ = true;
    const int gap = GapWidth(), row = CharHeights(1);
    keys_->SetBounds(gap, TopPlusGap(*bar_), CharWidths(kKeyColumns), CharHeights(kKeyRows));
    value_->SetBounds(gap, TopPlusGap(*keys_), CharWidths(kKeyColumns), row);
    int bottom = TopPlusGap(*value_);
    // Coordinates grow upwards, so stacking from the last label to the first puts versions_[0],
    // the program's version, on top.
    for (int i = 3; i >= 0; --i) {
        versions_[i]->SetBounds(gap, bottom, CharWidths(kKeyColumns), row);
        bottom = TopPlusGap(*versions_[i]);
    }
    programName_->SetBounds(gap, bottom, CharWidths(kKeyColumns), row);
    acknowledgement_->SetBounds(gap, TopPlusGap(*programName_), CharWidths(kKeyColumns), row);
    FitWidth(*keys_);
    FitHeight(*acknowledgement_);
    layingOut_ = false;
    bar_->Resize();
}

void TIniForm::ShowAcknowledgement(int n)
{
    const int count = static_cast<int>(std::size(kAcknowledgements));
    // n counts from 1: 2 shows the second entry, while 0 or 3 clears the line.
    acknowledgement_->SetCaption(n >= 1 && n <= count ? kAcknowledgements[n - 1] : "");
}

void TIniForm::SetProgramName(const std::string& name) { programName_->SetCaption("Programa: " + name); }

void TIniForm::SetVersion(TLabel* label, const char* what, int32_t version)
{
    label->SetCaption(std::string(what) + MaskEdit(version, "LZZ.ZZ9"));
}

void TIniForm::SetProgramVersion(int32_t v) { SetVersion(versions_[0], "Versión del programa: ", v); }
void TIniForm::SetServerVersion(int32_t v) { SetVersion(versions_[1], "Versión del servidor: ", v); }
void TIniForm::SetDefinitionVersion(int32_t v) { SetVersion(versions_[2], "Versión de la definición: ", v); }
void TIniForm::SetClientVersion(int32_t v) { SetVersion(versions_[3], "Versión del cliente: ", v); }

void TIniForm::ShowProgramVersions()
{
    SetProgramVersion(kProgramVersion);
    SetDefinitionVersion(kDefinitionVersion);
    SetClientVersion(kClientVersion);
}

void TIniForm::SetKeySet(int programKind)
{
    keySet_ = programKind;
    const auto names = SettingsKeySet(programKind);
    // An empty key set gives last = -1, so Load makes no rows.
    const int last = static_cast<int>(names.size()) - 1;
    TIniKeyAccess access;
    // The grid keeps these functions after this method returns, so each captures its own names
    // instead of referring to the local variable.
    access.Name = [names](int n) { return std::string(names[n]); };
    access.Get = [names](int n) { return IniGetNameEntry(ProgramName(), names[n]); };
    access.Set = [names](int n, const std::string& v) { IniSetNameEntry(ProgramName(), names[n], v); };
    access.Delete = [names](int n) { IniDeleteNameEntry(ProgramName(), names[n]); };
    access.WriteFile = [] { WriteSettingsFile(); };
    grid_.Load(access, 0, last);
    FillKeys();
}

std::string TIniForm::RowText(const TIniGridRow& row)
{
    std::string number = std::to_string(row.Number);
    // Pads one-digit numbers so names line up: 7 becomes " 7" and 12 stays as it is.
    if (number.size() < 2) number.insert(0, 1, ' ');
    return number + "  " + row.Name + " = " + row.Value;
}

void TIniForm::FillKeys()
{
    // Clearing the edit below would otherwise reach OnChange as if the user had typed an empty
    // value, which on saving deletes the key.
    filling_ = true;
    keys_->BeginUpdate();
    keys_->Items().Clear();
    for (const TIniGridRow& r : grid_.Rows()) keys_->Items().Add(RowText(r));
    keys_->EndUpdate();
    value_->SetText("");
    filling_ = false;
}

void TIniForm::SelectKey(int row)
{
    if (filling_) return;
    if (keys_->ItemIndex() != row) keys_->SetItemIndex(row);
    filling_ = true;
    // A row outside the grid, such as -1 for no choice, empties the edit.
    const bool valid = row >= 0 && row < static_cast<int>(grid_.Rows().size());
    value_->SetText(valid ? grid_.Rows()[row].Value : std::string());
    filling_ = false;
}
