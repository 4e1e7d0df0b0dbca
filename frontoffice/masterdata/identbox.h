// TIdentBox: the common part of the boxes that name a partner kept in a data file (client,
// company, agency, supplier): captions "Número", "Nombre" and the tax or document caption with
// their edits, one to four buttons at the right edge, the partner's current number, typed name and
// tax or document text, and the search in "Localizar" with its popup menu ("~Seleccionar",
// "~Introducir", "~Elegir"). Members add their record, lookups and exit rules.
//
// The box raises OnChange (sender: the box) only for the operator's typing, a search or a new
// partner; the owner's setters and Restore raise nothing unless the member says otherwise.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TNEdit;
class TQButton;
class TQEdit;
class TQPopupMenu;
class TReScroll;
class TReScrollForm;

// What a member's box shows.
struct TIdentShape {
    const char* Caption;
    const char* TaxCaption;  // "D.N.I." or "C.I.F."
    const char* NumberPicture;
    int NumberCells;
    int NameCells;
    bool DniEdit;  // the tax edit takes digits and letters only
    std::vector<const char*> Buttons;
    char ListKind;  // the "Localizar" kind: 'C', 'E', 'A', 'P'
};

class TIdentBox : public TQGroupBox {
public:
    TIdentBox(TComponent* owner, TIdentShape shape);
    // The edits' exit handlers go first, so no exit reaches a box being destroyed.
    ~TIdentBox() override;
    TIdentBox(const TIdentBox&) = delete;
    TIdentBox& operator=(const TIdentBox&) = delete;

    void SetupComponent() override;
    void Resize() override;
    // Read-only: the group box read-only and the buttons disabled; false makes the edits editable
    // and the buttons enabled again.
    void SetReadOnly(bool flag) override;

    // The exit handler of the three edits.
    void EditExit(TObject* sender);
    // A button's click; the member's ButtonClick unless a document lookup swallows it.
    void ButtonPressed(TObject* sender);
    // The search list's popup menu: Command() of the menu.
    void PopupClick(TObject* sender);

    int32_t Numero = 0;    // the current partner number, 0 none
    std::string Nombre;    // the typed name
    std::string Cif;       // the tax or document text
    bool Showing = false;  // set while the box writes its own edits
    bool Required = false;
    bool SwallowClick = false;  // the next button click does nothing (a document lookup found a client)
    std::function<void(TObject*)> OnChange;

    TLabel* NumeroLabel = nullptr;
    TLabel* NombreLabel = nullptr;
    TLabel* CifLabel = nullptr;
    TNEdit* NumeroEdit = nullptr;
    TQEdit* NombreEdit = nullptr;
    TQEdit* CifEdit = nullptr;
    std::vector<TQButton*> Buttons;
    TQPopupMenu* Popup = nullptr;                       // the search list's menu, owned by the box
    TReScrollForm* SearchForm = nullptr;                // while a search runs
    int Searches = 0;                                   // searches shown (tests)
    std::function<void(TReScrollForm&)> OnSearchShown;  // a hook run before the search is shown

protected:
    const TIdentShape& Shape() const { return shape_; }
    virtual void NumberExit() = 0;
    virtual void NameExit() {}
    virtual void TaxExit() {}
    virtual void ButtonClick(int index) = 0;
    // The commands of the search menu; base: 1, 2 and 21.
    virtual void AddCommands(TQPopupMenu& menu);
    // Command 2 of the search menu (the others are common).
    virtual void NewFromList(TReScroll& list) = 0;
    // The buttons' places; base: side by side at the right edge at full height.
    virtual void PlaceButtons();

    // Writes the three edits with the showing flag set.
    void ShowTexts(int32_t numero, const std::string& nombre, const std::string& cif);
    void Changed();
    // Error box (with its beep), then the focus to the number edit.
    void Refuse(const std::string& text);
    // "Localizar" of the box's kind: prepare configures the list, the list starts at text in
    // choosing mode with target as ChoiceTarget; shown modally and freed.
    void Search(const std::string& text, void* target, const std::function<void(TReScroll&)>& prepare = {});
    // A chosen partner (R with Numero, Nombre and Cif) whose number differs is taken: number,
    // tax id and name, then OnChange. False when the number is the current one.
    template <class R> bool TakeChosen(const R& record)
    {
        if (record.Numero == Numero) return false;
        Numero = record.Numero;
        Cif = record.Cif.Text();
        Nombre = record.Nombre.Text();
        Changed();
        return true;
    }
    // Full height of the buttons: from one gap above the bottom to one character row below the top.
    int ButtonHeight() const;
    int ButtonWidth(const char* caption) const;

private:
    TIdentShape shape_;
    bool arranging_ = false;
};

// The record whose key fill puts into the cleared buffer of index, found exactly; the empty
// record when there is none.
template <class R, class Fill> bool FindExact(const char* index, Fill fill, R& out)
{
    OwnCursor ix(index);
    ix->Clear();
    fill(ix->Rec<R>());
    const bool found = ix->Find();
    out = found ? ix->Rec<R>() : R{};
    return found;
}

// Sets a flag for the lifetime of the guard, on every path.
class TFlagOn {
public:
    explicit TFlagOn(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagOn() { flag_ = false; }
    TFlagOn(const TFlagOn&) = delete;
    TFlagOn& operator=(const TFlagOn&) = delete;

private:
    bool& flag_;
};
