/*
 * Draws a table of cells with fixed leading rows and columns, scrolls and selects in it, and lets
 * the user drag its row and column sizes; a derived grid adds stored text and an in-place editor.
 * Scrolling is kept as counts of scrolled-out columns and rows, and SetOffsets turns these into
 * the pixel offsets the bars show. Changes of size or count end in UpdateScrollBars, and repaints
 * are held back while the update lock is set. Keyboard and mouse both reach SelectCell, which
 * scrolls the cell into view; the text grid hooks in there to commit, hide or open its editor. Y
 * grows upwards, so row 0 lies at the largest y.
 */
#include "frontoffice/controls/grid.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/controls/gridedit.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tcanvas.h"

namespace {
constexpr TColor kGridLine = 0x808080, kWhite = 0xFFFFFF, kHighlight = 0x8000000D, kHighlightText = 0x8000000E;
constexpr int kMinSize = 5;  // a dragged row or column keeps at least this many pixels

// How many scrollable columns (rows), the first at index `first`, scroll out for a requested
// pixel position: whole ones while short of the request and while some remain beyond the
// visible size; the last one never scrolls out.
int SnappedCount(const std::vector<int>& sizes, int first, int position, int visible)
{
    int total = 0;
    for (int size : sizes) total += size;
    position = std::clamp(position, 0, total);
    int sum = 0, n = 0;
    // The result rounds up to whole items: with ten rows of 24, one of them fixed, 100 visible
    // pixels and a request for 30, the sum goes 0, 24, 48 and two rows scroll out. Both total and
    // visible include the fixed part, so it cancels out in the second test.
    for (size_t i = static_cast<size_t>(first); i + 1 < sizes.size() && sum < position && sum + visible < total; ++i, ++n)
        sum += sizes[i];
    return n;
}
}  // namespace

TAGrid::TAGrid(TComponent* owner) : TControl(owner) {}

TAGrid::~TAGrid()
{
    // The bars go while the grid is whole: they are its children.
    delete horzScrollBar_;
    delete vertScrollBar_;
}

void TAGrid::SetupComponent()
{
    TControl::SetupComponent();
    SetName("Grid");
    SetWidth(200);
    SetHeight(200);
    SetParentPenColor(true);
    SetParentColor(true);
    // -1 means that nothing is selected yet; SetFixedRows and SetFixedCols replace it with the
    // first scrollable row or column.
    col_ = row_ = -1;
    fixedColor_ = 0xCCCCCC;
    entryColor_ = 0xFFFFFF;
    rowCount_ = 4;
    colCount_ = 5;
    fixedRows_ = fixedCols_ = 1;
    defaultRowHeight_ = 24;
    defaultColWidth_ = 64;
    // The default sizes must be set before this call, because it fills the still empty size lists
    // with them.
    SizeChanged(colCount_, rowCount_);
    options_ = ogFrame | ogRowSelect | ogClickSelect;
}

void TAGrid::Changed()
{
    if (!updateLock_) Invalidate();
}

void TAGrid::EndUpdate()
{
    // The lock is a flag and not a counter, so one EndUpdate releases it however many updates were
    // begun. The single repaint here makes up for those that Changed and InvalidateCell dropped
    // meanwhile.
    updateLock_ = false;
    Invalidate();
}

void TAGrid::SetFixedColor(TColor c)
{
    fixedColor_ = c;
    Changed();
}

void TAGrid::SetEntryColor(TColor c)
{
    entryColor_ = c;
    Changed();
}

void TAGrid::SetOptions(uint32_t o)
{
    options_ = o;
    Changed();
}

void TAGrid::SetFixedRows(int n)
{
    // At least one row must stay outside the fixed part, so a count equal to rowCount_ is refused
    // as well.
    if (n < 0 || n >= rowCount_) return;
    fixedRows_ = n;
    if (row_ == -1) row_ = n;
    SizesChanged();  // the offset counts the rows after the fixed ones
}

void TAGrid::SetFixedCols(int n)
{
    if (n < 0 || n >= colCount_) return;
    fixedCols_ = n;
    if (col_ == -1) col_ = n;
    SizesChanged();
}

void TAGrid::SetDefaultColWidth(int w)
{
    if (w <= 0) return;
    defaultColWidth_ = w;
    // Overwrites widths that were set or dragged for single columns, not just those still at the
    // old default.
    std::fill(colWidths_.begin(), colWidths_.end(), w);
    SizesChanged();
}

void TAGrid::SetDefaultRowHeight(int h)
{
    if (h <= 0) return;
    defaultRowHeight_ = h;
    std::fill(rowHeights_.begin(), rowHeights_.end(), h);
    SizesChanged();
}

void TAGrid::SetColCount(int n)
{
    if (n <= 0 || n < fixedCols_ || n == colCount_) return;
    // A new count starts again from the top-left cell, since the old scroll position might lie
    // beyond the new end.
    horzOffset_ = vertOffset_ = leftCol_ = topRow_ = 0;
    SizeChanged(n, rowCount_);
}

void TAGrid::SetRowCount(int n)
{
    if (n <= 0 || n < fixedRows_ || n == rowCount_) return;
    horzOffset_ = vertOffset_ = leftCol_ = topRow_ = 0;
    SizeChanged(colCount_, n);
}

void TAGrid::SizeChanged(int newColCount, int newRowCount)
{
    // Existing entries keep their sizes and added ones take the default. The lists and the counts
    // have to change together, because ColWidth and RowHeight check an index against the count and
    // then read the list.
    colWidths_.resize(static_cast<size_t>(newColCount), defaultColWidth_);
    rowHeights_.resize(static_cast<size_t>(newRowCount), defaultRowHeight_);
    colCount_ = newColCount;
    rowCount_ = newRowCount;
    Changed();
    UpdateScrollBars();
}

void TAGrid::SizesChanged()
{
    SetOffsets(leftCol_, topRow_);  // the offsets stay the sums of the scrolled-out sizes
    Changed();
    UpdateScrollBars();
}

// Answers 0 outside the grid, so sums and scroll steps may ask for an index just past either end.
int TAGrid::ColWidth(int col) const { return col >= 0 && col < colCount_ ? colWidths_[static_cast<size_t>(col)] : 0; }

int TAGrid::RowHeight(int row) const { return row >= 0 && row < rowCount_ ? rowHeights_[static_cast<size_t>(row)] : 0; }

void TAGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= colCount_) return;
    // A width below 1 asks for the default again; ReadGridSizes passes stored values straight in
    // and relies on this and on the range check above.
    if (width < 1) width = defaultColWidth_;
    int& w = colWidths_[static_cast<size_t>(col)];
    if (w == width) return;
    w = width;
    SizesChanged();
}

void TAGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= rowCount_) return;
    if (height < 1) height = defaultRowHeight_;
    int& h = rowHeights_[static_cast<size_t>(row)];
    if (h == height) return;
    h = height;
    SizesChanged();
}

int TAGrid::ColLeft(int col) const
{
    int x = Inset();
    for (int c = 0; c < col; ++c)
        if (ColShown(c)) x += ColWidth(c);
    return x;
}

int TAGrid::RowTop(int row) const
{
    // Rows run downwards from the upper edge while y grows upwards. With a height of 200, an inset
    // of 1 and rows of 24, all of them shown, row 2 has its top at 200 - 1 - 48 = 151.
    int y = Height() - Inset();
    for (int r = 0; r < row; ++r)
        if (RowShown(r)) y -= RowHeight(r);
    return y;
}

TRect TAGrid::CellRect(int col, int row) const
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_ || !ColShown(col) || !RowShown(row)) return {};
    const int left = ColLeft(col);
    const int top = RowTop(row);
    // Both edges are pixels inside the cell, hence the + 1 and - 1: a row of 24 with its top at
    // 199 ends at 176. A cell that is scrolled out or out of range gives an empty rectangle
    // instead, which InvalidateCell tests for.
    return {left, top - RowHeight(row) + 1, left + ColWidth(col) - 1, top};
}

int TAGrid::HitTest(TPoint p, int& col, int& row) const
{
    // Both stay -1 when no cell or boundary is hit, yet the result is then still kHitCell, so
    // callers have to check the indexes as well.
    col = row = -1;
    const bool design = false;  // forms are built in code: never designed
    for (int c = 0, x = Inset(); c < colCount_; ++c) {
        if (!ColShown(c)) continue;
        const int w = ColWidth(c);
        for (int r = 0, y = Height() - Inset(); r < rowCount_; ++r) {
            if (!RowShown(r)) continue;
            const int h = RowHeight(r);
            const int bottomEdge = y - h;
            const int rightEdge = x + w;
            const bool inColumn = p.X >= x && p.X < rightEdge;
            const bool inRow = p.Y >= bottomEdge && p.Y < y;
            // Boundaries are tested before the cell interior and reach one pixel to either side of
            // the edge. Row edges can be gripped just in the fixed columns and column edges just
            // in the fixed rows, so a click among the data cells does not start a drag.
            if (c < fixedCols_ && inColumn && std::abs(p.Y - bottomEdge) <= 1 && ((options_ & ogRowSizing) != 0 || design)) {
                col = c, row = r;
                return kHitRowBoundary;
            }
            if (r < fixedRows_ && inRow && std::abs(p.X - rightEdge) <= 1 && ((options_ & ogColSizing) != 0 || design)) {
                col = c, row = r;
                return kHitColBoundary;
            }
            const TRect cell{x, bottomEdge + 1, rightEdge - 1, y};
            // The edge pixels are left out: a column of 64 starting at x = 1 answers for x from 2
            // to 62, and 64 to 66 belong to its boundary when columns can be sized.
            if (p.X > cell.Left && p.X < cell.Right - 1 && p.Y > cell.Bottom && p.Y < cell.Top - 1) {
                col = c, row = r;
                return kHitCell;
            }
            y = bottomEdge;
        }
        x += w;
    }
    return kHitCell;
}

int TAGrid::VisibleRowCount() const
{
    int n = 0;
    // Counts the fixed rows and also a last row that is partly cut off. With a height of 200, an
    // inset of 1, rows of 24 and no bottom bar, the ninth row starts at y = 7 and still counts.
    // ScanEvent uses this number as its page step.
    for (int r = 0, y = Height() - Inset(); r < rowCount_ && y > Inset() + BarHeight(); ++r) {
        if (!RowShown(r)) continue;
        ++n;
        y -= RowHeight(r);
    }
    return n;
}

int TAGrid::VisibleColCount() const
{
    int n = 0;
    for (int c = 0, x = Inset(); c < colCount_ && x < Width() - Inset() - BarWidth(); ++c) {
        if (!ColShown(c)) continue;
        ++n;
        x += ColWidth(c);
    }
    return n;
}

void TAGrid::SetOffsets(int leftCol, int topRow)
{
    // The last scrollable column can't scroll out: with 10 columns, one of them fixed, leftCol_
    // goes up to 8. The outer max keeps the upper bound at 0 when every column is fixed, as
    // std::clamp needs bounds in order.
    leftCol_ = std::clamp(leftCol, 0, std::max(0, colCount_ - fixedCols_ - 1));
    topRow_ = std::clamp(topRow, 0, std::max(0, rowCount_ - fixedRows_ - 1));
    // Summed afresh from the sizes rather than adjusted, so the offsets are right after a size has
    // changed too. The bars get the same values, which keeps their thumbs on whole rows and
    // columns.
    horzOffset_ = vertOffset_ = 0;
    for (int c = 0; c < leftCol_; ++c) horzOffset_ += ColWidth(fixedCols_ + c);
    for (int r = 0; r < topRow_; ++r) vertOffset_ += RowHeight(fixedRows_ + r);
    if (horzScrollBar_) horzScrollBar_->SetPosition(horzOffset_);
    if (vertScrollBar_) vertScrollBar_->SetPosition(vertOffset_);
}

// A bar that exists but is hidden takes no room, so layout code can subtract this without asking
// whether there is a bar.
int TAGrid::BarWidth() const { return vertScrollBar_ && vertScrollBar_->Visible() ? vertScrollBar_->Width() : 0; }

int TAGrid::BarHeight() const { return horzScrollBar_ && horzScrollBar_->Visible() ? horzScrollBar_->Height() : 0; }

void TAGrid::SnapHorz(int position)
{
    // Turns a pixel position into whole columns. The fixed columns count as visible room here,
    // because SnappedCount includes them in its total too.
    SetOffsets(SnappedCount(colWidths_, fixedCols_, position, Width() - 2 * Inset() - BarWidth()), topRow_);
}

void TAGrid::SnapVert(int position)
{
    SetOffsets(leftCol_, SnappedCount(rowHeights_, fixedRows_, position, Height() - 2 * Inset() - BarHeight()));
}

void TAGrid::Scroll(TScrollBar*, int code, int& position)
{
    bool across = true;
    switch (code) {
    // One row back is the height of the row before the first scrolled one, so that rows of
    // different heights step back one at a time.
    case sb::LineBack:
        SnapVert(vertOffset_ - RowHeight(fixedRows_ + topRow_ - 1));
        across = false;
        break;
    case sb::LineForward:
        // Adding the height of the first scrolled row moves exactly one row: from offset 48 with
        // rows of 24 the request is 72, which is three rows out. At the end of the list
        // SnappedCount stops the movement.
        SnapVert(vertOffset_ + RowHeight(fixedRows_ + topRow_));
        across = false;
        break;
    case sb::PageBack:
        SnapVert(vertOffset_ - Height());
        across = false;
        break;
    case sb::PageForward:
        SnapVert(vertOffset_ + Height());
        across = false;
        break;
    case sb::ColBack: SnapHorz(horzOffset_ - ColWidth(fixedCols_ + leftCol_ - 1)); break;
    case sb::ColForward: SnapHorz(horzOffset_ + ColWidth(fixedCols_ + leftCol_)); break;
    case sb::ColPageBack: SnapHorz(horzOffset_ - Width()); break;
    case sb::ColPageForward: SnapHorz(horzOffset_ + Width()); break;
    case sb::ColPosition:
    case sb::ColPositionDone: SnapHorz(position); break;
    case sb::RowPosition:
    case sb::RowPositionDone:
        SnapVert(position);
        across = false;
        break;
    default: return;
    }
    // The caller's position is replaced by the snapped offset, so a thumb dragged to the middle of
    // a row settles on a row edge. An unknown code returned above and leaves it untouched.
    position = across ? horzOffset_ : vertOffset_;
    Changed();
}

void TAGrid::UpdateScrollBars()
{
    if (!horzScrollBar_ && !vertScrollBar_) return;
    const int inset = Inset();
    int totalWidth = 0, totalHeight = 0;
    for (int c = 0; c < colCount_; ++c) totalWidth += ColWidth(c);
    for (int r = 0; r < rowCount_; ++r) totalHeight += RowHeight(r);
    const int roomWidth = Width() - 2 * inset, roomHeight = Height() - 2 * inset;
    const int thickV = vertScrollBar_ ? vertScrollBar_->Width() : 0;
    const int thickH = horzScrollBar_ ? horzScrollBar_->Height() : 0;
    bool needH = horzScrollBar_ && totalWidth > roomWidth;
    bool needV = vertScrollBar_ && totalHeight > roomHeight;
    if (horzScrollBar_ && vertScrollBar_) {  // one bar takes room from the other direction
        // With 200 pixels of room each way, content of 320 by 190 first needs just the bottom bar;
        // if that is 16 thick, 184 pixels remain for 190, so the side bar is needed as well. One
        // pass is enough, since a bar can only add the other one.
        if (needH && !needV) needV = totalHeight > roomHeight - thickH;
        if (needV && !needH) needH = totalWidth > roomWidth - thickV;
    }
    if (horzScrollBar_) {
        const int length = std::max(1, roomWidth - (needV ? thickV : 0));
        horzScrollBar_->SetBounds(inset, inset, length, thickH);
        // Range and page both include the fixed part, so their difference is the distance that can
        // really be scrolled.
        horzScrollBar_->SetRange(0, totalWidth);
        horzScrollBar_->SetPageSize(length);
        horzScrollBar_->SetPosition(horzOffset_);
        horzScrollBar_->SetVisible(needH);
    }
    if (vertScrollBar_) {
        const int length = std::max(1, roomHeight - (needH ? thickH : 0));
        // The side bar stands on top of the bottom bar, leaving the corner between them for Redraw
        // to fill.
        vertScrollBar_->SetBounds(Width() - inset - thickV, inset + (needH ? thickH : 0), thickV, length);
        vertScrollBar_->SetRange(0, totalHeight);
        vertScrollBar_->SetPageSize(length);
        vertScrollBar_->SetPosition(vertOffset_);
        vertScrollBar_->SetVisible(needV);
    }
}

void TAGrid::SetScrollBars(int value)
{
    if (value < ssNone || value > ssBoth) return;
    scrollBars_ = value;
    const bool wantH = (value & ssHorizontal) != 0, wantV = (value & ssVertical) != 0;
    auto make = [this](TScrollBarKind kind) {
        auto* bar = Create<TScrollBar>(this, kind);
        bar->SetParent(this);
        // Out of the tab order, so keyboard focus stays with the grid. The bar starts hidden and
        // UpdateScrollBars decides whether it shows.
        bar->SetTabStop(false);
        bar->SetVisible(false);
        return bar;
    };
    if (!wantH) {
        delete horzScrollBar_;
        // The pointer has to be cleared, because SetOffsets, UpdateScrollBars and the destructor
        // all go by it.
        horzScrollBar_ = nullptr;
    } else if (!horzScrollBar_) {
        horzScrollBar_ = make(TScrollBarKind::Horizontal);
    }
    if (!wantV) {
        delete vertScrollBar_;
        vertScrollBar_ = nullptr;
    } else if (!vertScrollBar_) {
        vertScrollBar_ = make(TScrollBarKind::Vertical);
    }
    // A direction that lost its bar returns to its start.
    const int leftCol = wantH ? leftCol_ : 0, topRow = wantV ? topRow_ : 0;
    if (leftCol != leftCol_ || topRow != topRow_) {
        SetOffsets(leftCol, topRow);
        Changed();
    }
    UpdateScrollBars();
}

void TAGrid::ScrollTo(int leftCol, int topRow)
{
    SetOffsets(leftCol, topRow);
    Changed();
}

bool TAGrid::SelectCell(int col, int row)
{
    // A cell outside the grid changes nothing and is still answered with true; SetRow and SetCol
    // check the range before they call.
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return true;
    // The old row is marked for repaint while row_ still points at it; its highlight would
    // otherwise stay on the screen.
    if ((options_ & ogRowSelect) != 0) InvalidateRow(row_);
    const int oldCol = col_, oldRow = row_;
    col_ = col;
    row_ = row;
    int newLeft = leftCol_, newTop = topRow_;
    // Across: bring the column into view, the last one that fits completely when right of the view.
    if (col >= fixedCols_) {
        const int scrollIndex = col - fixedCols_;
        if (scrollIndex < newLeft) {
            newLeft = scrollIndex;
        } else {
            int fixedWidth = Inset();
            for (int c = 0; c < fixedCols_; ++c) fixedWidth += ColWidth(c);
            const int room = Width() - Inset() - BarWidth() - fixedWidth;
            auto span = [&] {
                int s = 0;
                for (int c = fixedCols_ + newLeft; c <= col; ++c) s += ColWidth(c);
                return s;
            };
            while (newLeft < scrollIndex && span() > room) ++newLeft;
        }
    }
    if (row >= fixedRows_) {
        const int scrollIndex = row - fixedRows_;
        if (scrollIndex < newTop) {
            newTop = scrollIndex;
        } else {
            int fixedHeight = Inset();
            for (int r = 0; r < fixedRows_; ++r) fixedHeight += RowHeight(r);
            // With a height of 200, an inset of 1, one fixed row and all rows 24 high, the room is
            // 174 pixels. Going to row 8 spans 192 from row 1, so one row scrolls out and the
            // remaining 168 fit. A row taller than the room ends the loop by becoming the first
            // one shown.
            const int room = Height() - Inset() - BarHeight() - fixedHeight;
            auto span = [&] {
                int s = 0;
                for (int r = fixedRows_ + newTop; r <= row; ++r) s += RowHeight(r);
                return s;
            };
            while (newTop < scrollIndex && span() > room) ++newTop;
        }
    }
    if ((options_ & ogRowSelect) != 0 && row_ >= 0) InvalidateRow(row_);
    // Scrolling moves the cells, so everything is repainted; without it the old and the new cell
    // are enough, besides the rows already marked under ogRowSelect.
    if (newLeft != leftCol_ || newTop != topRow_) {
        SetOffsets(newLeft, newTop);
        if (!updateLock_) Invalidate();
    } else if (oldCol != col || oldRow != row) {
        InvalidateCell(oldCol, oldRow);
        InvalidateCell(col, row);
    }
    return true;
}

void TAGrid::InvalidateCell(int col, int row)
{
    if (updateLock_) return;
    const TRect r = CellRect(col, row);
    if (!r.Empty()) Invalidate(r);
}

void TAGrid::InvalidateRow(int row)
{
    for (int c = 0; c < colCount_; ++c) InvalidateCell(c, row);
}

void TAGrid::SetRow(int row)
{
    if (row < 0 || row >= rowCount_ || row == row_) return;
    // With no column selected there is no cell to go to, so just the row is remembered, without
    // scrolling or an event.
    if (col_ < 0 || col_ >= colCount_) {
        row_ = row;
        return;
    }
    // SelectCell itself does not raise OnSelectCell; the callers that act for the user or the
    // program do so once it has agreed.
    if (SelectCell(col_, row) && OnSelectCell) OnSelectCell(this, col_, row);
}

void TAGrid::SetCol(int col)
{
    if (col < 0 || col >= colCount_ || col == col_) return;
    if (row_ < 0 || row_ >= rowCount_) {
        col_ = col;
        return;
    }
    if (SelectCell(col, row_) && OnSelectCell) OnSelectCell(this, col, row_);
}

void TAGrid::ScanEvent(int& key, int repeat)
{
    if (col_ == -1 || row_ == -1) {
        TControl::ScanEvent(key, repeat);
        return;
    }
    switch (key) {
    case vk::Prior: {
        const int n = VisibleRowCount();
        // Page up stops at the first scrollable row: with one fixed row and a step of 9, row 12
        // goes to 3 and row 5 goes to 1.
        SetRow(n < row_ - fixedRows_ ? row_ - n : fixedRows_);
        break;
    }
    case vk::Next: {
        const int n = VisibleRowCount();
        SetRow(row_ + n < rowCount_ - 1 ? row_ + n : rowCount_ - 1);
        break;
    }
    case vk::Left:
        if (col_ > fixedCols_) SetCol(col_ - 1);
        break;
    case vk::Up:
        if (row_ > fixedRows_) SetRow(row_ - 1);
        break;
    case vk::Right:
        if (col_ < colCount_ - 1) SetCol(col_ + 1);
        break;
    case vk::Down:
        if (row_ < rowCount_ - 1) SetRow(row_ + 1);
        break;
    default: TControl::ScanEvent(key, repeat); return;
    }
    // Zero marks the key as used. This also holds when the selection already stands at the edge
    // and did not move.
    key = 0;
}

void TAGrid::MouseDown(TMouseButton button, int shift, int x, int y)
{
    TControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::Left) return;
    if (CanFocus()) SetFocus();
    int col = -1, row = -1;
    const int hit = HitTest({x, y}, col, row);
    SetCursor(hit == kHitColBoundary   ? TCursor::SizeHorizontal
              : hit == kHitRowBoundary ? TCursor::SizeVertical
                                       : TCursor::Default);
    if (hit == kHitCell) {
        if (col >= 0 && row >= 0 && (options_ & ogClickSelect) != 0 && SelectCell(col, row) && OnSelectCell)
            OnSelectCell(this, col, row);
        return;
    }
    // Captured so that moves and the release still arrive when the pointer leaves the grid during
    // the drag.
    SetMouseCapture(true);
    sizingCol_ = col;
    sizingRow_ = row;
    sizingMode_ = hit;
    // The fixed opposite edge, worked out from the pointer and not from the cell, so gripping a
    // pixel beside the boundary does not change the size by itself. For rows the opposite edge
    // lies above, hence the plus sign in the next line.
    sizingLeft_ = x - ColWidth(col);
    sizingTop_ = y + RowHeight(row);
    sizingX_ = x;
    sizingY_ = y;
    DragLine();
}

void TAGrid::DragLine()
{
    // XOR drawing makes a second line at the same place erase the first, so each call that draws
    // has to be paired with one that erases before sizingX_, sizingY_ or sizingMode_ changes.
    if (sizingMode_ == kHitColBoundary) Canvas().XorLine(sizingX_, 0, sizingX_, Height() - 1);
    else if (sizingMode_ == kHitRowBoundary) Canvas().XorLine(0, sizingY_, Width() - 1, sizingY_);
}

void TAGrid::MouseMove(int shift, int x, int y)
{
    TControl::MouseMove(shift, x, y);
    if (sizingMode_ != 0) {  // the line follows the pointer; the size is taken on release
        DragLine();
        // The inner max keeps the upper bound from falling below the lower one in a narrow grid,
        // where std::clamp would be undefined.
        if (sizingMode_ == kHitColBoundary)
            sizingX_ = std::clamp(x, sizingLeft_ + kMinSize, std::max(sizingLeft_ + kMinSize, Width() - kMinSize));
        else sizingY_ = std::clamp(y, std::min(kMinSize, sizingTop_ - kMinSize), sizingTop_ - kMinSize);
        DragLine();
        return;
    }
    int col = -1, row = -1;
    const int hit = HitTest({x, y}, col, row);
    SetCursor(hit == kHitColBoundary   ? TCursor::SizeHorizontal
              : hit == kHitRowBoundary ? TCursor::SizeVertical
                                       : TCursor::Default);
}

void TAGrid::MouseUp(TMouseButton button, int shift, int x, int y)
{
    TControl::MouseUp(button, shift, x, y);
    if (button != TMouseButton::Left || sizingMode_ == 0) return;
    // Has to come before sizingMode_ is cleared, as DragLine draws nothing without a mode.
    DragLine();  // erased
    SetMouseCapture(false);
    if (sizingMode_ == kHitColBoundary) {
        x = std::clamp(x, sizingLeft_ + kMinSize, std::max(sizingLeft_ + kMinSize, Width() - kMinSize));
        // A column of 64 gripped at x = 65 has its left edge at 1; released at 101 it becomes 100
        // wide, and released at 3 it is held at the minimum of 5.
        colWidths_[static_cast<size_t>(sizingCol_)] = std::max(kMinSize, x - sizingLeft_);
    } else {
        y = std::clamp(y, std::min(kMinSize, sizingTop_ - kMinSize), sizingTop_ - kMinSize);
        // Pulling down makes a row taller: a row of 24 gripped at y = 175 has its upper edge at
        // 199, and a release at 150 gives 49.
        rowHeights_[static_cast<size_t>(sizingRow_)] = std::max(kMinSize, sizingTop_ - y);
    }
    sizingMode_ = 0;
    // The dragged column or row may be one that is scrolled out of the sums or changes the totals,
    // so offsets and bars are brought up to date before the repaint.
    SetOffsets(leftCol_, topRow_);
    UpdateScrollBars();
    Invalidate();
}

void TAGrid::Resize()
{
    TControl::Resize();
    SetOffsets(0, 0);  // a resize always shows the top-left cell
    UpdateScrollBars();
}

void TAGrid::DoShow()
{
    TControl::DoShow();
    UpdateScrollBars();
}

void TAGrid::GetCellColors(int, int, int state, TColor& background, TColor& foreground)
{
    foreground = PenColor();
    if ((state & csFixed) != 0) {
        background = fixedColor_;
        return;
    }
    background = entryColor_;
    if ((state & csSelected) == 0 || (options_ & (ogEditing | ogRowSelect)) == 0) return;
    // A focused grid highlights its selection unless an editor is always open there; an unfocused
    // one does so just with ogKeepSelection.
    const bool highlight = (state & csFocused) != 0 ? (options_ & ogAlwaysEdit) == 0 : (options_ & ogKeepSelection) != 0;
    if (highlight) {
        background = kHighlight;
        foreground = kHighlightText;
    }
}

void TAGrid::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, int state)
{
    TColor background = 0, foreground = 0;
    GetCellColors(col, row, state, background, foreground);
    canvas.SetBrushColor(background);
    canvas.SetPenColor(foreground);
    canvas.FillRect(rect);
    if ((state & csFixed) != 0) {
        // White above and to the left, grey below and to the right make a fixed cell look raised.
        // Bottom is the smaller y here.
        canvas.SetPenColor(kWhite);
        canvas.Line(rect.Left, rect.Top - 1, rect.Right, rect.Top - 1);
        canvas.Line(rect.Left, rect.Bottom, rect.Left, rect.Top);
        canvas.SetPenColor(kGridLine);
        canvas.Line(rect.Left, rect.Bottom, rect.Right, rect.Bottom);
        canvas.Line(rect.Right - 1, rect.Bottom, rect.Right - 1, rect.Top);
        canvas.SetPenColor(foreground);
    } else if ((state & csFocused) != 0) {
        canvas.DrawFocusRect({rect.Left + 1, rect.Bottom + 1, rect.Right - 1, rect.Top - 1});
    }
}

void TAGrid::Redraw(TCanvas& canvas, const TRect& rect)
{
    if (!canvas.CanDraw()) return;
    const int inset = Inset();
    const int floor = inset + BarHeight();  // cells stop above the bottom bar
    // Limits the work to the part asked for, less the strips that the bars cover.
    TRect area{std::max(rect.Left, 0), std::max(rect.Bottom, floor), std::min(rect.Right, Width() - inset - BarWidth()),
               std::min(rect.Top, Height())};
    const bool focused = Focused();
    int x = inset, lastBottom = Height() - inset;
    for (int c = 0; c < colCount_ && x < Width(); ++c) {
        if (!ColShown(c)) continue;
        const int w = ColWidth(c);
        int y = Height() - inset;
        for (int r = 0; r < rowCount_ && y > floor; ++r) {
            if (!RowShown(r)) continue;
            const int h = RowHeight(r);
            // A row cut off by the bottom bar is shortened to end at floor, so its cell does not
            // paint over the bar.
            const TRect cell{x, std::max(y - h + 1, floor), x + w - 1, y};
            const bool meets =
                cell.Left < area.Right && cell.Right > area.Left && cell.Bottom < area.Top && cell.Top > area.Bottom;
            if (meets) {
                int state = (c < fixedCols_ || r < fixedRows_) ? csFixed : 0;
                // The selection mark goes by the row alone, so each scrollable cell of the current
                // row is drawn as selected, whatever col_ is.
                if (r == row_) state |= csSelected | (focused ? csFocused : 0);
                canvas.SetClipRect(cell);
                DrawCell(canvas, c, r, cell, state);
                canvas.ResetClip();
            }
            y -= h;
        }
        lastBottom = y;
        x += w;
    }
    // Grid lines: grey along each column's right edge and each row's bottom edge, white beside
    // them inside the fixed part for the raised look.
    const int right = x;
    // Drawn after the cells, since their fill would cover the lines. The lines stop at right and
    // lastBottom, where the cells end.
    int fixedBottom = Height() - inset;
    for (int r = 0; r < fixedRows_; ++r) fixedBottom -= RowHeight(r);
    for (int c = 0, cx = inset; c < colCount_ && cx < Width(); ++c) {
        if (!ColShown(c)) continue;
        cx += ColWidth(c);
        canvas.SetPenColor(kGridLine);
        canvas.Line(cx - 1, std::max(lastBottom, inset), cx - 1, Height() - inset);
        canvas.SetPenColor(kWhite);
        if (fixedRows_ > 0) canvas.Line(cx, fixedBottom, cx, Height() - inset);
    }
    int fixedRight = inset;
    for (int c = 0; c < fixedCols_; ++c) fixedRight += ColWidth(c);
    for (int r = 0, ry = Height() - inset; r < rowCount_ && ry > inset; ++r) {
        if (!RowShown(r)) continue;
        ry -= RowHeight(r);
        canvas.SetPenColor(kGridLine);
        canvas.Line(fixedRight, ry, right, ry);
        if (fixedCols_ > 0) {
            canvas.SetPenColor(kWhite);
            canvas.Line(inset, ry - 1, fixedRight, ry - 1);
        }
    }
    canvas.SetBrushColor(Color());
    // What the cells leave free is filled in two parts: the strip to the right over the full
    // height, then the area below the last row.
    if (right < Width() - inset) canvas.FillRect({right, inset, Width() - inset, Height() - inset});
    if (lastBottom > inset) canvas.FillRect({inset, inset, right, lastBottom});
    if (inset != 0) {
        canvas.SetPenColor(0);
        canvas.FrameRect({0, 0, Width(), Height()});
    }
    if (BarWidth() > 0 && BarHeight() > 0) {  // the square between the two bars
        canvas.SetBrushColor(Color());
        canvas.FillRect({Width() - inset - BarWidth(), inset, Width() - inset, inset + BarHeight()});
    }
}

std::string TAGrid::WriteGridSizes() const
{
    std::string out;
    // Each record has 9 bytes: the kind (1 column, 0 row), then index and size with the low byte
    // first. Column 2 at a width of 100 is written as 01, 02 00 00 00, 64 00 00 00.
    auto put = [&out](uint8_t kind, int32_t index, int32_t size) {
        char rec[9];
        rec[0] = static_cast<char>(kind);
        for (int i = 0; i < 4; ++i) {
            rec[1 + i] = static_cast<char>((static_cast<uint32_t>(index) >> (8 * i)) & 0xFF);
            rec[5 + i] = static_cast<char>((static_cast<uint32_t>(size) >> (8 * i)) & 0xFF);
        }
        out.append(rec, sizeof rec);
    };
    for (int c = 0; c < colCount_; ++c)
        if (ColWidth(c) != defaultColWidth_) put(1, c, ColWidth(c));
    for (int r = 0; r < rowCount_; ++r)
        if (RowHeight(r) != defaultRowHeight_) put(0, r, RowHeight(r));
    return out;
}

void TAGrid::ReadGridSizes(std::string_view data)
{
    auto word = [&data](size_t at) {
        uint32_t v = 0;
        // The cast through uint8_t matters where char is signed: a byte of 0xC8 would otherwise
        // extend to 0xFFFFFFC8 and spoil the higher bytes.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + i])) << (8 * i);
        return static_cast<int32_t>(v);
    };
    // An incomplete record at the end is ignored. Records for columns or rows the grid does not
    // have are dropped by the setters, so the counts must be set before the sizes are read.
    for (size_t at = 0; at + 9 <= data.size(); at += 9) {
        if (data[at] == 1) SetColWidth(word(at + 1), word(at + 5));
        else SetRowHeight(word(at + 1), word(at + 5));
    }
}

// ---- TAStringGrid ----

TAStringGrid::TAStringGrid(TComponent* owner) : TAGrid(owner) {}

TAStringGrid::~TAStringGrid() = default;

void TAStringGrid::SetupComponent()
{
    TAGrid::SetupComponent();
    SetName("StringGrid");
}

std::string TAStringGrid::GetCell(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return {};
    std::string text;
    // The store grows as cells are written, so a valid cell may have no entry yet and then reads
    // as empty text.
    if (static_cast<size_t>(col) < cells_.size() && static_cast<size_t>(row) < cells_[static_cast<size_t>(col)].size())
        text = cells_[static_cast<size_t>(col)][static_cast<size_t>(row)];
    // Runs on each read, drawing and the comparison in Commit included, so a handler here should
    // be quick and give steady answers.
    if (OnGetCell) OnGetCell(const_cast<TAStringGrid*>(this), col, row, text);
    return text;
}

void TAStringGrid::SetCell(int col, int row, const std::string& value) { StoreCell(col, row, value); }

void TAStringGrid::StoreCell(int col, int row, const std::string& value)
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return;
    // Text is kept by column and then by row, and each column grows just as far as the highest row
    // written in it.
    if (cells_.size() <= static_cast<size_t>(col)) cells_.resize(static_cast<size_t>(col) + 1);
    auto& column = cells_[static_cast<size_t>(col)];
    if (column.size() <= static_cast<size_t>(row)) column.resize(static_cast<size_t>(row) + 1);
    std::string text = value.substr(0, 255);  // a cell holds at most 255 characters
    // The handler is called with the text already cut, and before it is stored.
    if (OnSetCell) OnSetCell(this, col, row, text);
    column[static_cast<size_t>(row)] = std::move(text);
    InvalidateCell(col, row);
}

void TAStringGrid::ColumnAlignment(int, int, int, int& alignment, TFont& font)
{
    // The alignment codes are those DrawCell reads: 0 left, 1 right, 2 centred.
    alignment = 0;
    font = Font();
}

void TAStringGrid::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, int state)
{
    // While the editor is open the highlight is dropped, so the editor stands out from its row.
    if (EditorVisible()) state &= ~(csSelected | csFocused);
    TColor background = 0, foreground = 0;
    GetCellColors(col, row, state, background, foreground);
    int alignment = 0;
    TFont font = Font();
    ColumnAlignment(col, row, state, alignment, font);
    const TFont saved = canvas.Font();
    font.SetColor(foreground);  // the canvas draws text in its font's colour
    // The font has to be set before the text is measured, or the width would be that of the
    // previous font.
    canvas.SetFont(font);
    const std::string text = GetCell(col, row);
    const int textWidth = canvas.TextWidth(text);
    const int cellWidth = rect.Width();
    int x = rect.Left + 2;
    // Text too wide for the cell stays at the left whatever its alignment, so its beginning can be
    // read. With a cell width of 64 and text of 20, centring starts it (64 - 5 - 20) / 2 = 19
    // pixels from the left edge.
    if (textWidth < cellWidth - 5) {
        if (alignment == 1) x = rect.Right - 5 - textWidth;
        if (alignment == 2) x = rect.Left + (cellWidth - 5 - textWidth) / 2;
    }
    // Fills the cell, so it has to come before the text.
    TAGrid::DrawCell(canvas, col, row, rect, state);
    if (!text.empty()) { canvas.TextRect(rect, x, rect.Top - 2 - canvas.TextHeight(text), text); }
    canvas.SetFont(saved);
}

// ---- in-place editing ----

namespace {
std::string Utf8(char32_t ch)
{
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        // The first byte tells the length and each further byte carries six bits: U+00F1 becomes
        // C3 B1, from 0xF1 >> 6 = 3 and 0xF1 & 0x3F = 0x31.
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}
}  // namespace

// An editor can exist and be hidden, kept for reuse after EditorExit, so the other methods ask
// this rather than test editor_.
bool TAStringGrid::EditorVisible() const { return editor_ && editor_->Control().Visible(); }

const TEditorClass* TAStringGrid::GetEditorClass(int col, int row)
{
    // ShowEditor compares the result by address, so a handler should return the same object each
    // time it wants the same kind of editor.
    const TEditorClass* cls = OnShowEditor ? OnShowEditor(this, col, row) : nullptr;
    return cls != nullptr ? cls : &kDefaultEditClass;
}

bool TAStringGrid::CanEdit(int col, int row)
{
    bool can = true;
    if (OnCanEdit) OnCanEdit(this, col, row, can);
    return can;
}

void TAStringGrid::Commit()
{
    if (Col() < 0 || Row() < 0 || !EditorVisible()) return;
    const std::string text = editor_->GetText();
    // Unchanged text raises no event and stores nothing, which also makes a second Commit harmless
    // when hiding the editor moves the focus.
    if (text == GetCell(Col(), Row())) return;
    if (OnSetEditText) OnSetEditText(this, Col(), Row(), text);
    SetCell(Col(), Row(), text);
}

TRect TAStringGrid::EditorArea() const
{
    TRect area = CellRect(Col(), Row());
    area.Left += 1;
    area.Right -= 1;
    area.Top -= 3;
    return area;
}

void TAStringGrid::PlaceEditor(const TRect& area, int widthCut)
{
    int height = Font().Height();
    int width = std::min(area.Width(), Width() - 1 - area.Left) - widthCut;
    // The editor hangs from the top of the cell at the height of its font. If that would pass the
    // lower edge it is cut: with the top at 10 and a font of 16, the height becomes 9 and the
    // bottom lies at 1.
    if (area.Top - height < 1) height = area.Top - 1;
    editor_->SetBounds(area.Left, area.Top - height, std::max(width, 1), std::max(height, 1));
}

void TAStringGrid::ShowEditor(std::string text)
{
    // HideEditor sets its editor aside in retired_ instead of destroying it; it is destroyed here,
    // at the next showing.
    retired_.reset();
    const TRect area = EditorArea();
    const TEditorClass* cls = GetEditorClass(Col(), Row());
    if (editor_ && editorClass_ != cls) {
        SetFocus();
        editor_->Hide();
        editor_.reset();
    }
    if (!editor_) {
        editor_ = cls->Make(this, Col(), Row());
        editorClass_ = cls;
    } else {
        // Hidden before its cell changes and the focus moves: an exit event raised by SetFocus
        // then finds no visible editor, and EditorExit does not store the old text in the new
        // cell.
        editor_->Hide();
        editor_->SetCell(Col(), Row());
        SetFocus();
        editor_->UpdateControl(*this);
    }
    TControl& control = editor_->Control();
    control.SetParent(this);
    control.OnExit = [this](TObject*) { EditorExit(); };
    control.SetFont(Font());
    PlaceEditor(area, 0);
    // The handler gets the text last, so it also sees a character typed to open the editor.
    if (OnGetEditText) OnGetEditText(this, Col(), Row(), text);
    editor_->SetText(text);
    TColor background = 0, foreground = 0;
    GetCellColors(Col(), Row(), 0, background, foreground);
    control.SetColor(background);
    control.SetPenColor(foreground);
    editor_->Show();
    if (control.CanFocus()) control.SetFocus();
}

void TAStringGrid::HideEditor()
{
    if (!editor_) return;
    if (!EditorVisible()) {
        editor_->Hide();
        return;
    }
    // Has to run before the editor is hidden, because Commit ignores an editor that is not
    // visible.
    Commit();
    SetFocus();
    editor_->Hide();
    retired_ = std::move(editor_);
    editorClass_ = nullptr;
    // The base version is named on purpose: this class's own SelectCell could open an editor
    // again.
    TAGrid::SelectCell(Col(), Row());
    InvalidateCell(Col(), Row());
    Update();
}

void TAStringGrid::EditCurrentCell()
{
    if (EditorVisible()) return;
    ShowEditor(GetCell(Col(), Row()));
    InvalidateCell(Col(), Row());
}

void TAStringGrid::EditorExit()
{
    if (!EditorVisible()) return;
    Commit();
    // The editor object stays in place, ready for ShowEditor to use again, whereas HideEditor
    // gives it up.
    editor_->Hide();
    InvalidateCell(Col(), Row());
}

bool TAStringGrid::SelectCell(int col, int row)
{
    const bool editing = (Options() & ogEditing) != 0;
    const bool always = (Options() & ogAlwaysEdit) != 0;
    if (!(editing && always)) {
        // Without ogAlwaysEdit a cell is edited only when its row is already current: the first
        // click on row 3 selects it, and a second one there opens the editor.
        const bool edit = row == Row() && editing && CanEdit(col, row);
        if (!edit) {
            // Done before the selection moves, since Commit writes to Col() and Row(), which still
            // have to name the cell that was edited.
            if ((col != Col() || row != Row()) && Col() >= 0 && Row() >= 0) HideEditor();
            return TAGrid::SelectCell(col, row);
        }
    }
    if (EditorVisible() && editor_->GetText() != GetCell(Col(), Row())) {
        if (row == Row()) return true;  // the editor stays until its row is left
        // The changed text is stored while the old cell is still the current one; the selection
        // moves after that.
        Commit();
    }
    if (row == Row() && EditorVisible()) return true;
    // ShowEditor works on the current cell, so the selection has to move first.
    if (always) TAGrid::SelectCell(col, row);
    ShowEditor(GetCell(Col(), Row()));
    if (!always) InvalidateCell(Col(), Row());
    return true;
}

void TAStringGrid::CharEvent(char32_t& key, int repeat)
{
    // Codes below 0x20 are control characters and go on to the base class instead of opening the
    // editor.
    if ((Options() & ogEditing) != 0 && Col() >= 0 && Row() >= 0 && key >= 0x20 && CanEdit(Col(), Row())) {
        ShowEditor(Utf8(key));  // the typed character replaces the cell's text
        InvalidateCell(Col(), Row());
        key = 0;
        return;
    }
    TAGrid::CharEvent(key, repeat);
}

void TAStringGrid::ScanEvent(int& key, int repeat)
{
    if ((Options() & ogEditing) != 0 && Col() >= 0 && Row() >= 0 && key == vk::Return) {
        if (EditorVisible()) HideEditor();
        else if (CanEdit(Col(), Row())) EditCurrentCell();
        // Return is used up even when CanEdit refuses the cell, so it does not reach the base
        // class while editing is on.
        key = 0;
        return;
    }
    TAGrid::ScanEvent(key, repeat);
}

void TAStringGrid::Resize()
{
    TAGrid::Resize();
    // The base Resize scrolls back to the top-left cell and so moves the cells; an open editor has
    // to follow its own.
    if (EditorVisible()) PlaceEditor(EditorArea(), 2);
}
