/*
 * Drives a paged list of partner records sorted by name, tax id or number. Clicks, function keys
 * and searches set an order, a key or a page command and go through Browse and StartReader, which
 * drop the request while a read is running and otherwise start the reader supplied by the member's
 * NewReader. The reader thread chooses index and key range; after a new selection AfterRead brings
 * captions and boxes into line with the order read. A double click hands the record to the host or
 * opens its form, after which the page or only the row is refreshed.
 */
#include "frontoffice/masterdata/rescroll.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/controls/gridcolumns.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/masterdata/partnerform.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/types.h"

namespace {

// Relies on the function key codes being consecutive from F1.
constexpr int kF3 = vk::F1 + 2, kF4 = vk::F1 + 3;

}  // namespace

void TReScrollThread::NewSelection(TUbp& pages)
{
    // An order other than 'U' and 'O' selects the tax index, so 'C' and 'D' both land there;
    // IndexOf must choose the same way, since search keys are built on its index.
    const char* index = Order == 'U' ? kind_.NumberIndex : Order == 'O' ? kind_.NameIndex : kind_.TaxIndex;
    pages.SetIndex(DbCatalog().Index(index));
    TUbp::TKey from{}, to{};
    // Zeros up to 0xFF bytes span the whole index; only the number order lets a member narrow it.
    to.fill(0xFF);
    if (Order == 'U') NumberRange(pages, from, to);
    const bool keyed = Order == 'O' && std::any_of(StartKey.begin(), StartKey.end(), [](uint8_t b) { return b != 0; });
    pages.Select(from, to, keyed ? &StartKey : nullptr);
}

void TReScrollThread::NumberRange(TUbp&, TUbp::TKey&, TUbp::TKey&) {}

TReScroll::TReScroll(TComponent* owner, const TReKind& kind) : TScrollPanel(owner), kind_(kind) {}

void TReScroll::SetupComponent()
{
    TScrollPanel::SetupComponent();
    auto button = [this](const std::string& caption) {
        auto* b = Create<TQButton>(this);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetWidth(CharWidths(12));
        return b;
    };
    OrderButton1 = button("");
    SearchButton = button("Buscar");
    OrderButton2 = button("Por número");
    NumberBox = Create<TNEdit>(this);
    NumberBox->SetParent(this);
    NumberBox->SetEType(kind_.NumberType);
    NumberBox->SetEMask(kind_.NumberPicture);
    NumberBox->SetWidth(CharWidths(kind_.NumberCells));
    NumberBox->SetVisible(false);
    SearchBox = Create<TQEdit>(this);
    SearchBox->SetParent(this);
    SearchBox->SetWidth(CharWidths(kind_.SearchCells));
    for (TControl* box : {static_cast<TControl*>(NumberBox), static_cast<TControl*>(SearchBox)})
        box->OnScan = [this](TObject* s, int& key) { SearchKey(s, key); };
    Grid()->SetListKind(kind_.ListKind);
    if (kind_.HiddenColumn != 0) Grid()->HideColumn(kind_.HiddenColumn);
    Grid()->SetupColumns();
    SetLineas(14);
    Grid()->OnHeaderClick = [this](TObject*) { TitleClick(Grid()->Col()); };
    OrderButton1->OnClick = [this](TObject* s) { OrderButtonClick(s); };
    OrderButton2->OnClick = [this](TObject* s) { OrderButtonClick(s); };
    SearchButton->OnClick = [this](TObject*) { Buscar(); };
    // No read has run yet, so the captions are set here; later AfterRead sets them.
    ShowCaptions(Order);
}

// The panel takes its size from the grid, so Resize must follow the grid's own recalculation.
void TReScroll::SetLineas(int32_t count)
{
    Lineas = count;
    Grid()->SetRowCount(count);
    Grid()->RecalcSize();
    Resize();
}

void TReScroll::SetPopupMenu(TQPopupMenu* menu) { Grid()->SetGridPopupMenu(menu); }

void TReScroll::Resize()
{
    TScrollPanel::Resize();
    // SearchBox is the last control SetupComponent creates, so once it is set the others exist
    // too. arranging_ keeps out a nested call, should the size changes below trigger one.
    if (arranging_ || !SearchBox) return;
    arranging_ = true;
    const int gap = GapWidth();
    SearchButton->SetLeft(gap);
    SearchButton->SetBottom(gap);
    // Both boxes share one place, since ShowBoxes shows just one of them.
    for (TControl* box : {static_cast<TControl*>(SearchBox), static_cast<TControl*>(NumberBox)}) {
        box->SetLeft(SearchButton->Left() + SearchButton->Width() + kind_.SearchGaps * gap);
        box->SetBottom(gap);
    }
    TQPageGrid* grid = Grid();
    grid->SetLeft(gap);
    grid->SetBottom(TopPlusGap(*SearchButton));
    OrderButton1->SetLeft(grid->Left() + grid->Width() - OrderButton1->Width());
    OrderButton1->SetBottom(gap);
    OrderButton2->SetLeft(OrderButton1->Left() - gap - OrderButton2->Width());
    OrderButton2->SetBottom(gap);
    SetWidth(grid->Left() + grid->Width() + gap);
    // With a gap of 5, a button 20 high and a grid 200 high this gives 5 + 20 + 5 + 200 + 5 = 235.
    SetHeight(gap + SearchButton->Height() + gap + grid->Height() + gap);
    arranging_ = false;
}

void TReScroll::ScanEvent(int& key, int repeat)
{
    if (key == kF3 || key == kF4) {
        const char letter = key == kF3 ? 'F' : 'B';
        // Zeroed even if Browse then drops the command, so the key is used up either way.
        key = 0;
        Browse(nullptr, letter);
        return;
    }
    TScrollPanel::ScanEvent(key, repeat);
}

void TReScroll::SearchKey(TObject*, int& key)
{
    if (key != vk::Return) return;
    key = 0;
    Buscar();
}

void TReScroll::ShowBoxes(char order)
{
    NumberBox->SetVisible(order == 'U');
    SearchBox->SetVisible(order != 'U');
}

// Each button names the order a click on it would switch to, so these captions must stay in step
// with OrderButtonClick.
void TReScroll::ShowCaptions(char order)
{
    const std::string tax = kind_.TaxOrder == 'D' ? "Por D.N.I." : "Por C.I.F.";
    OrderButton1->SetCaption(order == kind_.TaxOrder ? "Por nombre" : tax);
    OrderButton2->SetCaption(order == 'U' ? "Por nombre" : "Por número");
}

const char* TReScroll::IndexOf(char order) const
{
    return order == 'U' ? kind_.NumberIndex : order == 'O' ? kind_.NameIndex : kind_.TaxIndex;
}

void TReScroll::Browse(const TUbp::TKey* key, char letter)
{
    if (kind_.BoxesBeforeRead) ShowBoxes(Order);
    if (Reading()) return;  // a command given while the list reads is dropped
    StartReader(letter, key);
}

void TReScroll::StartReader(char command, const TUbp::TKey* startKey)
{
    if (Reading()) return;
    // Kept for AfterRead, which must describe the rows read even if Order, a public field, has
    // changed meanwhile.
    readOrder_ = Order;
    readCommand_ = command;
    StartThread(NewReader(Order), command, startKey);
}

void TReScroll::AfterRead()
{
    // Page moves, re-reads and key searches stay in the same order, so they leave the captions and
    // the typed search text alone.
    if (readCommand_ != 'S') return;
    ShowCaptions(readOrder_);
    ShowBoxes(readOrder_);
    SearchBox->SetCaption("");
}

void TReScroll::Buscar()
{
    if (Reading()) return;
    OwnCursor ix(IndexOf(Order));
    // RecKey takes the key from the record buffer, so the buffer is cleared before the one search
    // field is filled in.
    ix->Clear();
    if (Order == 'U') {
        NumberBox->Validate();
        SetKeyField(*ix, 'U', "", NumberBox->GetELongInt());
    } else {
        SetKeyField(*ix, Order, SearchBox->Caption(), 0);
    }
    TUbp::TKey key{};
    ix->RecKey(key);
    Browse(&key, 'U');
}

void TReScroll::BuscarNombre(const std::string& text)
{
    // Tested before any field changes: otherwise Mode and Order would switch while Browse dropped
    // the read.
    if (Reading()) return;
    TextoBuscado = text;
    Mode = 'E';
    Order = 'O';
    OwnCursor ix(kind_.NameIndex);
    ix->Clear();
    SetKeyField(*ix, 'O', text, 0);
    TUbp::TKey key{};
    ix->RecKey(key);
    // A new selection, not 'U' as in Buscar, because the list may have stood in another order;
    // AfterRead then updates the captions too.
    Browse(&key, 'S');
}

void TReScroll::ShowPendingForm()
{
    if (!PendingForm) return;
    PendingForm->ShowModal();
    CloseAndRefocus(*this, PendingForm);
    if (NeedsReread()) Browse(nullptr, 'R');
    else if (!Reading()) RefreshCurrent();
}

void TReScroll::Selected(TObject* sender)
{
    if (auto* form = dynamic_cast<TPartnerForm*>(sender)) Chosen = form->Button;
    if (OnSelect) OnSelect(sender);
}

// Each button toggles between its own order and the name order: from 'U' the second button gives
// 'O', while the first goes straight to the tax order.
void TReScroll::OrderButtonClick(TObject* sender)
{
    if (Reading()) return;
    if (sender == OrderButton2) Order = Order == 'U' ? 'O' : 'U';
    else Order = Order == kind_.TaxOrder ? 'O' : kind_.TaxOrder;
    Browse(nullptr, 'S');
}

void TReScroll::TitleClick(int col)
{
    if (Reading()) return;
    if (col < 0 || col >= Grid()->ShownColumns().Count()) return;
    // col counts from 0, so column 0 is entry 1.
    const TGridColumn* column = GridColumn(Grid()->ShownColumns().Get(col + 1));  // a 1-based list
    if (!column) return;
    const std::string_view title = column->Title;
    char target = 0;
    if (title == "Número") target = 'U';
    else if (title == "Nombre") target = 'O';
    else if (title == "C.I.F." || title == "D.N.I.") target = kind_.TaxOrder;
    if (target == 0 || target == Order) return;
    Order = target;
    Browse(nullptr, 'S');
}

// Editing the field the list is sorted by can move the row, so the page must be read again. A new
// name in a list sorted by number needs only its row refreshed.
bool TReScroll::NeedsReread() const
{
    return (Order == 'U' && NumeroCambiado) || (Order == 'O' && NombreCambiado) || (Order == kind_.TaxOrder && CifCambiado);
}

void TReScroll::GridDblClick(TObject* sender)
{
    if (Reading() || !MainRecord) return;  // an empty row
    uint8_t* record = MainRecord;
    // A null sender opens the form even in choosing mode.
    if (Mode == 'E' && sender) {
        // Copied before Close, so the record is in place by the time the host form closes.
        if (ChoiceTarget) std::memcpy(ChoiceTarget, record, static_cast<size_t>(kind_.RecLen));
        if (TForm* host = ParentForm()) host->Close();
        return;
    }
    OpenForm(record);
    if (NeedsReread()) {
        Browse(nullptr, 'R');
        return;
    }
    RefreshCurrent();  // the selected row only
}
