// Checks of how a window opens as the user sees it.
#pragma once
#include <string>
#include <vector>

class TControl;
class TForm;

// A reception work window: at least 1024 x 700 where the screen's work area holds that, else
// maximised; wholly inside the work area.
void ExpectWorkWindowOnScreen(const TForm& form);
// Every visible control directly under root lies inside root's client area (nothing cut off).
void ExpectInsideParents(const TControl& root);

// What a user would see wrong in a shown window, one line each naming the control by its path
// (names, else classes and captions): the window, as large as it shows itself (a larger client
// area scrolls inside it), not wholly inside the screen's work area; an exit bar or exit, accept or
// cancel button of the window out of what the window shows; a visible control, at any depth, reaching out of its parent's client
// area (a scroll box's content excepted); two visible siblings lying over each other; a control reaching into the strip its group box's caption is drawn in;
// a label, button, check box, radio button or group box narrower than its caption; a read-only
// memo (a viewer) narrower than its widest line; a notebook tab out of sight. Of a notebook only
// the chosen page is on the screen and checked (with or without tabs).
std::vector<std::string> LayoutFaults(const TControl& window);
// No LayoutFaults, each one reported as a failure.
void ExpectLaidOut(const TControl& window);
