/*
 * Puts a grid and an up-down control side by side and keeps the whole as large as its cells.
 * Titles and pictures arrive in two string lists whose change events lead to ColumnsChanged, which
 * copies them to the inner grid, fits the columns and ends in RecalcSize. Cell colours are kept
 * here and fetched by the inner grid through a callback, so row and column counts have to be
 * changed through this class to keep both in step. SetupComponent creates the children and must
 * run before the methods that reach into the grid.
 */
#include "frontoffice/controls/pagegrid.h"

#include <algorithm>
#include <utility>

#include "frontoffice/foundation/windows/look.h"
#include "platform/classlib/tform.h"
#include "platform/qx/maskedit.h"

namespace {
constexpr int kPageButtonsWidth = 20;
constexpr int kButtonsMiddle = 5;  // the page buttons' position between presses, range 0 .. 10
}  // namespace

TPageGrid::TPageGrid(TComponent* owner) : TControl(owner) {}

void TPageGrid::SetupComponent()
{
    TControl::SetupComponent();
    SetName("PageGrid");
    SetTabStop(false);
    innerGrid_ = Create<TAlignGrid>(this);
    innerGrid_->OnCellColors = [this](int col, int row, TColor& background, TColor&) {
        const TColor c = CellColor(col, row);
        if (c != 0) background = c;
    };
    pageButtons_ = Create<TUpDown>(this);
    pageButtons_->SetTabStop(false);
    // Needs both children to exist, and sets the button width that the size calculations below
    // use.
    SetPageButtons(true);
    SetHeight(innerGrid_->DefaultRowHeight() * innerGrid_->RowCount());
    SetWidth(innerGrid_->DefaultColWidth() * innerGrid_->ColCount() + buttonWidth_);
    headers_.OnChange = [this](TObject*) { ColumnsChanged(); };
    masks_.OnChange = [this](TObject*) { ColumnsChanged(); };
    SetDefaultColWidth(10);

    pageButtons_->SetParent(this);
    pageButtons_->OnClick = [this](TObject*, TUDBtnType button) {
        // Up is the previous page, down the next one.
        if (OnButtonClick) OnButtonClick(this, button == TUDBtnType::Up ? 0 : 1);
        // Back to the middle, so that the next press has room to move either way; at an end of the
        // range one direction would be blocked.
        pageButtons_->SetPosition(kButtonsMiddle);
    };
    pageButtons_->SetMin(0);
    pageButtons_->SetMax(10);
    pageButtons_->SetPosition(kButtonsMiddle);
    pageButtons_->SetBounds(Width() - buttonWidth_, 0, buttonWidth_, Height());
    pageButtons_->SetParentFont(true);
    pageButtons_->SetParentColor(false);

    innerGrid_->SetTabStop(true);
    innerGrid_->SetParent(this);
    innerGrid_->SetBounds(0, 0, Width() - buttonWidth_, Height());
    innerGrid_->SetParentFont(true);
    innerGrid_->SetParentColor(true);
    innerGrid_->OnSelectCell = [this](TObject*, int col, int row) { CellSelected(col, row); };
    // The grid selects a pressed cell after OnMouseDown; a press that selects nothing ends on release.
    innerGrid_->OnMouseDown = [this](TObject*, TMouseButton button, int, int, int) { pressed_ = button == TMouseButton::Left; };
    innerGrid_->OnMouseUp = [this](TObject*, TMouseButton, int, int, int) { pressed_ = false; };
    innerGrid_->OnDblClick = [this](TObject*) {
        if (innerGrid_->Row() == 0) {
            if (OnHeaderClick) OnHeaderClick(this);
        } else if (OnDblClick) {
            OnDblClick(this);
        }
    };
    // The qualified name selects TControl's event even where a derived class declares its own of
    // the same name.
    innerGrid_->TControl::OnScan = [this](TObject*, int& key) {
        if (OnScan) OnScan(this, key);
    };

    // One entry for each cell of the initial grid; SetColCount and SetRowCount rebuild the vector
    // later.
    cellColors_.assign(static_cast<size_t>(innerGrid_->RowCount() * innerGrid_->ColCount()), 0);
    SetUsedRows(0);
    moneyMode_ = CurrencyMode();
    innerGrid_->SetMoneyMode(moneyMode_);
}

// The order of the two appends does not matter, but both are needed. From 2 titles and 2 pictures,
// the first append gives 3 against 2 and ColumnsChanged returns; the second gives 3 against 3 and
// the columns are copied and fitted.
void TPageGrid::AddColumn(const std::string& title, const std::string& picture)
{
    headers_.Add(title);
    masks_.Add(picture);
}

void TPageGrid::SetHeaders(const TStringList& list)
{
    // Headers() returns this very list, so a caller may pass it back in; it is then left as it is.
    if (&list != &headers_) headers_.Assign(list);
}

void TPageGrid::SetMasks(const TStringList& list)
{
    if (&list != &masks_) masks_.Assign(list);
}

void TPageGrid::ColumnsChanged()
{
    if (headers_.Count() != masks_.Count()) return;  // between the two appends of AddColumn
    auto copyEntry = [](TStringList& to, int i, const std::string& s) {
        if (to.Count() == i) to.Add(s);
        else if (to.Count() > i) to.SetStrings(i, s);
    };
    for (int i = 0; i < headers_.Count(); ++i) {
        copyEntry(innerGrid_->Pictures(), i, masks_[i]);
        copyEntry(innerGrid_->Titles(), i, headers_[i]);
        FitColumn(i);
    }
    RecalcSize();
}

void TPageGrid::SetValue(int col, int row, const MaskValue& value)
{
    // Only ever raises the count: writing row 3 after row 7 leaves it at 7.
    if (usedRows_ < row) SetUsedRows(row);
    innerGrid_->SetCellValue(col, row, value);
    // A number wider than its picture (a 64-bit sum) widens its column instead of being clipped.
    if (const int wanted = CharWidths(static_cast<int>(innerGrid_->GetCell(col, row).size()));
        !value.IsText() && col >= 0 && col < ColCount() && ColWidth(col) < wanted)
        SetColWidth(col, wanted);
}

// Unlike SetValue, this neither raises UsedRows nor widens the column.
void TPageGrid::SetCellPicture(int col, int row, const MaskValue& value, const std::string& picture)
{
    innerGrid_->SetCellPicture(col, row, value, picture);
}

void TPageGrid::ClearCell(int col, int row)
{
    SetCellColor(col, row, 0);
    innerGrid_->ClearCell(col, row);
}

void TPageGrid::ClearFrom(int row)
{
    SetUsedRows(row - 1);
    for (int r = row; r < RowCount(); ++r) SetRowColor(r, 0);
    innerGrid_->ClearFrom(row);
}

// The column needs its own check because an excess one would land in the next row: with 5 columns,
// column 5 of row 0 has index 5, which is column 0 of row 1. Rows past the end are caught by the
// size check.
TColor TPageGrid::CellColor(int col, int row) const
{
    if (col < 0 || col >= innerGrid_->ColCount() || row < 0) return 0;
    const size_t i = static_cast<size_t>(row * innerGrid_->ColCount() + col);
    return i < cellColors_.size() ? cellColors_[i] : 0;
}

void TPageGrid::SetCellColor(int col, int row, TColor color)
{
    if (col < 0 || col >= innerGrid_->ColCount() || row < 0) return;
    const size_t i = static_cast<size_t>(row * innerGrid_->ColCount() + col);
    if (i >= cellColors_.size()) return;
    cellColors_[i] = color;
    // The grid reads colours through OnCellColors when it draws, so a changed entry shows only
    // after a repaint.
    innerGrid_->Invalidate();
}

void TPageGrid::SetRowColor(int row, TColor color)
{
    if (row < 0 || row >= RowCount()) return;
    for (int c = 0; c < ColCount(); ++c) SetCellColor(c, row, color);
}

// The colours are copied before the inner grid changes, because CellColor computes its index from
// the current column count. Going from 3 to 5 columns moves column 2 of row 1 from index 5 to
// index 7. New cells start at 0, and with no rows or no columns the vector ends up empty.
void TPageGrid::SetColCount(int n)
{
    if (n == ColCount()) return;
    const int oldCols = ColCount(), rows = RowCount();
    std::vector<TColor> colours;
    if (n > 0 && rows > 0) {
        colours.assign(static_cast<size_t>(rows * n), 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < std::min(n, oldCols); ++c) colours[static_cast<size_t>(r * n + c)] = CellColor(c, r);
    }
    cellColors_ = std::move(colours);
    innerGrid_->SetColCount(n);
    RecalcSize();
}

void TPageGrid::SetRowCount(int n)
{
    if (n == RowCount()) return;
    const int cols = ColCount();
    std::vector<TColor> colours;
    if (n > 0 && cols > 0) {
        colours.assign(static_cast<size_t>(n * cols), 0);
        for (int r = 0; r < std::min(n, RowCount()); ++r)
            for (int c = 0; c < cols; ++c) colours[static_cast<size_t>(r * cols + c)] = CellColor(c, r);
    }
    cellColors_ = std::move(colours);
    innerGrid_->SetRowCount(n);
    RecalcSize();
}

void TPageGrid::SetColWidth(int col, int width)
{
    // Must come before the inner grid is changed, since ColWidth still has to return the old
    // width: a control of 220 whose column goes from 40 to 60 becomes 240.
    SetWidth(Width() + width - ColWidth(col));
    innerGrid_->SetColWidth(col, width);
}

void TPageGrid::FitColumn(int col)
{
    // Reached when there are more titles than columns, as AddColumn does not raise the column
    // count.
    if (col < 0 || col >= ColCount()) {
        RecalcSize();
        return;
    }
    const int wanted = FittedWidth(col);
    if (ColWidth(col) < wanted) SetColWidth(col, wanted);
    RecalcSize();
}

int TPageGrid::FittedWidth(int col) const
{
    int titleWidth = 0;
    // The inner grid may still hold titles past the end of headers_, because ColumnsChanged adds
    // and overwrites but never removes; those do not count.
    if (col < headers_.Count() && col < innerGrid_->Titles().Count())
        titleWidth = TextWidth(innerGrid_->Titles()[col]) + CharWidths(1);
    int pictureWidth = 0;
    if (col < innerGrid_->Pictures().Count() && !innerGrid_->Pictures()[col].empty()) {
        std::string picture = innerGrid_->Pictures()[col];
        if (picture.size() == 1) picture += DefaultPicture(picture[0]);
        // The first character takes no width: a picture of ten characters counts nine. After 'A',
        // 'M' or 'X' the number that follows is the width instead, so "A30" counts 30 and "A5"
        // counts 5.
        int n = static_cast<int>(picture.size()) - 1;
        if (picture[0] == 'A' || picture[0] == 'M' || picture[0] == 'X') {
            // Only the two characters after the letter are read: "X100" counts 10.
            const std::string digits = picture.substr(1, 2);
            n = 0;
            for (char ch : digits) {
                if (ch < '0' || ch > '9') break;
                n = n * 10 + (ch - '0');
            }
        }
        pictureWidth = CharWidths(n);
    }
    return std::max(titleWidth, pictureWidth);
}

void TPageGrid::SetWidthLimit(int width, std::vector<int> cols)
{
    widthLimit_ = width;
    limitedCols_ = std::move(cols);
    RecalcSize();
}

void TPageGrid::RecalcSize()
{
    if (widthLimit_ > 0) {
        // Ends up as the button width plus all column widths less the limit. Limited columns enter
        // with their fitted width, not the current one, so repeated calls start afresh and do not
        // shrink them further.
        int excess = buttonWidth_ - widthLimit_;
        for (int c = 0; c < ColCount(); ++c) {
            const bool limited = std::find(limitedCols_.begin(), limitedCols_.end(), c) != limitedCols_.end();
            excess += limited ? FittedWidth(c) : ColWidth(c);
        }
        for (int c : limitedCols_) {
            if (c < 0 || c >= ColCount()) continue;
            const int fitted = FittedWidth(c);
            // With a limit of 350, buttons of 20, a free column of 200 and two limited ones of
            // 100, the excess is 70. The first gives up 50, its maximum, and the second 20,
            // leaving 50 and 80. A negative excess takes nothing.
            const int taken = std::clamp(excess, 0, fitted - fitted / 2);
            innerGrid_->SetColWidth(c, fitted - taken);
            excess -= taken;
        }
    }
    int width = 0, height = 0;
    for (int c = 0; c < ColCount(); ++c) width += ColWidth(c);
    for (int r = 0; r < RowCount(); ++r) height += RowHeight(r);
    // The frame around the cells too: a cell under it would scroll the grid when selected.
    const int frame = (innerGrid_->Options() & ogFrame) != 0 ? 2 : 0;
    innerGrid_->SetWidth(width + frame);
    // Left and bottom stay as they are. The size comes from the cells and not from the current
    // width, so the call from Resize arrives at the same result.
    SetBounds(Left(), Bottom(), width + frame + buttonWidth_, height + frame);
}

void TPageGrid::PlaceChildren(int width, int height)
{
    // The children are null until SetupComponent has created them; a layout that comes earlier
    // skips them.
    if (pageButtons_ != nullptr) pageButtons_->SetBounds(width - buttonWidth_, 0, buttonWidth_, height);
    if (innerGrid_ != nullptr) innerGrid_->SetBounds(0, 0, width - buttonWidth_, height);
    TControl::PlaceChildren(width, height);
}

void TPageGrid::SetPageButtons(bool visible)
{
    page_ = visible;
    buttonWidth_ = visible ? kPageButtonsWidth : 0;
    pageButtons_->SetVisible(visible);
    SetWidth(innerGrid_->Width() + buttonWidth_);
}

// Records the cell's rectangle, with the bottom measured over the rows below it: in four rows of
// 20, row 1 has 40 below, so the bottom is 42 and the height 16. The title row updates the
// rectangle too but is not reported.
void TPageGrid::CellSelected(int col, int row)
{
    int left = 0, bottom = 0;
    for (int c = 0; c < col; ++c) left += ColWidth(c);
    for (int r = row + 1; r < RowCount(); ++r) bottom += RowHeight(r);
    cellLeft_ = left + 2;
    cellBottom_ = bottom + 2;
    cellHeight_ = RowHeight(row) - 4;
    cellWidth_ = ColWidth(col) - 4;
    if (row <= 0) return;
    // A handler may select another cell and so re-enter this method. That inner call finds
    // pressed_ already cleared and reports false; restoring the saved value keeps the answer right
    // for the handler still to come.
    const bool outer = byMouse_;
    byMouse_ = std::exchange(pressed_, false);  // selections the handlers make are not the press's
    if (OnSelectRow) OnSelectRow(innerGrid_, row);
    if (OnSelectGridCell) OnSelectGridCell(innerGrid_, col, row);
    byMouse_ = outer;
}

// Hands the focus to the inner grid or, when that cannot take it, to the form, unless there is
// none or this control is itself the form.
void TPageGrid::PassFocus()
{
    if (innerGrid_->CanFocus()) innerGrid_->SetFocus();
    else if (TForm* form = ParentForm(); form != nullptr && form != static_cast<TControl*>(this)) form->SetFocus();
}

void TPageGrid::Resize()
{
    RecalcSize();
    PassFocus();
    TControl::Resize();
}

void TPageGrid::Enter()
{
    PassFocus();
    TControl::Enter();
}

void TPageGrid::SetupShow()
{
    // Fitting only widens, so a larger width set by code survives showing, except in columns under
    // a width limit.
    for (int c = 0; c < headers_.Count(); ++c) FitColumn(c);
    TControl::SetupShow();
}
