#include "frontoffice/testkit/userinput.h"

#include <gtest/gtest.h>

#include "frontoffice/controls/pagegrid.h"
#include "platform/classlib/testhelp.h"

namespace {

// The cell's middle in the inner grid's frame; false (a failure added) when it cannot be pressed.
bool RowPoint(TPageGrid& grid, int row, int col, int& x, int& y)
{
    TAlignGrid& inner = grid.InnerGrid();
    if (!grid.Showing() || !inner.Showing()) {
        ADD_FAILURE() << "la lista no está a la vista";
        return false;
    }
    if (!grid.Enabled() || !inner.Enabled()) {
        ADD_FAILURE() << "la lista está deshabilitada";
        return false;
    }
    const TRect cell = inner.CellRect(col, row);
    if (cell.Empty()) {
        ADD_FAILURE() << "la fila " << row << " no se ve";
        return false;
    }
    x = (cell.Left + cell.Right) / 2;
    y = (cell.Bottom + cell.Top) / 2;
    return true;
}

}  // namespace

void ClickGridRow(TPageGrid& grid, int row, int col)
{
    int x = 0, y = 0;
    if (RowPoint(grid, row, col, x, y)) testhelp::ClickAt(grid.InnerGrid(), x, y);
}

void DoubleClickGridRow(TPageGrid& grid, int row, int col)
{
    int x = 0, y = 0;
    if (RowPoint(grid, row, col, x, y)) testhelp::DoubleClickAt(grid.InnerGrid(), x, y);
}

void TypeField(TControl& field, const std::string& text)
{
    if (!field.Showing() || !field.Enabled()) {
        ADD_FAILURE() << "el campo no se puede teclear";
        return;
    }
    field.SetFocus();
    testhelp::ProcessEvents();
    testhelp::PressKey(field, vk::Home);
    testhelp::PressKey(field, vk::End | vk::ShiftFlag);
    testhelp::TypeText(field, text);
    testhelp::PressKey(field, vk::Tab);
    testhelp::ProcessEvents();
}
