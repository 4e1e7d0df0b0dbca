// Checks of how a window opens as the user sees it.
#pragma once

class TControl;
class TForm;

// A reception work window: at least 1024 x 700 where the screen's work area holds that, else
// maximised; wholly inside the work area.
void ExpectWorkWindowOnScreen(const TForm& form);
// Every visible control directly under root lies inside root's client area (nothing cut off).
void ExpectInsideParents(const TControl& root);
