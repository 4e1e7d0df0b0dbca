// Test helpers for windows: type into a control, press keys, click, find controls, save images.
// Usable by any folder's tests (the application object must exist).
#pragma once
#include <functional>
#include <memory>
#include <source_location>
#include <string>

#include "platform/classlib/tcontrol.h"
#include "platform/classlib/types.h"

class TApplication;
class TComboBox;
class TListBox;
class TTabSet;
class TTabbedNotebook;

namespace testhelp {

// The application object for a test binary's main(): Qt's offscreen platform with one
// 800 x 600 screen at 96 dots per inch, so sizes and positions are the same on every machine.
class TTestApplication {
public:
    TTestApplication(int& argc, char** argv, int screenWidth = 800, int screenHeight = 600);
    ~TTestApplication();
    TApplication& App() { return *app_; }

private:
    std::string config_;
    std::unique_ptr<TApplication> app_;
};

// While it lives, the class library's screen queries (size, work area, window placing) answer
// for a screen of this size instead of the test application's.
class TScreenSize {
public:
    TScreenSize(int width, int height);
    ~TScreenSize();
    TScreenSize(const TScreenSize&) = delete;
    TScreenSize& operator=(const TScreenSize&) = delete;
};

void ProcessEvents();
// Processes events, a millisecond apart, until done() holds or a minute has passed (a reader
// thread that hangs fails the caller's next assertion instead of the whole run); done()'s last value.
bool ProcessEventsUntil(const std::function<bool()>& done);

// The presses below press only what the user can reach: a control shown and enabled within its
// window (the window itself may be unshown in a test). A press on a hidden or disabled control is
// refused, nothing sent, and reported at the caller's line (`where`) through the report a test
// binary's main() sets; without one the refusal is said on stderr and the program ends.
using RefusedPressReport = void (*)(const char* file, int line, const std::string& why);
void SetRefusedPressReport(RefusedPressReport report);
// True while the user can press the control: for a test that shows a control is off.
bool CanPress(TControl& c);

using Where = std::source_location;
// Gives the control the focus and types the UTF-8 text into it, one key event per character.
void TypeText(TControl& c, const std::string& text, Where where = Where::current());
// Sends a key (a scan code with shift flags, e.g. vk::Tab | vk::ShiftFlag) to the control.
void PressKey(TControl& c, int key, Where where = Where::current());
// Sends a key to whatever control of the form has the focus; returns that control.
TControl* PressKeyInFocus(TControl& form, int key, Where where = Where::current());
// Sends a key where the keyboard goes now: an open popup (a drop-down list, a menu) or else the
// focused widget of the active window; refused when there is neither.
void PressKeyWhereTheKeyboardIs(int key, Where where = Where::current());
// A left click in the middle of the control (buttons, check boxes, radio buttons, panels).
void Click(TControl& c, Where where = Where::current());
// Mouse press and release at (x, y) in the control's y-up frame.
void ClickAt(TControl& c, int x, int y, TMouseButton button = TMouseButton::Left, Where where = Where::current());
void DoubleClickAt(TControl& c, int x, int y, Where where = Where::current());
// A line of a drop-down list chosen as the mouse chooses it: the box clicked open at its arrow, the
// line clicked in the list that opened. Refused while the box is hidden or disabled; false, nothing
// sent, when the line is not in its list.
bool ChooseItem(TComboBox& box, int index, Where where = Where::current());
// A list's line clicked in its middle, scrolled to first; refused while the list is hidden or
// disabled; false, nothing sent, when it has no such line.
bool ClickListLine(TListBox& list, int index, Where where = Where::current());
// The same line clicked and double-clicked; false, nothing more sent, when the click is refused.
bool DoubleClickListLine(TListBox& list, int index, Where where = Where::current());
// A notebook's tab clicked in its middle; refused while the notebook or the tab is hidden or
// disabled; false, nothing sent, when there is no such tab.
bool ClickTab(TTabbedNotebook& notebook, int index, Where where = Where::current());
bool ClickTab(TTabSet& tabs, int index, Where where = Where::current());
// The window's own close box.
void PressCloseBox(TControl& form);
// From any thread: a click on the wait notice's button, made on the main thread while it keeps the
// notice drawn (a test's other thread presses it while the main thread waits inside a call); a
// notice without a button, or none up then, is not clicked.
void ClickWaitNoticeButton();
// The control whose Name is name, or whose caption (without "~") is name, under root.
TControl* Find(TControl& root, const std::string& name);
// Where the control's window element really sits inside its parent, top-down as the screen counts:
// {left, top distance, width, height} taken from the widget itself.
struct Placement {
    int X, Y, Width, Height;
};
Placement WidgetPlacement(TControl& c);
// The control that has the focus in the form root belongs to (null when none).
TControl* FocusedControl(TControl& root);

}  // namespace testhelp
