// The in-place cell editor of an editable string grid (ogEditing): an editor places an edit
// control over the selected cell, shows its text and writes the text back when the row is left.
// TDefaultEdit uses a TEdit, or a TMaskEdit when the grid's OnGetEditMask gives a mask.
#pragma once
#include <memory>
#include <string>

class TAStringGrid;
class TControl;
class TEdit;

class TInplaceEdit {
public:
    TInplaceEdit(TAStringGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}
    virtual ~TInplaceEdit() = default;
    TInplaceEdit(const TInplaceEdit&) = delete;
    TInplaceEdit& operator=(const TInplaceEdit&) = delete;

    TAStringGrid* Grid() const { return grid_; }
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCell(int col, int row)
    {
        col_ = col;
        row_ = row;
    }

    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual TControl& Control() = 0;
    virtual void SetBounds(int left, int bottom, int width, int height) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void UpdateControl(TAStringGrid& grid) = 0;  // makes the control fit the current cell

private:
    TAStringGrid* grid_;
    int col_, row_;
};

// An editor kind: the grid's OnShowEditor answers one (nullptr: the default editor); editors of
// the same kind are reused from cell to cell.
struct TEditorClass {
    std::unique_ptr<TInplaceEdit> (*Make)(TAStringGrid* grid, int col, int row);
};
extern const TEditorClass kDefaultEditClass;

class TDefaultEdit : public TInplaceEdit {
public:
    TDefaultEdit(TAStringGrid* grid, int col, int row);
    ~TDefaultEdit() override;

    std::string GetText() const override;
    void SetText(const std::string& text) override;
    TControl& Control() override;
    void SetBounds(int left, int bottom, int width, int height) override;
    void Show() override;
    void Hide() override;
    void UpdateControl(TAStringGrid& grid) override;

private:
    TEdit* edit_ = nullptr;  // owned by the grid as component owner, destroyed with the editor
};
