// TQPageGrid: the list kinds' columns on the page grid.
#include "frontoffice/controls/qpagegrid.h"

#include "frontoffice/controls/gridcolumns.h"
#include "platform/classlib/tmenu.h"

// Unsorted, so that the columns keep the order in which the list kind names them.
TQPageGrid::TQPageGrid(TComponent* owner) : TPageGrid(owner) { shownColumns_.SetSorted(false); }

void TQPageGrid::SetupComponent()
{
    TPageGrid::SetupComponent();
    // Takes the page grid's key event for the popup menu; assigning another handler to OnScan
    // replaces this one.
    OnScan = [this](TObject*, int& key) { ScanKey(key); };
}

void TQPageGrid::SetListKind(int32_t kind)
{
    listKind_ = kind;
    for (int32_t field = 0; field < kListKindFields; ++field) {
        const int32_t code = ListKindCode(kind, field);
        // A code of 0 marks the end of the kind's fields.
        if (code == 0) break;
        shownColumns_.Add(code);
    }
}

void TQPageGrid::SetupColumns()
{
    Headers().Clear();
    Masks().Clear();
    // The count has to be set first, as AddColumn does not change it and FitColumn skips columns
    // beyond it.
    SetColCount(shownColumns_.Count());
    for (int32_t i = 1; i <= shownColumns_.Count(); ++i) {
        const TGridColumn* column = GridColumn(shownColumns_.Get(i));
        if (column) AddColumn(column->Title, column->Picture);
        else AddColumn("", "");
    }
}

// Expects a column code, not a field number or position. The grid itself changes only with the
// next SetupColumns.
void TQPageGrid::HideColumn(int32_t column)
{
    for (int32_t i = 1; i <= shownColumns_.Count(); ++i) {
        if (shownColumns_.Get(i) != column) continue;
        shownColumns_.Delete(i);
        return;
    }
}

// Goes from field to code to position, and from positions counted from 1 to columns counted from
// 0. With codes 12, 15 and 20 and 12 hidden, the field of code 20 is found at position 2, which is
// column 1.
int TQPageGrid::ColumnOf(int32_t field) const
{
    const int32_t code = ListKindCode(listKind_, field);
    if (code == 0) return -1;
    for (int32_t i = 1; i <= shownColumns_.Count(); ++i)
        if (shownColumns_.Get(i) == code) return i - 1;
    return -1;
}

void TQPageGrid::SetFieldValue(int32_t field, int row, const MaskValue& value)
{
    if (const int col = ColumnOf(field); col >= 0) SetValue(col, row, value);
}

void TQPageGrid::ClearField(int32_t field, int row)
{
    if (const int col = ColumnOf(field); col >= 0) ClearCell(col, row);
}

void TQPageGrid::SetCellColor(ListField field, int row, TColor color)
{
    if (const int col = ColumnOf(field.Number); col >= 0) TPageGrid::SetCellColor(col, row, color);
}

void TQPageGrid::SetGridPopupMenu(TPopupMenu* menu)
{
    SetPopupMenu(menu);
    InnerGrid().SetPopupMenu(menu);
}

// The row count less the selected row covers that row and those below: 10 rows with row 3 selected
// give 7 row heights.
TPoint TQPageGrid::PopupPoint() const { return {Width() / 2, (RowCount() - Row()) * RowHeight(0)}; }

void TQPageGrid::ScanKey(int& key)
{
    // Alt alone: the Alt key with at most its own modifier (Qt reports it on the press).
    if ((key & ~vk::AltFlag) == vk::Menu && PopupMenu()) {
        const TPoint at = PopupPoint();
        PopupMenu()->Popup(this, at.X, at.Y);
        key = 0;
    }
}
