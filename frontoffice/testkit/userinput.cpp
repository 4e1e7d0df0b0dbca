#include "frontoffice/testkit/userinput.h"

#include <gtest/gtest.h>

#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tmenu.h"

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

namespace {

// The field focused and what it shows selected, as before typing over it; false (a failure added)
// when it cannot be typed into.
bool SelectField(TControl& field)
{
    if (!field.Showing() || !field.Enabled()) {
        ADD_FAILURE() << "el campo no se puede teclear";
        return false;
    }
    field.SetFocus();
    testhelp::ProcessEvents();
    testhelp::PressKey(field, vk::Home);
    testhelp::PressKey(field, vk::End | vk::ShiftFlag);
    return true;
}

}  // namespace

void TypeField(TControl& field, const std::string& text)
{
    if (!SelectField(field)) return;
    testhelp::TypeText(field, text);
    testhelp::PressKey(field, vk::Tab);
    testhelp::ProcessEvents();
}

void ChooseMenuItem(TMenuItem* item)
{
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->Visible()) << item->Caption();
    ASSERT_TRUE(item->Enabled()) << item->Caption();
    item->Click();  // the press itself: the item is shown and enabled, as a user finds it
}

namespace {

// The shown control this popup menu belongs to, among the components under root.
TControl* PopupHolder(TComponent& root, const TPopupMenu& menu)
{
    if (auto* c = dynamic_cast<TControl*>(&root); c && c->PopupMenu() == &menu && c->Showing()) return c;
    for (int i = 0; i < root.ComponentCount(); ++i)
        if (TControl* found = PopupHolder(*root.Components(i), menu)) return found;
    return nullptr;
}

}  // namespace

void ChooseCommand(TQPopupMenu& menu, int32_t command)
{
    TComponent* root = &menu;
    while (root->Owner()) root = root->Owner();
    TControl* holder = PopupHolder(*root, menu);
    ASSERT_NE(holder, nullptr) << "el menú no está en ningún control a la vista";
    testhelp::ClickAt(*holder, holder->Width() / 2, holder->Height() / 2, TMouseButton::Right);
    ASSERT_TRUE(menu.IsOpen());
    TMenuItem* item = menu.Item(command);
    menu.CloseMenu();
    ChooseMenuItem(item);
}

void ClearField(TControl& field)
{
    if (!SelectField(field)) return;
    testhelp::PressKey(field, vk::Delete);
    testhelp::PressKey(field, vk::Tab);
    testhelp::ProcessEvents();
}
