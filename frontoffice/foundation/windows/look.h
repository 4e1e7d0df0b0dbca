// The program's look and its character-cell layout helpers: standard, large and fixed fonts,
// text and background colours, the gap between controls, cell sizes, text widths, and the
// placing rules (coordinates grow upwards from the parent's bottom edge).
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/foundation/windows/lookvalues.h"

class TCanvas;
class TControl;
class TFont;
class TForm;

// Makes Look the current look (fonts, colours, gap). ReadLookSettings reads it from the
// settings file.
void ApplyLookSettings(const TLookSettings& look);
void ReadLookSettings();
TLookSettings CurrentLook();

TFont StandardFont();
TFont LargeFont();
TFont FixedFont();
uint32_t TextColor();
uint32_t BackgroundColor();

int ScreenClass();
int GapWidth();
int CharWidths(int n);
int CharHeights(int n);

// Width in pixels on the measuring canvas when one is set, else length x CharWidths(1); under
// resweb's profile always the number of characters x CharWidths(1). GapWidth follows the profile too.
int TextWidth(const std::string& text);
void SetMeasureCanvas(TCanvas* canvas);

int TopPlusGap(const TControl& control);    // bottom coordinate one gap above the control
int RightPlusGap(const TControl& control);  // left coordinate one gap right of it
void AlignTop(TControl& control);           // top edge one gap below the parent's top
void AlignRight(TControl& control);         // right edge one gap before the parent's right edge
void FitWidth(TControl& control);           // widened to one gap before the parent's right edge

void CenterOnScreen(TForm& form);   // centred, negative positions clamped to 0
void SetupFormWindow(TForm& form);  // font, window state, kept inside the screen
