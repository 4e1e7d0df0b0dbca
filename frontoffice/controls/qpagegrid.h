// TQPageGrid: the page grid of the scrolling lists. Its columns are chosen by a list kind (the
// column codes of GridListKinds, titles and pictures from GridColumns), and a screen writes values
// by the kind's field number 0..10 instead of the grid column. Alt pressed alone opens the grid's
// popup menu at the selected row.
#pragma once
#include <cstdint>

#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/foundation/longintlist.h"

// A field number of the list kind, where the page grid's operation takes a grid column.
struct ListField {
    int32_t Number;
};

class TQPageGrid : public TPageGrid {
public:
    explicit TQPageGrid(TComponent* owner);
    void SetupComponent() override;

    int32_t ListKind() const { return listKind_; }
    // The column codes shown, in column order (unsorted).
    TLongIntList& ShownColumns() { return shownColumns_; }

    // Stores the kind and appends its codes of fields 0, 1, ... up to the first 0 (the list is
    // not emptied first): called once, before SetupColumns.
    void SetListKind(int32_t kind);
    // One column per shown code, with the code's title and picture, in place of the columns before.
    void SetupColumns();
    // Drops the first shown entry of the column code (nothing when it is not shown); the grid's
    // columns follow at the next SetupColumns.
    void HideColumn(int32_t column);

    // On the column that shows the kind's field (nothing for a field above 10 or not shown).
    void SetFieldValue(int32_t field, int row, const MaskValue& value);
    void ClearField(int32_t field, int row);                    // text emptied, colour reset
    void SetCellColor(ListField field, int row, TColor color);  // 0: the default colour
    using TPageGrid::SetCellColor;                              // by grid column, as the page grid

    // The menu of a right click on the rows and of Alt pressed alone (null: none).
    void SetGridPopupMenu(TPopupMenu* menu);

    // Where Alt pressed alone opens the popup menu: the middle of the grid's width, at the height
    // of the selected row measured from the grid's bottom.
    TPoint PopupPoint() const;
    // The key handling the page grid's OnScan feeds (installed at set-up).
    void ScanKey(int& key);

private:
    int ColumnOf(int32_t field) const;  // -1: not shown

    int32_t listKind_ = 0;
    TLongIntList shownColumns_;
};
