/*
 * Checks the geometry of an opened window. Two checks compare bounds and fail the running test
 * directly; the fuller one collects its findings as text. LayoutFaults first measures a top-level
 * form against the screen's work area, then hands over to Walk, which goes down the control tree
 * and appends to one shared list, and ExpectLaidOut turns each entry of that list into a test
 * failure. Vertical positions grow upwards from the bottom, so a control's Top is its larger
 * coordinate. The text measurements rest on each control's own canvas.
 */
#include "frontoffice/testkit/windowchecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tcontrol.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/ttabset.h"

void ExpectWorkWindowOnScreen(const TForm& form)
{
    const TRect area = Screen->WorkArea();
    // Both dimensions must fit before the fixed minimum applies. An 800 x 600 screen holds
    // neither, so there the window has to be maximised instead.
    if (area.Width() >= TQForm::kWorkWidth && area.Height() >= TQForm::kWorkHeight) {
        EXPECT_GE(form.Width(), TQForm::kWorkWidth);
        EXPECT_GE(form.Height(), TQForm::kWorkHeight);
    } else {
        EXPECT_EQ(form.WindowState(), TWindowState::Maximized);
    }
    // Attached to all four edge checks below, because a failed comparison prints just its own two
    // numbers and not the rest of the window's placement.
    const std::string bounds = "left " + std::to_string(form.Left()) + ", bottom " + std::to_string(form.Bottom()) + ", " +
                               std::to_string(form.ViewWidth()) + " x " + std::to_string(form.ViewHeight());
    // The view size is used, not the client size, since a larger client area scrolls inside the
    // window. The upper edge is Bottom plus height and is held against area.Top.
    EXPECT_GE(form.Left(), area.Left) << bounds;
    EXPECT_GE(form.Bottom(), area.Bottom) << bounds;
    EXPECT_LE(form.Left() + form.ViewWidth(), area.Right) << bounds;
    EXPECT_LE(form.Bottom() + form.ViewHeight(), area.Top) << bounds;
}

// Looks one level deep and doesn't descend. A child that ends exactly on the parent's edge passes;
// one unit further fails with the child's name.
void ExpectInsideParents(const TControl& root)
{
    for (int i = 0; i < root.ControlCount(); ++i) {
        const TControl& c = *root.Controls(i);
        if (!c.Visible()) continue;
        EXPECT_GE(c.Left(), 0) << c.Name();
        EXPECT_GE(c.Bottom(), 0) << c.Name();
        EXPECT_LE(c.Left() + c.Width(), root.ClientWidth()) << c.Name();
        EXPECT_LE(c.Top(), root.ClientHeight()) << c.Name();
    }
}

namespace {

// Captions are measured and quoted without their '~' characters, which would otherwise add to the
// width asked of the control.
std::string Plain(std::string caption)
{
    caption.erase(std::remove(caption.begin(), caption.end(), '~'), caption.end());
    return caption;
}

// An unnamed control is told by its run-time class, as typeid spells it, plus its caption.
// Captions of 40 bytes or more are left out, so a memo's whole text doesn't land in a fault line.
std::string Describe(const TControl& c)
{
    if (!c.Name().empty()) return c.Name();
    std::string text = typeid(c).name();
    const std::string caption = Plain(c.Caption());
    if (!caption.empty() && caption.size() < 40) text += " \"" + caption + "\"";
    return text;
}

// Starts with a blank so that it can follow a name directly, as in " (10,20 80x25)": left, bottom,
// width x height.
std::string Rect(const TControl& c)
{
    return " (" + std::to_string(c.Left()) + "," + std::to_string(c.Bottom()) + " " + std::to_string(c.Width()) + "x" +
           std::to_string(c.Height()) + ")";
}

// A control without area counts as not shown. Walk then skips it together with everything inside
// it.
bool Shown(const TControl& c) { return c.Visible() && c.Width() > 0 && c.Height() > 0; }

// The width a control's caption takes in it, 0 for a control without one to check.
int CaptionNeeds(const TControl& c)
{
    const std::string caption = Plain(c.Caption());
    if (caption.empty()) return 0;
    auto& canvas = const_cast<TControl&>(c).Canvas();  // measuring only
    const int text = canvas.TextWidth(caption);
    // A wrapping label may break its caption over several lines, so its width alone proves nothing
    // and it is not checked.
    if (const auto* label = dynamic_cast<const TLabel*>(&c)) return label->WordWrap() ? 0 : text;
    if (dynamic_cast<const TButton*>(&c)) return text + 4;  // its frame
    // The box is taken to be as wide as the text is high: a caption 60 wide and 15 high needs 75.
    if (dynamic_cast<const TCheckBox*>(&c) || dynamic_cast<const TRadioButton*>(&c))
        return text + canvas.TextHeight(caption);             // and its box
    if (dynamic_cast<const TGroupBox*>(&c)) return text + 8;  // the frame's corners
    return 0;
}

// A read-only memo without word wrap is a viewer: the width its widest line takes, with the frame
// and a vertical scroll bar; 0 for any other control.
int LinesNeed(const TControl& c)
{
    const auto* memo = dynamic_cast<const TMemo*>(&c);
    if (!memo || !memo->ReadOnly() || memo->WordWrap()) return 0;
    auto& canvas = const_cast<TControl&>(c).Canvas();
    const std::string text = c.Caption();
    int widest = 0;
    // The bound is <= so that the text after a final line break, though empty, is still a line.
    // For "ab\r\nc" the starts are 0 and 4; the next one, 7, is past the size of 5 and ends the
    // loop.
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) end = text.size();
        widest = std::max(widest, canvas.TextWidth(text.substr(from, end - from)));
        from = end + 2;
    }
    // Two heights of "M" stand for the frame and the scroll bar: a widest line of 200 with a
    // height of 15 needs 230. A memo without any text needs nothing.
    return widest == 0 ? 0 : widest + 2 * canvas.TextHeight("M");
}

// The top strip a captioned group box draws its caption in; 0 for any other control.
int CaptionStrip(const TControl& c)
{
    if (!dynamic_cast<const TGroupBox*>(&c) || Plain(c.Caption()).empty()) return 0;
    return const_cast<TControl&>(c).Canvas().TextHeight(Plain(c.Caption()));
}

// The page a notebook shows, the only one on the screen (the others are laid out when chosen);
// null for any other control.
const TControl* ChosenPage(const TControl& c)
{
    if (const auto* tabbed = dynamic_cast<const TTabbedNotebook*>(&c)) return tabbed->Page(tabbed->PageIndex());
    if (const auto* stack = dynamic_cast<const TNotebook*>(&c)) return stack->Page(stack->PageIndex());
    return nullptr;
}

// Each shown child is tested against its parent, then its own subtree is walked; the overlaps
// between the children come last. The path grows by one name per level, so a fault deep down can
// be traced from the window.
void Walk(const TControl& parent, const std::string& path, std::vector<std::string>& faults)
{
    const int strip = CaptionStrip(parent);
    const TControl* page = ChosenPage(parent);
    std::vector<const TControl*> shown;
    for (int i = 0; i < parent.ControlCount(); ++i) {
        const TControl& c = *parent.Controls(i);
        // Pages other than the chosen one are dropped with their whole subtree, as they are laid
        // out only when chosen and would give false faults.
        if (!Shown(c) || (page && &c != page)) continue;
        shown.push_back(&c);
        const std::string name = path + "/" + Describe(c);
        // Only the edge test is lifted for a scroll box. Its children are still checked for cut
        // captions and for lying over each other.
        const bool scrolls = dynamic_cast<const TScrollBox*>(&parent) != nullptr;  // its content may be larger
        if (!scrolls &&
            (c.Left() < 0 || c.Bottom() < 0 || c.Left() + c.Width() > parent.ClientWidth() || c.Top() > parent.ClientHeight()))
            faults.push_back(name + Rect(c) + " reaches out of its parent (" + std::to_string(parent.ClientWidth()) + "x" +
                             std::to_string(parent.ClientHeight()) + ")");
        // With a client height of 200 and a strip of 15, a child whose Top is 185 just fits and
        // one at 190 is a fault.
        if (strip > 0 && c.Top() > parent.ClientHeight() - strip)
            faults.push_back(name + Rect(c) + " lies over its group box's caption (" + std::to_string(strip) + " high)");
        // A need of 0 means there is nothing to check. It can't trigger a fault, since Shown has
        // already required a width above 0.
        if (const int needs = CaptionNeeds(c); needs > c.Width())
            faults.push_back(name + Rect(c) + " cuts its caption, which needs " + std::to_string(needs));
        if (const int needs = LinesNeed(c); needs > c.Width())
            faults.push_back(name + Rect(c) + " cuts its lines, whose widest needs " + std::to_string(needs));
        if (const auto* notebook = dynamic_cast<const TTabbedNotebook*>(&c))
            for (int t = 0; t < notebook->PageCount(); ++t) {
                const TRect tab = notebook->TabBounds(t);
                if (tab.Left < 0 || tab.Right > notebook->Width() || tab.Empty())
                    faults.push_back(name + " shows its tab " + std::to_string(t) + " only in part or not at all");
            }
        Walk(c, name, faults);
    }
    // Starting b after a compares each pair once. Only siblings are compared, as bounds are
    // relative to the parent.
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b) {
            const TRect x = shown[a]->BoundsRect(), y = shown[b]->BoundsRect();
            // Shared edges count as apart: controls spanning 0 to 50 and 50 to 100 stand side by
            // side without a fault.
            const bool apart = x.Right <= y.Left || y.Right <= x.Left || x.Top <= y.Bottom || y.Top <= x.Bottom;
            if (!apart)
                faults.push_back(path + "/" + Describe(*shown[a]) + Rect(*shown[a]) + " and " + Describe(*shown[b]) +
                                 Rect(*shown[b]) + " lie over each other");
        }
}

}  // namespace

std::vector<std::string> LayoutFaults(const TControl& window)
{
    std::vector<std::string> faults;
    const std::string name = Describe(window);
    // Only a form without a parent is placed on the screen. Any other control passed in goes
    // straight to Walk, which tests what is inside it.
    if (const auto* form = dynamic_cast<const TForm*>(&window); form && !window.Parent()) {
        // What the window shows; a client area larger than that scrolls inside it.
        const TRect area = Screen->WorkArea();
        const int width = form->ViewWidth(), height = form->ViewHeight();
        const std::string shown = " (" + std::to_string(window.Left()) + "," + std::to_string(window.Bottom()) + " " +
                                  std::to_string(width) + "x" + std::to_string(height) + ")";
        if (window.Left() < area.Left || window.Bottom() < area.Bottom || window.Left() + width > area.Right ||
            window.Bottom() + height > area.Top)
            faults.push_back(name + shown + " is not wholly on the screen's work area (" + std::to_string(area.Left) + "," +
                             std::to_string(area.Bottom) + " " + std::to_string(area.Width()) + "x" +
                             std::to_string(area.Height()) + ")");
        // Its exit bars and buttons in sight where the window really shows them.
        for (int i = 0; i < window.ControlCount(); ++i) {
            TControl& c = *window.Controls(i);
            // Needed besides Walk, which compares with the client area: a button can lie inside a
            // client area larger than the view and still be scrolled out of sight.
            const bool exits = dynamic_cast<const TExitBar*>(&c) || dynamic_cast<const TExitButton*>(&c) ||
                               dynamic_cast<const TAcceptButton*>(&c) || dynamic_cast<const TCancelButton*>(&c);
            if (!Shown(c) || !exits) continue;
            // This placement is counted from the top of the view downwards, unlike Left and
            // Bottom, so it is compared with 0 and the view size alone.
            const testhelp::Placement at = testhelp::WidgetPlacement(c);
            if (at.X < 0 || at.Y < 0 || at.X + at.Width > width || at.Y + at.Height > height)
                faults.push_back(name + "/" + Describe(c) + " is out of sight (" + std::to_string(at.X) + "," +
                                 std::to_string(at.Y) + " " + std::to_string(at.Width) + "x" + std::to_string(at.Height) +
                                 " from the top of the window's " + std::to_string(width) + "x" + std::to_string(height) + ")");
        }
    }
    Walk(window, name, faults);
    return faults;
}

void ExpectLaidOut(const TControl& window)
{
    // ADD_FAILURE doesn't stop the test, so one run reports all the faults found.
    for (const std::string& fault : LayoutFaults(window)) ADD_FAILURE() << fault;
}
