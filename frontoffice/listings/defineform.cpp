// TDefineForm: the column chooser.
#include "frontoffice/listings/defineform.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/listings/engine/columncatalogue.h"
#include "frontoffice/listings/engine/defineline.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/stdctrls.h"

TDefineForm::TDefineForm(TComponent* owner) : TQForm(owner)
{
    // Both id lists must keep the order of insertion: entry n names the column shown in row n - 1
    // of the matching list box, and the selected order is the order of the columns in the listing.
    selected_.SetSorted(false);
    available_.SetSorted(false);
}

TDefineForm::~TDefineForm() = default;

void TDefineForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Configuración listados");
    PopupMenu = Create<TQPopupMenu>(this);
    PopupMenu->AddCommand(kComandoSubir);
    PopupMenu->AddCommand(kComandoBajar);
    PopupMenu->OnClick = [this](TObject* menu) { MoveClick(menu); };
    const auto caption = [this](const char* text) {
        auto* label = Create<TLabel>(this);
        label->SetParent(this);
        label->SetFont(LargeFont());
        label->SetAlignment(TAlignment::Center);
        label->SetCaption(text);
        return label;
    };
    SelectedLabel = caption("Seleccionado");
    AvailableLabel = caption("Disponible");
    for (TQListBox** list : {&SelectedList, &AvailableList}) {
        *list = Create<TQListBox>(this);
        (*list)->SetParent(this);
        (*list)->SetBounds(0, 0, CharWidths(35), CharHeights(15));
        (*list)->OnDblClick = [this](TObject* sender) { ListDblClick(sender); };
    }
    SelectedList->SetPopupMenu(PopupMenu);
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetAskToSave(true);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject* sender) { AcceptClick(sender); };
    ExitBar->OnCancel = [this](TObject* sender) { CancelClick(sender); };
    SaveButton = Create<TQButton>(this);
    SaveButton->SetParent(this);
    SaveButton->SetCaption("Guardar como predeterminado");
    // Sized from its own caption, because Resize keeps the button's width and only places it.
    SaveButton->SetWidth(TextWidth("Guardar como predeterminado") + CharWidths(2));
    SaveButton->OnClick = [this](TObject* sender) { (void)SaveDefaultClick(sender); };
    Resize();
}

void TDefineForm::Resize()
{
    TQForm::Resize();
    // The save button is the last control SetupComponent creates; while it is null the others may
    // not exist yet, and a resize arriving that early must not touch them.
    if (!SaveButton) return;
    const int gap = GapWidth();
    ExitBar->Resize();
    // The layout is stacked from the bottom up: exit bar, save button, the two lists side by side,
    // then their labels. Each position builds on the one before, so the order of these calls
    // matters.
    SaveButton->SetBounds(gap, TopPlusGap(*ExitBar), SaveButton->Width(), SaveButton->Height());
    SelectedList->SetBounds(gap, TopPlusGap(*SaveButton), SelectedList->Width(), SelectedList->Height());
    AvailableList->SetBounds(RightPlusGap(*SelectedList), SelectedList->Bottom(), AvailableList->Width(),
                             AvailableList->Height());
    const int labelHeight = LargeFont().Height() + 2 * gap;
    SelectedLabel->SetBounds(SelectedList->Left(), TopPlusGap(*SelectedList), SelectedList->Width(), labelHeight);
    AvailableLabel->SetBounds(AvailableList->Left(), TopPlusGap(*AvailableList), AvailableList->Width(), labelHeight);
    // The form is made to fit its contents: the right edge of the second list gives the width, the
    // top of the labels the height.
    const int width = RightPlusGap(*AvailableList);
    const int height = TopPlusGap(*SelectedLabel);
    // The size is set only when it differs, so a resize caused by setting it finds nothing left to
    // change and does not go round again.
    if (Width() != width || Height() != height) {
        SetClientWidth(width);
        SetClientHeight(height);
        // The bar was laid out for the old width and has to be fitted to the new one.
        ExitBar->Resize();
    }
    Center();
}

// Only the pointer is kept and later clicks use it, so the object must live as long as the form
// works with it. With nullptr both lists end up empty.
void TDefineForm::SetDefineLine(TDefineLine* defineLine)
{
    defineLine_ = defineLine;
    ReadListDef();
    Fill();
}

void TDefineForm::ReadListDef()
{
    // Reset first, so that no stored choice of a previous listing remains when there is no listing
    // number to read by.
    listdef_ = LF_RECORD{};
    listdefFound_ = false;
    if (!defineLine_ || defineLine_->ListingNumber() == 0) return;
    OwnTable t("LISTDEF");
    listdefFound_ = t->Find(defineLine_->ListingNumber());
    listdef_ = t->Rec<LF_RECORD>();
}

// Fills the lists from the define line's current selection, not from the stored default that
// ReadListDef keeps for saving.
void TDefineForm::Fill()
{
    selected_.Clear();
    available_.Clear();
    SelectedList->Items().Clear();
    AvailableList->Items().Clear();
    if (!defineLine_) return;
    const TLongIntList& ids = defineLine_->SelectedIds();
    // The id lists count from 1 and the list boxes from 0; adding to both in the same pass keeps
    // them in step.
    for (int32_t i = 1; i <= ids.Count(); ++i) {
        SelectedList->Items().Add(defineLine_->ColumnTitle(ids.Get(i)));
        selected_.Add(ids.Get(i));
    }
    RebuildAvailable();
}

// The offered columns not selected, in the catalogue's order.
void TDefineForm::RebuildAvailable()
{
    available_.Clear();
    AvailableList->Items().Clear();
    const TLongIntList& offered = defineLine_->AvailableIds();
    for (int32_t i = 1; i <= offered.Count(); ++i) {
        const int32_t id = offered.Get(i);
        // Id 0 stands for no column and is passed over; skipping it in both the box and the id
        // list keeps their rows matched.
        if (id == 0 || selected_.Contains(id)) continue;
        AvailableList->Items().Add(defineLine_->ColumnTitle(id));
        available_.Add(id);
    }
}

void TDefineForm::ListDblClick(TObject* sender)
{
    if (!defineLine_) return;
    auto* list = static_cast<TQListBox*>(sender);
    const int idx = list->ItemIndex();
    if (idx < 0) return;
    if (list == AvailableList) {
        if (idx >= available_.Count()) return;
        selected_.Add(available_.Get(idx + 1));
        // The title is copied before RebuildAvailable empties the box it comes from.
        SelectedList->Items().Add(AvailableList->Items()[idx]);
        SelectedList->SetItemIndex(SelectedList->Items().Count() - 1);
    } else if (list == SelectedList) {
        if (idx >= selected_.Count()) return;
        SelectedList->Items().Delete(idx);
        selected_.Delete(idx + 1);
        // Keeps a row selected for the next double click: removing the last of three rows leaves
        // two, so row 1 is selected; an emptied list gets -1, no selection.
        if (SelectedList->ItemIndex() >= SelectedList->Items().Count() || SelectedList->ItemIndex() < 0)
            SelectedList->SetItemIndex(SelectedList->Items().Count() - 1);
    } else {
        return;
    }
    RebuildAvailable();
    SetEditing(true);
}

void TDefineForm::MoveClick(TObject*)
{
    const int idx = SelectedList->ItemIndex();
    const int32_t command = PopupMenu->Command();
    // The upper row of the pair to swap, counted from 0: from row 2, up swaps rows 1 and 2, down
    // swaps rows 2 and 3.
    int first = -1;
    if (command == kComandoSubir) first = idx - 1;
    else if (command == kComandoBajar) first = idx;
    else return;
    // Refuses a move with nothing selected, up from the top row (first is -1) and down from the
    // last (first + 1 equals the count).
    if (idx < 0 || first < 0 || first + 1 >= selected_.Count()) return;
    const std::string upper = SelectedList->Items()[first];
    SelectedList->Items().SetStrings(first, SelectedList->Items()[first + 1]);
    SelectedList->Items().SetStrings(first + 1, upper);
    // The same pair counted from 1: rows 1 and 2 of the box are entries 2 and 3 here.
    selected_.Exchange(first + 1, first + 2);
    // The selection follows the moved column, so repeating the command carries it further.
    SelectedList->SetItemIndex(command == kComandoSubir ? first : first + 1);
    SetEditing(true);
}

// Hands the choice to the define line for the current listing only; nothing is stored, which is
// left to SaveDefaultClick.
void TDefineForm::AcceptClick(TObject*)
{
    if (defineLine_) defineLine_->SetSelected(selected_);
    SetEditing(false);
}

void TDefineForm::CancelClick(TObject*)
{
    ReadListDef();  // the saved choice as stored now, so that a save after a refused one works
    // The define line still holds the last accepted selection, so refilling from it discards the
    // edits.
    Fill();
    SetEditing(false);
}

// Stores the selection shown, accepted or not, as the listing's default; an empty selection
// deletes the stored default instead. The result is 0 when done or when there was nothing to do,
// otherwise the code of the failure.
int TDefineForm::SaveDefaultClick(TObject*)
{
    if (IsSoloLectura() || !defineLine_ || defineLine_->ListingNumber() == 0) return 0;
    OwnTable t("LISTDEF");
    int rc = 0;
    if (selected_.Count() == 0) {
        // No default was stored when the form last read the table, so there is nothing to delete.
        if (!listdefFound_) return 0;
        // Deleted only as it was read: a choice saved meanwhile elsewhere is not thrown away.
        if (t->Find(listdef_.Numero) && t->Rec<LF_RECORD>().Sello != listdef_.Sello) {
            ReportWriteFailure(recordstore::kChanged, DbWrite::Delete, "LISTDEF");
            return recordstore::kChanged;
        }
        // Puts the record as read back into the buffer, since the Find above may have replaced its
        // contents.
        t->Rec<LF_RECORD>() = listdef_;
        rc = t->Delete();
    } else {
        LF_RECORD rec = listdef_;  // its stamp as read: 0 for a new one, taken only while free
        rec.Estado = ' ';
        rec.Numero = defineLine_->ListingNumber();
        // A listing offers at most kMaxDefaultColumns columns; the rest of the places stay 0.
        int32_t columnas[std::size(LF_RECORD{}.Columnas)] = {};
        // Limits the copy to the places a record has; columns selected beyond that are not part of
        // the stored default.
        const int32_t n = std::min(selected_.Count(), kMaxDefaultColumns);
        for (int32_t i = 1; i <= n; ++i) columnas[i - 1] = selected_.Get(i);
        std::memcpy(&rec.Columnas, columnas, sizeof columnas);  // the record is packed
        t->Rec<LF_RECORD>() = rec;
        rc = t->Update();
    }
    if (rc != 0) {
        // A failure the table has already reported is not shown a second time.
        if (!t->FailureReported()) ReportWriteFailure(rc, selected_.Count() == 0 ? DbWrite::Delete : DbWrite::Update, "LISTDEF");
        return rc;
    }
    // Comes before the reread, which must find the record just written: with the old stamp in
    // listdef_ the next save would be taken for a conflicting one.
    SyncCatalog().WaitForNotices();
    ReadListDef();  // the next save writes over the record now stored
    return 0;
}

void TDefineForm::SetEditing(bool on) { ExitBar->SetEditing(on); }
