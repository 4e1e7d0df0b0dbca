// TAGrid: a table of cells with fixed title rows and columns, a size per column and row, one
// selected cell, key and mouse navigation and an update lock; a descendant paints the cells.
// TAStringGrid adds a text per cell, per-column alignment and the cell events.
// Coordinates are the class library's: x from the left edge, y up from the bottom edge; row 0
// is drawn at the top. Grid operations take the column before the row.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classlib/tcontrol.h"
#include "platform/classlib/types.h"

class TInplaceEdit;
class TScrollBar;
struct TEditorClass;

// Option bits.
constexpr uint32_t ogFrame = 0x01, ogRowSizing = 0x02, ogColSizing = 0x04, ogEditing = 0x08;
constexpr uint32_t ogAlwaysEdit = 0x10, ogRowSelect = 0x20, ogKeepSelection = 0x40, ogClickSelect = 0x80;
// Cell state bits.
constexpr int csSelected = 1, csFocused = 2, csFixed = 4;
// Hit-test answers.
constexpr int kHitCell = 0, kHitColBoundary = -14, kHitRowBoundary = -15;
// ScrollBars values: the bottom bar scrolls the columns, the right-hand bar the rows.
constexpr int ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3;
// Name of the stored-sizes resource: 9-byte records (kind 1 column / 0 row, int32 index, int32 size).
constexpr const char* kGridSizeResource = "rnGridSize";

class TAGrid : public TControl {
public:
    explicit TAGrid(TComponent* owner);
    ~TAGrid() override;
    void SetupComponent() override;

    void BeginUpdate() { updateLock_ = true; }
    void EndUpdate();
    bool UpdateLocked() const { return updateLock_; }

    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor c);
    TColor EntryColor() const { return entryColor_; }
    void SetEntryColor(TColor c);
    uint32_t Options() const { return options_; }
    void SetOptions(uint32_t o);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h);
    int ColCount() const { return colCount_; }
    void SetColCount(int n);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int n);
    int ScrollBars() const { return scrollBars_; }
    // ssNone destroys both bars (and returns to the top-left cell when anything was scrolled);
    // ssHorizontal / ssVertical keep one bar, destroying the other and scrolling back its
    // direction; ssBoth creates both. Other values are ignored.
    void SetScrollBars(int value);
    TScrollBar* HorzScrollBar() const { return horzScrollBar_; }  // the bottom bar, or null
    TScrollBar* VertScrollBar() const { return vertScrollBar_; }  // the right-hand bar, or null
    // Shows a bar that is needed (the cells do not fit its direction) with the range, page and
    // position of the offsets, and hides one that is not.
    void UpdateScrollBars();

    int ColWidth(int col) const;
    int RowHeight(int row) const;
    void SetColWidth(int col, int width);
    void SetRowHeight(int row, int height);

    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int col);
    void SetRow(int row);

    int HorzOffset() const { return horzOffset_; }
    int VertOffset() const { return vertOffset_; }
    int LeftCol() const { return leftCol_; }
    int TopRow() const { return topRow_; }
    // Scrolls so that `leftCol` scrollable columns and `topRow` scrollable rows are out of view
    // (clamped to what exists); the offsets follow.
    void ScrollTo(int leftCol, int topRow);

    // The cell as painted, less its right and bottom grid lines; empty when out of range or
    // scrolled out of view.
    TRect CellRect(int col, int row) const;
    // kHitCell, kHitRowBoundary or kHitColBoundary; col and row -1 when the point is on no cell.
    int HitTest(TPoint p, int& col, int& row) const;
    int VisibleRowCount() const;  // at least partly visible, fixed ones included
    int VisibleColCount() const;

    // Stored sizes: the widths and heights that differ from the defaults.
    std::string WriteGridSizes() const;
    void ReadGridSizes(std::string_view data);

    int SizingMode() const { return sizingMode_; }
    int SizingX() const { return sizingX_; }  // the drag line of a column boundary
    int SizingY() const { return sizingY_; }  // the drag line of a row boundary

    std::function<void(TObject*, int col, int row)> OnSelectCell;

    // Virtual operations of the grid.
    virtual void EditorExit() {}
    virtual bool SelectCell(int col, int row);
    virtual void SizeChanged(int newColCount, int newRowCount);
    virtual void DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, int state);
    virtual void GetCellColors(int col, int row, int state, TColor& background, TColor& foreground);

    void ScanEvent(int& key, int repeat) override;
    void MouseDown(TMouseButton button, int shift, int x, int y) override;
    void MouseMove(int shift, int x, int y) override;
    void MouseUp(TMouseButton button, int shift, int x, int y) override;
    void Resize() override;
    void DoShow() override;
    void Redraw(TCanvas& canvas, const TRect& rect) override;
    // A bar moved (codes of sb::): the request is snapped to whole rows or columns and the
    // offset written back into position.
    void Scroll(TScrollBar* bar, int code, int& position) override;

protected:
    void Changed();  // invalidates unless locked
    int Inset() const { return (options_ & ogFrame) != 0 ? 1 : 0; }
    bool ColShown(int col) const { return col < fixedCols_ || col >= fixedCols_ + leftCol_; }
    bool RowShown(int row) const { return row < fixedRows_ || row >= fixedRows_ + topRow_; }
    // Left edge of a shown column and top edge of a shown row (x or y of the span's start).
    int ColLeft(int col) const;
    int RowTop(int row) const;
    void InvalidateRow(int row);
    void InvalidateCell(int col, int row);

private:
    void SetOffsets(int leftCol, int topRow);
    void SizesChanged();  // a width or height changed: offsets and bars follow
    // The offsets landing on whole columns (rows) for a requested pixel position.
    void SnapHorz(int position);
    void SnapVert(int position);
    int BarWidth() const;   // the right-hand bar's thickness while it shows, else 0
    int BarHeight() const;  // the bottom bar's
    void DragLine();        // draws (or, drawn again, erases) the inverting line of a sizing drag
    bool updateLock_ = false;
    TColor fixedColor_ = 0xCCCCCC, entryColor_ = 0xFFFFFF;
    int fixedRows_ = 0, fixedCols_ = 0, defaultColWidth_ = 64, defaultRowHeight_ = 24;
    int colCount_ = 0, rowCount_ = 0;
    std::vector<int> colWidths_, rowHeights_;
    int scrollBars_ = 0;
    uint32_t options_ = 0;
    int col_ = -1, row_ = -1;
    int horzOffset_ = 0, vertOffset_ = 0, leftCol_ = 0, topRow_ = 0;
    int sizingCol_ = 0, sizingRow_ = 0, sizingMode_ = 0, sizingLeft_ = 0, sizingTop_ = 0;
    int sizingX_ = 0, sizingY_ = 0;
    TScrollBar* vertScrollBar_ = nullptr;  // owned as components of the grid
    TScrollBar* horzScrollBar_ = nullptr;
};

class TAStringGrid : public TAGrid {
public:
    explicit TAStringGrid(TComponent* owner);
    ~TAStringGrid() override;
    void SetupComponent() override;

    virtual std::string GetCell(int col, int row) const;
    virtual void SetCell(int col, int row, const std::string& value);
    // Alignment 0 left, 1 right, 2 centred, and the cell's font (default: left, the grid's font).
    virtual void ColumnAlignment(int col, int row, int state, int& alignment, TFont& font);

    std::function<void(TObject*, int col, int row, std::string&text)> OnGetCell, OnSetCell;

    // In-place editing (ogEditing): the editor commits only when the selection leaves its row,
    // on Enter and when the edit control loses the focus.
    std::function<void(TObject*, int col, int row, bool& canEdit)> OnCanEdit;
    std::function<const TEditorClass*(TObject*, int col, int row)> OnShowEditor;
    std::function<void(TInplaceEdit*, int col, int row, std::string& mask)> OnGetEditMask;  // sender: the editor
    std::function<void(TObject*, int col, int row, std::string& text)> OnGetEditText;
    std::function<void(TObject*, int col, int row, const std::string& text)> OnSetEditText;

    const TEditorClass* GetEditorClass(int col, int row);
    void ShowEditor(std::string text);
    void HideEditor();       // commits, then hides and drops the editor
    void EditCurrentCell();  // shows the editor with the selected cell's text
    void EditorExit() override;
    bool EditorVisible() const;
    TInplaceEdit* Editor() const { return editor_.get(); }

    bool SelectCell(int col, int row) override;
    void CharEvent(char32_t& key, int repeat) override;
    void ScanEvent(int& key, int repeat) override;
    void Resize() override;
    void DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, int state) override;

protected:
    void StoreCell(int col, int row, const std::string& text);

private:
    void Commit();
    bool CanEdit(int col, int row);
    TRect EditorArea() const;
    void PlaceEditor(const TRect& area, int widthCut);
    std::unique_ptr<TInplaceEdit> editor_;
    std::unique_ptr<TInplaceEdit> retired_;  // a dropped editor, destroyed later: its control may be mid-event
    const TEditorClass* editorClass_ = nullptr;
    std::vector<std::vector<std::string>> cells_;  // by column, then row; grows on demand
};
