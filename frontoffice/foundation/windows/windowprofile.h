// The program profile of the foundation's window part: how layout helpers and base controls
// behave for each program. The front office's behaviour is the default; resweb selects its own.
#pragma once

struct TWindowProfile {
    bool GapByScreenClass = false;    // no gapwidth key: 3 pixels on screen classes 0 and 1, else 5
    bool TextWidthByCells = false;    // TextWidth never measures on a canvas: characters x cell width
    bool EditsColouredOnce = false;   // edits take the look's colours at creation; no required marking
    bool NumbersReadOnLeave = false;  // number edits take digits, "." (",", "-" as their type allows)
                                      // and read their value only when left
};

TWindowProfile FrontOfficeWindowProfile();
TWindowProfile ResWebWindowProfile();

// Set once at start, before any window exists; the front office's until then.
void SetWindowProfile(const TWindowProfile& profile);
TWindowProfile WindowProfile();
