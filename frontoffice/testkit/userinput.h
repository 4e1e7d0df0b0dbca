// What a user does to a window, for tests that press what he presses.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/classlib/types.h"

class TButtonBox;
class TComboBox;
class TControl;
class TMenuItem;
class TPageGrid;
class TQPopupMenu;
class TUpDown;
enum class TUDBtnType;

// A page grid's row clicked or double-clicked as the mouse does it: in the middle of the row's
// cell, refused (a test failure, nothing sent) while the grid is hidden or disabled or the cell
// is not shown.
void ClickGridRow(TPageGrid& grid, int row, int col = 0);
void DoubleClickGridRow(TPageGrid& grid, int row, int col = 0);

// A field typed as the user types it: the focus given, what it shows selected and typed over
// (key by key), then Tab, so the field's exit runs as the focus leaves. Refused while the field
// is hidden, disabled or read-only to typing (a test failure, nothing sent).
void TypeField(TControl& field, const std::string& text);

// A field typed over as a desktop user types over it: the focus given, its whole text selected
// with Ctrl+A, the text typed key by key, then Tab. Refused as TypeField refuses.
void TypeOverWithCtrlA(TControl& field, const std::string& text);

// Every plain text field under root that the user can type into (text and document edits; not
// numbers, dates or a date's own edit; none inside `except`, boxes that look a record up) typed
// over with `length` copies of ch, key by key, as TypeField types; what each then shows, in the
// order of the controls.
std::vector<std::string> TypeEveryTextField(TControl& root, char ch, int length, const std::vector<const TControl*>& except = {});
// What those fields show now, in the same order.
std::vector<std::string> TextFieldTexts(TControl& root, const std::vector<const TControl*>& except = {});

// A popup menu's item chosen as the user chooses it: only while it is shown and enabled.
void ChooseMenuItem(TMenuItem* item);
// The menu opened by a right click on the shown control it belongs to, then its command chosen.
void ChooseCommand(TQPopupMenu& menu, int32_t command);

// A field emptied as the user empties it: the focus given, what it shows selected and deleted,
// then Tab, so the field's exit runs. Refused as TypeField refuses.
void EmptyField(TControl& field);

// A page grid's page buttons pressed as the mouse presses them: the lower arrow for the next page,
// the upper one for the previous page; refused while the buttons are hidden or disabled.
void ClickPageButton(TPageGrid& grid, bool next);

class TUpDownDate;
// A date's arrow clicked: the upper one (one day on) for +1, the lower one (one day back) for
// -1; refused (a test failure, nothing sent) while the arrows are hidden or disabled.
void ClickDateArrow(TUpDownDate& date, int days);

// A button box's option button N clicked as it shows (its caption, "~" and all); refused (a test
// failure, nothing sent) while the box holds none or it is hidden or disabled.
void ClickOptionButton(TButtonBox& box, int32_t n);

// The field typed over with text as TypeField does, or emptied as EmptyField does when text is empty.
void Retype(TControl& field, const std::string& text);

// The drop-down list's line that shows exactly text, chosen in its opened list (testhelp::ChooseItem);
// a failure when the box has no such line or cannot be opened.
void ChooseText(TComboBox& box, const std::string& text);
// A memo's text typed over as the user types it: all of it selected, then each line typed and
// Return pressed between lines; refused as TypeField refuses.
void TypeLines(TControl& memo, const std::vector<std::string>& lines);
// An arrow of an upright up-down control clicked as the mouse clicks it (Up: the upper one);
// refused while the control is hidden or disabled.
void ClickArrow(TUpDown& arrows, TUDBtnType arrow);

// The user's answers to "¿Desea guardar los cambios?" as a window is left: whether each stores the
// edits and whether the window closes.
struct SaveAnswer {
    const char* name;
    int answer;
    bool stored, closed;
};
inline constexpr SaveAnswer kSaveAnswers[] = {
    {"Sí: stored, closed", mrYes, true, true},
    {"No: dropped, closed", mrNo, false, true},
    {"Cancelar: kept, open", mrCancel, false, false},
};
