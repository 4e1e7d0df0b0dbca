// What a user does to a window, for tests that press what he presses.
#pragma once
#include <cstdint>
#include <string>

class TControl;
class TMenuItem;
class TPageGrid;
class TQPopupMenu;

// A page grid's row clicked or double-clicked as the mouse does it: in the middle of the row's
// cell, refused (a test failure, nothing sent) while the grid is hidden or disabled or the cell
// is not shown.
void ClickGridRow(TPageGrid& grid, int row, int col = 0);
void DoubleClickGridRow(TPageGrid& grid, int row, int col = 0);

// A field typed as the user types it: the focus given, what it shows selected and typed over
// (key by key), then Tab, so the field's exit runs as the focus leaves. Refused while the field
// is hidden, disabled or read-only to typing (a test failure, nothing sent).
void TypeField(TControl& field, const std::string& text);

// A popup menu's item chosen as the user chooses it: only while it is shown and enabled.
void ChooseMenuItem(TMenuItem* item);
// The menu opened by a right click on the shown control it belongs to, then its command chosen.
void ChooseCommand(TQPopupMenu& menu, int32_t command);

// A field emptied as the user empties it: the focus given, what it shows selected and deleted,
// then Tab. Refused as TypeField refuses.
void ClearField(TControl& field);
