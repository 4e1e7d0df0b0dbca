// The windows of one booking laid out alike: the booking's header strip on top, a body below it
// and the exit bar (which closes the window) at the bottom, the window centred.
#pragma once

class TControl;
class TExitBar;
class TQForm;
class TResHeader;

// Creates the exit bar and the header strip of the form.
void CreateStripParts(TQForm& form, TExitBar*& exitBar, TResHeader*& header);
// Lays them out with the body between them, bodyHeight high and as wide as the wider of the strip
// and bodyWidth; the form fits them.
void ArrangeStripForm(TQForm& form, TExitBar& exitBar, TResHeader& header, TControl& body, int bodyWidth, int bodyHeight);
