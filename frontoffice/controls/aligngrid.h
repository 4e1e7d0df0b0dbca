// TAlignGrid: the string grid with a title and a picture per column. Row 0 shows the titles;
// every other value is formatted through its column's picture (money pictures "M..." follow the
// money mode: "P" pesetas in mode 1, "E" euro otherwise); columns whose picture begins with
// C, J, S or X are left-aligned, the others right-aligned.
#pragma once
#include <functional>
#include <string>

#include "frontoffice/controls/grid.h"
#include "platform/classlib/tstringlist.h"
#include "platform/qx/qxedit.h"

class TAlignGrid : public TAStringGrid {
public:
    explicit TAlignGrid(TComponent* owner);
    void SetupComponent() override;

    int MoneyMode() const { return moneyMode_; }
    void SetMoneyMode(int mode) { moneyMode_ = mode; }
    TStringList& Titles() { return titles_; }
    TStringList& Pictures() { return pictures_; }

    // Row 0 stores the value as a title; other rows format it through the column's picture.
    // A column without a picture is a programming error (std::out_of_range).
    void SetCellValue(int col, int row, const MaskValue& value);
    void SetCell(int col, int row, const std::string& value) override { SetCellValue(col, row, value); }
    // Formats with the given picture as it is (no money-letter replacement).
    void SetCellPicture(int col, int row, const MaskValue& value, const std::string& picture);
    void ClearCell(int col, int row);
    void ClearFrom(int row);  // empties every cell of rows row .. RowCount - 1

    // (Col, Row, background, foreground): may change a cell's colours.
    std::function<void(int col, int row, TColor& background, TColor& foreground)> OnCellColors;

    void GetCellColors(int col, int row, int state, TColor& background, TColor& foreground) override;
    void SizeChanged(int newColCount, int newRowCount) override;  // titles show in new columns too
    void ColumnAlignment(int col, int row, int state, int& alignment, TFont& font) override;

private:
    void WriteTitles();
    int moneyMode_ = 0;
    TStringList titles_, pictures_;
};
