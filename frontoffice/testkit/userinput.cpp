/*
 * Acts on controls as a user would, with clicks and key presses sent through testhelp, and adds a
 * test failure when the control is not in a state to take them. Field helpers first check that the
 * field can be typed into, then focus it, select its contents and send keys. Grid, menu and arrow
 * helpers work out a point inside the target and click there. A failed check ends only the helper,
 * so the calling test carries on unless it looks for failures itself.
 */
#include "frontoffice/testkit/userinput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/testkit/boxlines.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tlistbox.h"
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
    // An empty rectangle means the cell is not drawn at present, so there is no point to press.
    if (cell.Empty()) {
        ADD_FAILURE() << "la fila " << row << " no se ve";
        return false;
    }
    // The middle keeps the press off the cell's borders: Left 10 and Right 50 give x = 30.
    x = (cell.Left + cell.Right) / 2;
    y = (cell.Bottom + cell.Top) / 2;
    return true;
}

}  // namespace

void ClickGridRow(TPageGrid& grid, int row, int col)
{
    int x = 0, y = 0;
    // When RowPoint refuses, its failure is already recorded and no click is sent.
    if (RowPoint(grid, row, col, x, y)) testhelp::ClickAt(grid.InnerGrid(), x, y);
}

void DoubleClickGridRow(TPageGrid& grid, int row, int col)
{
    int x = 0, y = 0;
    if (RowPoint(grid, row, col, x, y)) testhelp::DoubleClickAt(grid.InnerGrid(), x, y);
}

namespace {

// False (a failure added) when the user cannot type into the field: hidden, disabled or read-only.
bool Typable(const TControl& field)
{
    if (!field.Showing() || !field.Enabled()) {
        ADD_FAILURE() << "el campo no se puede teclear";
        return false;
    }
    // The read-only flag is asked of edits and memos alone; another kind of control passes once it
    // is showing and enabled.
    const auto* edit = dynamic_cast<const TEdit*>(&field);
    const auto* memo = dynamic_cast<const TMemo*>(&field);
    if ((edit && edit->ReadOnly()) || (memo && memo->ReadOnly())) {
        ADD_FAILURE() << "el campo es de solo lectura";
        return false;
    }
    return true;
}

// The field given the focus and what it shows selected; false (a failure added) when the user
// cannot type into it.
bool SelectField(TControl& field)
{
    if (!Typable(field)) return false;
    field.SetFocus();
    // Lets the focus change take effect before keys are sent.
    testhelp::ProcessEvents();
    testhelp::PressKey(field, vk::Home);
    // Shift+End from the start of the line selects it, so the next key typed replaces the old
    // text.
    testhelp::PressKey(field, vk::End | vk::ShiftFlag);
    return true;
}

}  // namespace

void TypeField(TControl& field, const std::string& text)
{
    if (!SelectField(field)) return;
    testhelp::TypeText(field, text);
    // Tab leaves the field, so what it does on losing the focus takes place before the caller
    // checks it.
    testhelp::PressKey(field, vk::Tab);
    testhelp::ProcessEvents();
}

// Replaces through Ctrl+A instead of Home and Shift+End. If the field ignored Ctrl+A, typing "b"
// over "a" would give "ab", and the caller's check would show it.
void TypeOverWithCtrlA(TControl& field, const std::string& text)
{
    if (!Typable(field)) return;
    field.SetFocus();
    testhelp::ProcessEvents();
    testhelp::PressKey(field, vk::End);  // the caret at the end: only the selection replaces
    testhelp::PressKey(field, vk::Letter('A') | vk::CtrlFlag);
    testhelp::TypeText(field, text);
    testhelp::PressKey(field, vk::Tab);
    testhelp::ProcessEvents();
}

namespace {

// The plain text fields under root the user can type into, in the order of the controls.
void TextFields(TComponent& root, const std::vector<const TControl*>& except, std::vector<TEdit*>& out)
{
    // Walks by ownership, not by parent, and never adds root itself.
    for (int i = 0; i < root.ComponentCount(); ++i) {
        TComponent* c = root.Components(i);
        if (dynamic_cast<TUpDownDate*>(c)) continue;  // a date, typed through its own edit
        // Skipping here also leaves out everything the excepted control owns.
        if (std::find(except.begin(), except.end(), dynamic_cast<const TControl*>(c)) != except.end()) continue;
        auto* edit = dynamic_cast<TEdit*>(c);
        // The number and date edits are ruled out by their own types, because the cast to TEdit
        // lets them through.
        if (edit && !dynamic_cast<TNEdit*>(c) && !dynamic_cast<TDEdit*>(c) && edit->Showing() && edit->Enabled() &&
            !edit->ReadOnly())
            out.push_back(edit);
        // Descends even below a hidden or disabled component; each field is judged by its own
        // state.
        TextFields(*c, except, out);
    }
}

}  // namespace

std::vector<std::string> TypeEveryTextField(TControl& root, char ch, int length, const std::vector<const TControl*>& except)
{
    std::vector<TEdit*> fields;
    TextFields(root, except, fields);
    // The list is gathered before typing starts, so the fields must outlive whatever the typing
    // sets off. The length must not be negative, as the cast would make it huge.
    for (TEdit* field : fields) TypeField(*field, std::string(static_cast<size_t>(length), ch));
    // Collected afresh: a field that typing has hidden or disabled is absent from the result.
    return TextFieldTexts(root, except);
}

std::vector<std::string> TextFieldTexts(TControl& root, const std::vector<const TControl*>& except)
{
    std::vector<TEdit*> fields;
    TextFields(root, except, fields);
    std::vector<std::string> texts;
    for (TEdit* field : fields) texts.push_back(field->Text());
    return texts;
}

// The checks come first because Click is called on the item directly, not through the mouse.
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
    // A holder that is not showing is passed over, but its components are still searched; the
    // first match in depth-first order wins.
    if (auto* c = dynamic_cast<TControl*>(&root); c && c->PopupMenu() == &menu && c->Showing()) return c;
    for (int i = 0; i < root.ComponentCount(); ++i)
        if (TControl* found = PopupHolder(*root.Components(i), menu)) return found;
    return nullptr;
}

}  // namespace

// Climbs the owners to the topmost one, finds the control holding the menu and right-clicks its
// middle, which proves that the menu really opens there. The item is fetched while the menu is
// open and pressed after it is closed; ChooseMenuItem reports a null, hidden or disabled one.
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

void EmptyField(TControl& field)
{
    if (!SelectField(field)) return;
    testhelp::PressKey(field, vk::Delete);
    testhelp::PressKey(field, vk::Tab);
    testhelp::ProcessEvents();
}

void ClickOptionButton(TButtonBox& box, int32_t n)
{
    for (TQButton* button : box.Buttons) {
        // Buttons are matched by caption, not by position in the box. An n outside OptionButtons
        // makes at() throw, while a valid n whose button is absent ends in the failure below.
        if (button->Caption() != OptionButtons.at(static_cast<size_t>(n))) continue;
        testhelp::Click(*button);
        return;
    }
    ADD_FAILURE() << "no hay botón " << n;
}

void Retype(TControl& field, const std::string& text)
{
    // Typing no characters would leave the selected old text in place, so an empty text needs the
    // Delete key.
    if (text.empty()) EmptyField(field);
    else TypeField(field, text);
}

void ClickPageButton(TPageGrid& grid, bool next)
{
    ASSERT_TRUE(grid.Showing() && grid.Enabled()) << "la lista no se puede pulsar";
    ClickArrow(grid.PageButtons(), next ? TUDBtnType::Down : TUDBtnType::Up);
}

void ClickDateArrow(TUpDownDate& date, int days)
{
    ASSERT_TRUE(date.Enabled()) << "la fecha está deshabilitada";
    // Only the sign of days counts: 1 and 7 both make a single press on Up.
    ClickArrow(*date.Arrows(), days > 0 ? TUDBtnType::Up : TUDBtnType::Down);
}

void ChooseText(TComboBox& box, const std::string& text)
{
    const std::vector<std::string> lines = Lines(box);
    const auto at = std::find(lines.begin(), lines.end(), text);
    ASSERT_NE(at, lines.end()) << text << " no está en " << ::testing::PrintToString(lines);
    // The distance from the start is the item's index: the third line gives 2. With equal lines
    // the first is chosen.
    ASSERT_TRUE(testhelp::ChooseItem(box, static_cast<int>(at - lines.begin()))) << text;
}

void TypeLines(TControl& memo, const std::vector<std::string>& lines)
{
    if (!Typable(memo)) return;
    memo.SetFocus();
    testhelp::ProcessEvents();
    // Ctrl makes Home and End span the whole memo rather than one line.
    testhelp::PressKey(memo, vk::Home | vk::CtrlFlag);
    testhelp::PressKey(memo, vk::End | vk::CtrlFlag | vk::ShiftFlag);
    testhelp::PressKey(memo, vk::Delete);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Return goes between lines only, so two lines take one Return and no blank line is left
        // at the end.
        if (i > 0) testhelp::PressKey(memo, vk::Return);
        testhelp::TypeText(memo, lines[i]);
    }
    // No Tab is sent, so unlike TypeField the focus stays in the memo.
    testhelp::ProcessEvents();
}

void ClickArrow(TUpDown& arrows, TUDBtnType arrow)
{
    ASSERT_TRUE(arrows.Showing()) << "las flechas no están a la vista";
    ASSERT_TRUE(arrows.Enabled()) << "las flechas están deshabilitadas";
    // Upright, as all of the program's are; y counts upwards: the upper half is Up.
    const int h = arrows.Height();
    // Each press lands in the middle of its half, well away from the border between them: a height
    // of 40 gives y = 30 for Up and 10 for Down.
    testhelp::ClickAt(arrows, arrows.Width() / 2, arrow == TUDBtnType::Up ? h * 3 / 4 : h / 4);
}
