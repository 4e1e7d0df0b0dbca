// TPageGrid: the list control of every list screen. An aligned grid and a pair of page buttons
// at its right; it sizes itself to its content (all cells show, no scroll bars), keeps a
// background colour per cell, forwards the grid's selection, double clicks and keys as its own
// events and reports presses of the page buttons (0 previous page, 1 next page).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "frontoffice/controls/aligngrid.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tcontrol.h"
#include "platform/classlib/tstringlist.h"

class TPageGrid : public TControl {
public:
    explicit TPageGrid(TComponent* owner);
    void SetupComponent() override;

    TAlignGrid& InnerGrid() { return *innerGrid_; }
    TUpDown& PageButtons() { return *pageButtons_; }
    int MoneyMode() const { return moneyMode_; }

    // Columns: a title and a picture each; the column count is not changed.
    void AddColumn(const std::string& title, const std::string& picture);
    TStringList& Headers() { return headers_; }
    TStringList& Masks() { return masks_; }
    void SetHeaders(const TStringList& list);
    void SetMasks(const TStringList& list);

    // Writes a value (row 0: a title); UsedRows grows to the row.
    void SetValue(int col, int row, const MaskValue& value);
    void SetCellPicture(int col, int row, const MaskValue& value, const std::string& picture);
    void ClearCell(int col, int row);
    void ClearFrom(int row);  // rows row.. emptied and uncoloured; UsedRows := row - 1
    int UsedRows() const { return usedRows_; }
    void SetUsedRows(int n) { usedRows_ = n; }

    // Background colours (0 = the grid's own); cells outside the grid are ignored.
    virtual void SetRowColor(int row, TColor color);
    virtual void SetCellColor(int col, int row, TColor color);
    TColor CellColor(int col, int row) const;
    int CellCount() const { return static_cast<int>(cellColors_.size()); }

    int ColCount() const { return innerGrid_->ColCount(); }
    int RowCount() const { return innerGrid_->RowCount(); }  // the title row included
    void SetColCount(int n);
    void SetRowCount(int n);
    // True while OnSelectRow / OnSelectGridCell report a selection made by a left mouse press on
    // a cell; false for one made by keys or by code.
    bool SelectedByMouse() const { return byMouse_; }
    int Row() const { return innerGrid_->Row(); }
    int Col() const { return innerGrid_->Col(); }
    void SetRow(int row) { innerGrid_->SetRow(row); }
    uint32_t Options() const { return innerGrid_->Options(); }
    void SetOptions(uint32_t o) { innerGrid_->SetOptions(o); }
    int ColWidth(int col) const { return innerGrid_->ColWidth(col); }
    int RowHeight(int row) const { return innerGrid_->RowHeight(row); }
    void SetColWidth(int col, int width);
    void SetDefaultColWidth(int width) { innerGrid_->SetDefaultColWidth(width); }
    void BeginUpdate() { innerGrid_->BeginUpdate(); }
    void EndUpdate() { innerGrid_->EndUpdate(); }

    void FitColumn(int col);  // widens (never narrows) a column to its title and picture
    // The grid at most `width` wide: what it needs beyond that comes off the columns `cols`, the
    // first as far as it goes, each keeping half of its title's and picture's width; 0 lifts the
    // limit.
    void SetWidthLimit(int width, std::vector<int> cols);
    void RecalcSize();
    bool Page() const { return page_; }
    void SetPageButtons(bool visible);
    int ButtonWidth() const { return buttonWidth_; }

    // Rectangle of the last selected cell, 2 pixels inside it (no scrolling: all cells show).
    int CellLeft() const { return cellLeft_; }
    int CellBottom() const { return cellBottom_; }
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }

    // Events. OnDblClick and OnScan hide the class library's own, which would also fire for
    // events that bubble up from the inner grid: OnDblClick fires once for a double click on a
    // data row, OnScan receives every key of the inner grid before the grid acts on it, and a
    // handler that sets the key to 0 keeps the grid from acting.
    std::function<void(TObject*)> OnDblClick, OnHeaderClick;
    std::function<void(TObject*, int button)> OnButtonClick;
    std::function<void(TObject*, int row)> OnSelectRow;
    std::function<void(TObject*, int col, int row)> OnSelectGridCell;
    std::function<void(TObject*, int& key)> OnScan;

    void PlaceChildren(int width, int height) override;
    void Resize() override;
    void Enter() override;
    void SetupShow() override;

private:
    void ColumnsChanged();
    void CellSelected(int col, int row);
    void PassFocus();
    int FittedWidth(int col) const;  // its title's and picture's
    TAlignGrid* innerGrid_ = nullptr;
    TUpDown* pageButtons_ = nullptr;
    int moneyMode_ = 0, usedRows_ = 0;
    std::vector<TColor> cellColors_;  // row-major: row x ColCount + column
    bool page_ = true;
    bool pressed_ = false, byMouse_ = false;  // a left press on the grid; the report it caused
    int buttonWidth_ = 20;
    TStringList headers_, masks_;
    int cellLeft_ = 0, cellBottom_ = 0, cellHeight_ = 0, cellWidth_ = 0;
    int widthLimit_ = 0;
    std::vector<int> limitedCols_;
};
