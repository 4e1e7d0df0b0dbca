/*
 * Gives the partner boxes their common frame: number, name and tax id edits, a row of buttons and
 * a modal search list with its popup menu. The shape passed to the constructor sets captions,
 * widths and list kind. Edit exits and button clicks are routed to virtual methods, where a
 * derived box does its lookups and then calls ShowTexts, Changed or Refuse. Search and PopupClick
 * work together through SearchForm, which is set only while the list is open.
 */
#include "frontoffice/masterdata/identbox.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/closeandrefocus.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/masterdata/rescroll.h"
#include "frontoffice/masterdata/rescrollform.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr int32_t kSeleccionar = 1, kIntroducir = 2, kElegir = 21;

}  // namespace

TIdentBox::TIdentBox(TComponent* owner, TIdentShape shape) : TQGroupBox(owner), shape_(std::move(shape)) {}

TIdentBox::~TIdentBox()
{
    // Exit handlers are detached first, so an edit that loses the focus while being destroyed
    // cannot call into a box already half gone. The null test covers a box that was never set up.
    for (TControl* edit :
         {static_cast<TControl*>(NumeroEdit), static_cast<TControl*>(NombreEdit), static_cast<TControl*>(CifEdit)})
        if (edit) edit->OnExit = nullptr;
}

void TIdentBox::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption(shape_.Caption);
    auto label = [this](const char* caption) {
        auto* l = Create<TLabel>(this);
        l->SetParent(this);
        l->SetCaption(caption);
        return l;
    };
    NumeroLabel = label("Número");
    NombreLabel = label("Nombre");
    CifLabel = label(shape_.TaxCaption);
    // All three labels take the width of the widest caption, which lines the edits up on one left
    // edge.
    const int labelWidth = std::max({TextWidth("Número"), TextWidth("Nombre"), TextWidth(shape_.TaxCaption)});
    for (TLabel* l : {NumeroLabel, NombreLabel, CifLabel}) l->SetWidth(labelWidth);

    NumeroEdit = Create<TNEdit>(this);
    NumeroEdit->SetParent(this);
    NumeroEdit->SetEType('L');
    NumeroEdit->SetEMask(shape_.NumberPicture);
    NumeroEdit->SetWidth(CharWidths(shape_.NumberCells));
    NombreEdit = Create<TQEdit>(this);
    NombreEdit->SetParent(this);
    NombreEdit->SetMaxLength(shape_.NameCells);
    NombreEdit->SetWidth(CharWidths(shape_.NameCells));
    CifEdit = shape_.DniEdit ? Create<TDNIEdit>(this) : Create<TQEdit>(this);
    CifEdit->SetParent(this);
    CifEdit->SetMaxLength(15);
    CifEdit->SetWidth(CharWidths(15));
    for (TControl* edit :
         {static_cast<TControl*>(NumeroEdit), static_cast<TControl*>(NombreEdit), static_cast<TControl*>(CifEdit)})
        edit->OnExit = [this](TObject* sender) { EditExit(sender); };

    for (const char* caption : shape_.Buttons) {
        auto* b = Create<TQButton>(this);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetWidth(ButtonWidth(caption));
        b->OnClick = [this](TObject* sender) { ButtonPressed(sender); };
        Buttons.push_back(b);
    }
    Popup = Create<TQPopupMenu>(this);
    Popup->OnClick = [this](TObject* sender) { PopupClick(sender); };
    Resize();
}

// Four gaps of padding around the text: with a gap of 5, a 40 wide caption gives a button 60 wide.
int TIdentBox::ButtonWidth(const char* caption) const { return TextWidth(caption) + 4 * GapWidth(); }

// Leaves room for the caption line and a gap, and never falls below 1 in a box that is still very
// low.
int TIdentBox::ButtonHeight() const { return std::max(1, Height() - GapWidth() - CharHeights(1)); }

void TIdentBox::Resize()
{
    TQGroupBox::Resize();
    // CifEdit is the last edit created, so it stands for all three. The flag stops the size
    // changes made here from entering the layout again.
    if (arranging_ || !CifEdit) return;
    TFlagOn arranging(arranging_);
    const int gap = GapWidth();
    TControl* edits[] = {CifEdit, NombreEdit, NumeroEdit};
    TLabel* labels[] = {CifLabel, NombreLabel, NumeroLabel};
    int bottom = gap;
    for (size_t i = 0; i < 3; ++i) {
        edits[i]->SetBottom(bottom);
        labels[i]->SetLeft(gap);
        labels[i]->SetBottom(bottom);
        labels[i]->SetHeight(edits[i]->Height());
        edits[i]->SetLeft(RightPlusGap(*labels[i]));
        bottom = TopPlusGap(*edits[i]);
    }
    FitHeight(NumeroEdit);
    PlaceButtons();
}

void TIdentBox::PlaceButtons()
{
    if (Buttons.empty()) return;
    const int gap = GapWidth();
    // Starts at minus one gap because the loop adds a gap after every button, the last included:
    // widths 60 and 50 with gap 5 give 115.
    int total = -gap;
    for (TQButton* b : Buttons) total += b->Width() + gap;
    int left = Width() - gap - total;
    // Buttons sit at the right edge unless they would cover the name edit; then the box is
    // widened. With width 300, gap 5 and total 115, left is 180; if the name edit needs 200, left
    // becomes 200 and the width 320.
    if (left < RightPlusGap(*NombreEdit)) {
        left = RightPlusGap(*NombreEdit);
        SetWidth(left + total + gap);
    }
    for (TQButton* b : Buttons) {
        b->SetLeft(left);
        b->SetBottom(gap);
        b->SetHeight(ButtonHeight());
        left += b->Width() + gap;
    }
}

void TIdentBox::SetReadOnly(bool flag)
{
    TQGroupBox::SetReadOnly(flag);
    // Releasing the box also releases each edit explicitly; a derived box that wants one kept
    // locked has to lock it again afterwards.
    if (!flag)
        for (TEdit* edit : {static_cast<TEdit*>(NumeroEdit), static_cast<TEdit*>(NombreEdit), static_cast<TEdit*>(CifEdit)})
            edit->SetReadOnly(false);
    for (TQButton* b : Buttons) b->SetEnabled(!flag);
}

void TIdentBox::ShowTexts(int32_t numero, const std::string& nombre, const std::string& cif)
{
    // While this flag is on, EditExit ignores exits, so filling the fields from code is not taken
    // for user input.
    TFlagOn showing(Showing);
    NumeroEdit->SetValue(numero);
    NombreEdit->SetCaption(nombre);
    CifEdit->SetCaption(cif);
}

void TIdentBox::Changed()
{
    if (OnChange) OnChange(this);
}

void TIdentBox::Refuse(const std::string& text)
{
    ErrorMessage(text, false);
    if (NumeroEdit->CanFocus()) NumeroEdit->SetFocus();
}

void TIdentBox::EditExit(TObject* sender)
{
    if (Showing) return;
    if (sender == NumeroEdit) NumberExit();
    else if (sender == NombreEdit) NameExit();
    else if (sender == CifEdit) TaxExit();
}

void TIdentBox::ButtonPressed(TObject* sender)
{
    if (SwallowClick) {  // the click that left the document edit after a lookup found a client
        SwallowClick = false;
        return;
    }
    const auto it = std::find(Buttons.begin(), Buttons.end(), sender);
    // The index follows the order of the shape's button captions, so 0 is the first one.
    if (it != Buttons.end()) ButtonClick(static_cast<int>(it - Buttons.begin()));
}

void TIdentBox::AddCommands(TQPopupMenu& menu)
{
    menu.AddCommand(kSeleccionar);
    menu.AddCommand(kIntroducir);
    menu.AddCommand(kElegir);
}

void TIdentBox::Search(const std::string& text, void* target, const std::function<void(TReScroll&)>& prepare)
{
    // One list at a time: a call while one is open returns with target untouched.
    if (SearchForm) return;
    // The menu is kept between searches, so the old commands are removed before the derived box
    // adds its own.
    for (int32_t command = 1; command <= kPopupCommandCount; ++command) Popup->RemoveCommand(command);
    AddCommands(*Popup);
    auto form = CreateUnique<TReScrollForm>(this);
    form->SetTipo(shape_.ListKind);
    TReScroll* list = form->List;
    if (!list) return;
    // Runs before the first lookup, so that lookup already follows the caller's settings.
    if (prepare) prepare(*list);
    list->BuscarNombre(text);
    // The choice waits aside until the list is gone: an exit that runs as the focus comes back
    // shows the box's record as it was, and the caller then sees the choice as a change.
    const auto size = static_cast<size_t>(list->Kind().RecLen);
    std::vector<char> chosen(size);
    // Starting from the caller's record means that closing without a choice copies the same bytes
    // back. target must therefore hold a whole record of the list's kind, RecLen bytes long.
    if (target) std::memcpy(chosen.data(), target, size);
    list->ChoiceTarget = target ? chosen.data() : nullptr;
    list->SetPopupMenu(Popup);
    list->Choosing = true;
    SearchForm = form.get();
    ++Searches;
    if (OnSearchShown) OnSearchShown(*form);
    form->ShowModal();
    // Cleared before the form is closed down, so a late popup click finds no list and does
    // nothing.
    SearchForm = nullptr;
    CloseAndRefocus(*this, form);
    // Last step on purpose: the focus is back by now, and exits during its return still saw the
    // old record.
    if (target) std::memcpy(target, chosen.data(), size);
}

void TIdentBox::PopupClick(TObject*)
{
    TReScroll* list = SearchForm ? SearchForm->List : nullptr;
    if (!list || list->Reading()) return;  // the page buffer is the reader's
    const int32_t command = Popup->Command();
    // Taken afresh from the grid row at the click, since the record set earlier may belong to
    // another row.
    list->MainRecord = list->Pages() ? list->Pages()->GetRecord(list->Grid()->Row()) : nullptr;
    // Entering a new partner needs no row, so it also works on an empty list.
    if (command != kIntroducir && !list->MainRecord) return;  // an empty row
    switch (command) {
    case kSeleccionar: list->GridDblClick(nullptr); break;
    case kIntroducir: NewFromList(*list); break;
    case kElegir:
        // Copies into Search's waiting buffer, not into the box; this has to happen before the
        // form closes, because Search then passes the buffer on to its caller.
        if (list->ChoiceTarget) std::memcpy(list->ChoiceTarget, list->MainRecord, static_cast<size_t>(list->Kind().RecLen));
        SearchForm->Close();
        break;
    default: break;  // offered without an action
    }
}
