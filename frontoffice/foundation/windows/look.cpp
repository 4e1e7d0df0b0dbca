// Fonts, colours and layout helpers over the class library.
#include "frontoffice/foundation/windows/look.h"

#include <algorithm>
#include <mutex>

#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/windowprofile.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tcontrol.h"
#include "platform/classlib/tfont.h"
#include "platform/classlib/tform.h"

namespace {

// Keeps the current look and derives fonts, colours, cell sizes and control positions from it.
// ApplyLookSettings replaces the look under the mutex and readers work on a copy, so a change
// shows only in values asked for afterwards. The placing helpers combine those sizes with the
// parent's client area, or the screen's size when a control has no parent.
std::mutex lookMutex;
TLookSettings look;
TCanvas* measureCanvas = nullptr;

// Without a Screen object the size is taken as 800 x 600, which gives screen class 1.
int ScreenWidth() { return Screen ? Screen->Width() : 800; }
int ScreenHeight() { return Screen ? Screen->Height() : 600; }

int ParentClientHeight(const TControl& c) { return c.Parent() ? c.Parent()->ClientHeight() : ScreenHeight(); }
int ParentClientWidth(const TControl& c) { return c.Parent() ? c.Parent()->ClientWidth() : ScreenWidth(); }

// A copy of the current look: workers measure text while the main thread may re-read it.
TLookSettings Look()
{
    std::lock_guard lock(lookMutex);
    return look;
}

int Utf8Length(const std::string& text)
{
    int n = 0;
    // Skips UTF-8 continuation bytes, whose top bits are 10: "Día" has four bytes but counts as 3.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

void ApplyLookSettings(const TLookSettings& l)
{
    std::lock_guard lock(lookMutex);
    look = l;
}

void ReadLookSettings()
{
    // The settings are read and parsed before ApplyLookSettings takes the lock, so other threads
    // wait only for the assignment.
    ApplyLookSettings(ParseLookSettings([](const std::string& name) { return GetSetting(name); }));
}

TLookSettings CurrentLook() { return Look(); }

TFont StandardFont()
{
    // One copy supplies both name and size, so they cannot come from two different looks.
    const TLookSettings l = Look();
    return TFont(l.FontName, l.FontSize);
}

TFont LargeFont() { return TFont("MS Sans Serif", 12); }

TFont FixedFont()
{
    // The first fixed-pitch family the screen has, in this order of preference.
    static const char* const names[] = {"courier new", "courier", "fixedsys", "terminal"};
    for (const char* name : names) {
        TFont f(name, 12);
        // The font found is asked for its pitch, since the name alone does not prove it; if none
        // qualifies, the first name is used anyway.
        if (f.FixedPitch()) return f;
    }
    return TFont(names[0], 12);
}

uint32_t TextColor() { return Look().TextColor; }
uint32_t BackgroundColor() { return Look().BackgroundColor; }

int ScreenClass() { return ScreenClassOf(ScreenWidth()); }
int GapWidth()
{
    if (WindowProfile().GapByScreenClass) return GapWidthByScreenClass(ScreenWidth());
    return GapWidthFor(Look().GapWidthSetting, ScreenWidth());
}
int CharWidths(int n) { return CharCellsWide(n, StandardFont().AverageCharWidth()); }
int CharHeights(int n) { return CharCellsHigh(n, StandardFont().Height()); }

int TextWidth(const std::string& text)
{
    if (measureCanvas && !WindowProfile().TextWidthByCells) return measureCanvas->TextWidth(text);
    return Utf8Length(text) * CharWidths(1);  // characters, not UTF-8 bytes
}

void SetMeasureCanvas(TCanvas* canvas) { measureCanvas = canvas; }

// Bottom 10, height 20 and gap 3 give 33, the bottom of the next control up.
int TopPlusGap(const TControl& c) { return c.Bottom() + c.Height() + GapWidth(); }
int RightPlusGap(const TControl& c) { return c.Left() + c.Width() + GapWidth(); }
void AlignTop(TControl& c) { c.SetBottom(ParentClientHeight(c) - GapWidth() - c.Height()); }
void AlignRight(TControl& c) { c.SetLeft(ParentClientWidth(c) - GapWidth() - c.Width()); }
// With a parent 200 wide, gap 5 and left 10, the width becomes 185; a control starting too far
// right gets 0, not a negative width.
void FitWidth(TControl& c) { c.SetWidth(std::max(0, ParentClientWidth(c) - GapWidth() - c.Left())); }

void CenterOnScreen(TForm& form) { form.CenterOnScreen(); }

void SetupFormWindow(TForm& form)
{
    form.SetFont(StandardFont());
    // A window maximised to fit the screen stays so when its caption changes.
    if (Look().Minimize) form.SetWindowState(TWindowState::Minimized);
    else if (form.WindowState() == TWindowState::Minimized) form.SetWindowState(TWindowState::Normal);
    // Any edge past the screen counts: at left 700 and width 200 on an 800 screen the right edge
    // is 900, so the form is centred. One that fits exactly stays put.
    const bool outside = form.Left() < 0 || form.Bottom() < 0 || form.Left() + form.Width() > ScreenWidth() ||
                         form.Bottom() + form.Height() > ScreenHeight();
    if (outside) CenterOnScreen(form);
}
