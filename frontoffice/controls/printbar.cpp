/*
 * Lays out page navigation, printer choice and page range in one row and holds the page numbers
 * behind them. Buttons and typed pages both go through GoToPage, which checks the range, updates
 * the edit and raises OnPageChange. RangeTyped keeps the from and to pages inside the document and
 * in order. The edits report changes made by code as well, so the fields are written before the
 * edits. The page-button bitmaps have to be loaded before SetupComponent, or the buttons get text
 * captions.
 */
#include "frontoffice/controls/printbar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frontoffice/controls/pagebuttons.h"
#include "frontoffice/controls/printerselect.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "platform/classlib/tbutton.h"

namespace {
constexpr const char* kButtonTexts[4] = {"|<", "<", ">", ">|"};  // when the bitmap is not loaded
}  // namespace

TPrintBar::TPrintBar(TComponent* owner) : TPanel(owner) {}

TNEdit* TPrintBar::MakePageEdit()
{
    auto* e = Create<TNEdit>(this);
    e->SetParent(this);
    e->SetEType('L');
    e->SetEMask("ZZZ9");
    e->SetWidth(CharWidths(5));
    return e;
}

void TPrintBar::SetupComponent()
{
    TPanel::SetupComponent();
    SetBevelWidth(0);
    auto label = [this](const std::string& text) {
        auto* l = Create<TLabel>(this);
        l->SetParent(this);
        l->SetCaption(text);
        return l;
    };
    for (int i = 0; i < 4; ++i) {
        auto* b = Create<TSpeedButton>(this);
        b->SetParent(this);
        b->SetName(kPageButtonBitmaps[static_cast<size_t>(i)]);
        b->SetFlat(true);
        if (const TBitmap* glyph = PageButtonBitmap(i)) b->SetGlyph(*glyph);
        else b->SetCaption(kButtonTexts[i]);
        pageButtons_[static_cast<size_t>(i)] = b;
    }
    // The handlers read the page at the time of the click and leave the limits to GoToPage: on
    // page 1, "previous" asks for page 0 and nothing happens.
    pageButtons_[0]->OnClick = [this](TObject*) { GoToPage(1); };
    pageButtons_[1]->OnClick = [this](TObject*) { GoToPage(currentPage_ - 1); };
    pageButtons_[2]->OnClick = [this](TObject*) { GoToPage(currentPage_ + 1); };
    pageButtons_[3]->OnClick = [this](TObject*) { GoToPage(pageCount_); };
    pageLabel_ = label(" Página");
    pageEdit_ = MakePageEdit();
    pageEdit_->OnChange = [this](TObject*) { PageTyped(); };
    countLabel_ = label(" de 0");
    printers_ = Create<TPrinterSelect>(this);
    printers_->SetParent(this);
    printButton_ = Create<TQButton>(this);
    printButton_->SetParent(this);
    printButton_->SetCaption("Impresora");
    printButton_->OnClick = [this](TObject*) {
        if (OnPrint) OnPrint();
    };
    fromLabel_ = label("Desde página");
    fromEdit_ = MakePageEdit();
    fromEdit_->OnChange = [this](TObject*) { RangeTyped(true); };
    toLabel_ = label("Hasta página");
    toEdit_ = MakePageEdit();
    toEdit_->OnChange = [this](TObject*) { RangeTyped(false); };
}

void TPrintBar::Resize()
{
    TPanel::Resize();
    // Setting the bar's own height and width below can bring the call back here; the flag ends
    // that inner call.
    if (inResize_) return;
    inResize_ = true;
    // The order in this list is the order on screen, from left to right.
    const std::vector<TControl*> row = {pageButtons_[0], pageButtons_[1], pageLabel_, pageEdit_,    countLabel_,
                                        pageButtons_[2], pageButtons_[3], printers_,  printButton_, fromLabel_,
                                        fromEdit_,       toLabel_,        toEdit_};
    int left = GapWidth();
    int height = 0;
    for (TControl* c : row) {
        if (!c) {  // not set up yet
            // The flag has to be cleared on this way out too, or no later call would lay out the
            // row.
            inResize_ = false;
            return;
        }
        if (auto* l = dynamic_cast<TLabel*>(c)) l->SetWidth(TextWidth(l->Caption()) + GapWidth());
        else if (auto* b = dynamic_cast<TSpeedButton*>(c)) b->SetWidth(CharHeights(1) + GapWidth());
        else if (c == printButton_) c->SetWidth(TextWidth(printButton_->Caption()) + 2 * GapWidth());
        // A hidden control takes no room, so the ones after it move up to the left.
        if (!c->Visible()) continue;
        c->SetLeft(left);
        c->SetBottom(0);
        left += c->Width() + GapWidth() / 2;
        height = std::max(height, c->Height());
    }
    SetHeight(height);
    SetWidth(left);  // as wide as its row: the printer and its button are never cut off
    inResize_ = false;
}

void TPrintBar::SetPageCount(int n)
{
    pageCount_ = n;
    // Set before the edit is written: should that fire PageTyped, GoToPage finds the page already
    // current and does not raise OnPageChange.
    currentPage_ = OpenOnLastPage ? n : 1;
    countLabel_->SetCaption(" de " + std::to_string(n));
    pageEdit_->SetValue<int32_t>(currentPage_);
    fromPage_ = 1;
    toPage_ = n;
    fromEdit_->SetValue<int32_t>(fromPage_);
    toEdit_->SetValue<int32_t>(toPage_);
}

void TPrintBar::GoToPage(int page)
{
    // The test for the same page also stops the circle in which writing the edit leads back here
    // through PageTyped.
    if (page < 1 || page > pageCount_ || page == currentPage_) return;
    currentPage_ = page;
    pageEdit_->SetValue<int32_t>(page);
    if (OnPageChange) OnPageChange();
}

// A number outside the document is ignored and stays in the edit, unlike in the two range edits.
void TPrintBar::PageTyped() { GoToPage(pageEdit_->GetELongInt()); }

void TPrintBar::RangeTyped(bool from)
{
    TNEdit& edit = from ? *fromEdit_ : *toEdit_;
    TNEdit& otherEdit = from ? *toEdit_ : *fromEdit_;
    int& own = from ? fromPage_ : toPage_;
    int& other = from ? toPage_ : fromPage_;
    const int page = edit.GetELongInt();
    if (page < 1 || page > pageCount_) {  // outside the document: the previous page comes back
        edit.SetValue<int32_t>(own);
        return;
    }
    // With 10 pages and the range 2 to 5, typing 7 as the from page gives 7 to 7; with 5 to 8,
    // typing 3 as the to page gives 3 to 3. Both fields are equal before the other edit is
    // written, so its change event alters nothing more.
    own = page;
    if (from ? other < page : other > page) {  // the range never turns round
        other = page;
        otherEdit.SetValue<int32_t>(page);
    }
}

void TPrintBar::SetPrintCountVisible(bool visible)
{
    printCountVisible_ = visible;
    for (TControl* c : std::vector<TControl*>{fromLabel_, fromEdit_, toLabel_, toEdit_}) c->SetVisible(visible);
    // Closes or reopens the gap that the four controls leave in the row.
    Resize();
}
