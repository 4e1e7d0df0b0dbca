/*
 * Formats values as they enter the grid: MaskEdit applies the column's picture and the cell keeps
 * the resulting text. A later change of picture or money mode therefore leaves filled cells as
 * they are until they are set again. Row 0 is a copy of the title list, renewed when the list or
 * the grid size changes.
 */
#include "frontoffice/controls/aligngrid.h"

#include <stdexcept>

#include "platform/qx/maskedit.h"

TAlignGrid::TAlignGrid(TComponent* owner) : TAStringGrid(owner) {}

void TAlignGrid::SetupComponent()
{
    TAStringGrid::SetupComponent();
    titles_.OnChange = [this](TObject*) { WriteTitles(); };
    SetFixedRows(1);
    SetFixedCols(0);
    SetDefaultRowHeight(20);
}

void TAlignGrid::WriteTitles()
{
    for (int c = 0; c < titles_.Count(); ++c) StoreCell(c, 0, titles_[c]);
}

void TAlignGrid::SizeChanged(int newColCount, int newRowCount)
{
    TAStringGrid::SizeChanged(newColCount, newRowCount);
    WriteTitles();
}

void TAlignGrid::SetCellValue(int col, int row, const MaskValue& value)
{
    if (row == 0) {
        StoreCell(col, row, std::string(value.Text()));
        return;
    }
    if (col < 0 || col >= pictures_.Count())
        throw std::out_of_range("TAlignGrid: columna " + std::to_string(col) + " sin máscara");
    std::string picture = pictures_[col];
    // Only the local copy is altered; the stored picture keeps its "M", so later values follow the
    // mode then in force.
    if (!picture.empty() && picture[0] == 'M') picture[0] = moneyMode_ == 1 ? 'P' : 'E';
    StoreCell(col, row, MaskEdit(value, picture));
}

void TAlignGrid::SetCellPicture(int col, int row, const MaskValue& value, const std::string& picture)
{
    StoreCell(col, row, MaskEdit(value, picture));
}

void TAlignGrid::ClearCell(int col, int row) { StoreCell(col, row, {}); }

void TAlignGrid::ClearFrom(int row)
{
    // A negative row counts as 0, and starting at 0 blanks the titles on screen too, though not
    // the title list.
    for (int r = std::max(row, 0); r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c) StoreCell(c, r, {});
}

void TAlignGrid::GetCellColors(int col, int row, int state, TColor& background, TColor& foreground)
{
    TAStringGrid::GetCellColors(col, row, state, background, foreground);
    // Runs after the base class, so the handler receives the default colours and has the last
    // word.
    if (OnCellColors) OnCellColors(col, row, background, foreground);
}

void TAlignGrid::ColumnAlignment(int col, int, int, int& alignment, TFont& font)
{
    font = Font();
    alignment = 0;
    if (col < 0 || col >= pictures_.Count() || pictures_[col].empty()) return;
    const char kind = pictures_[col][0];
    alignment = (kind == 'C' || kind == 'J' || kind == 'S' || kind == 'X') ? 0 : 1;
}
