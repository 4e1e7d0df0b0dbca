// Drawing in the y-up frame: a custom control's Redraw, checked on the saved image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

namespace {

// Checks drawing, colours, text measuring, images and mouse positions in a frame whose y = 0 is
// the bottom row. What a control draws is proved by a round trip: it paints itself, SaveImage
// writes a PNG, TBitmap loads it and single pixels are compared; bitmaps painted in memory skip
// the file. Mouse tests send presses through testhelp and compare logs. TSwatch is the painter for
// the first test, and its rectangles and colours are tied to that test's probe table, so change
// both together.
class TSwatch : public TControl {
public:
    using TControl::TControl;
    TRect painted;
    void Redraw(TCanvas& c, const TRect& rect) override
    {
        painted = rect;
        c.SetBrushColor(clWhite);
        c.FillRect(ClientRect());
        c.SetBrushColor(clRed);
        // Rectangles are given as left, bottom, right, top and leave out their right and top
        // edges, so this covers pixels 0 to 9 both ways: (9, 9) is red and (5, 10) is not.
        c.FillRect({0, 0, 10, 10});  // bottom-left corner
        c.SetPenColor(clBlue);
        c.Line(0, 30, 40, 30);  // a row 30 pixels above the bottom
        c.SetPenColor(clGreen);
        c.FrameRect({20, 0, 40, 20});
        c.Font().SetColor(clBlack);
        c.TextOut(45, 0, "Año");  // text cell standing on the bottom edge
        c.SetBrushColor(clYellow);
        // Yellow goes down before the clip is cut; the blue pass over the same rectangle then
        // misses the part cut out, and yellow still shows there.
        c.FillRect({60, 40, 80, 60});
        c.ExcludeClipRect({65, 45, 75, 55});
        c.SetBrushColor(clBlue);
        c.FillRect({60, 40, 80, 60});  // the excluded middle keeps yellow
    }
};

}  // namespace

TEST(TCanvas, RedrawDrawsInTheYUpFrame)
{
    TempDataFolder dir;
    auto form = CreateUnique<TForm>(nullptr);
    form->SetBounds(0, 0, 100, 80);
    auto* s = Create<TSwatch>(form.get());
    s->SetParent(form.get());
    s->SetBounds(0, 0, 100, 80);
    form->Show();
    const std::string path = dir.File("swatch.png").string();
    ASSERT_TRUE(s->SaveImage(path));
    TBitmap img;
    ASSERT_TRUE(img.LoadFromFile(path));
    struct Probe {
        const char* what;
        int x, y;
        TColor color;
    };
    // Several points sit right at the edges of what was drawn, so an error of one pixel or a
    // flipped y shows: with y running down, (0, 0) would be the white top-left corner.
    const Probe probes[] = {
        {"fill at the bottom-left", 0, 0, clRed},
        {"fill's last pixel", 9, 9, clRed},
        {"just above the fill", 5, 10, clWhite},
        {"top-left corner stays white", 0, 79, clWhite},
        {"line row", 10, 30, clBlue},
        {"line end is left out", 40, 30, clWhite},
        {"frame bottom edge", 25, 0, clGreen},
        {"frame top edge", 25, 19, clGreen},
        {"inside the frame", 25, 10, clWhite},
        {"excluded from the clip", 70, 50, clYellow},
        {"outside the exclusion", 62, 42, clBlue},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(img.Pixel(p.x, p.y), p.color);
    }
    bool inked = false;  // the text sits in the lowest rows, right of x = 45
    // Any pixel that is not white counts, so the check does not hang on the font's exact shapes or
    // smoothing.
    for (int x = 45; x < 60; ++x)
        for (int y = 0; y < 14; ++y) inked = inked || img.Pixel(x, y) != clWhite;
    EXPECT_TRUE(inked);
}

TEST(TCanvas, BitmapCanvasUsesTheSameFrame)
{
    TBitmap bmp(20, 10, clWhite);
    bmp.Paint([](TCanvas& c) {
        c.SetPenColor(clRed);
        c.Pixel(1, 0, clRed);
        c.SetBrushColor(clBlue);
        // Covers x 10 to 19 and y 5 to 9, so (15, 9) is in its top row and (15, 0) lies below it.
        c.FillRect({10, 5, 20, 10});  // top-right quarter
    });
    EXPECT_EQ(bmp.Pixel(1, 0), clRed);
    EXPECT_EQ(bmp.Pixel(15, 9), clBlue);
    EXPECT_EQ(bmp.Pixel(15, 0), clWhite);
}

TEST(TCanvas, MeasuresTextWithTheControlsFont)
{
    auto form = CreateUnique<TForm>(nullptr);
    TCanvas& c = form->Canvas();
    // CanDraw is false here, but measuring text still has to work.
    EXPECT_FALSE(c.CanDraw());
    const int w1 = c.TextWidth("MMMM");
    // The width is taken again through Canvas() after this change, which shows that measuring
    // follows the font the control has now.
    form->Font().SetSize(16);
    EXPECT_GT(form->Canvas().TextWidth("MMMM"), w1);
    EXPECT_EQ(form->Canvas().TextWidth(""), 0);
}

TEST(Colors, SystemColoursResolveAndPlainColoursPassThrough)
{
    // A plain value comes back as it is; a system colour has to be turned into a concrete RGB
    // before it can be compared with a pixel.
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456u);
    EXPECT_EQ(ColorToRGB(clWindowText), 0x000000u);
    EXPECT_EQ(ColorToRGB(clEntryField), 0xE0E0E0u);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
}

TEST(Colors, ControlsShowTheirOwnOrTheirParentsColour)
{
    TempDataFolder dir;
    auto form = CreateUnique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    auto* panel = Create<TPanel>(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 100, 100);
    panel->SetBevelWidth(0);
    panel->SetColor(clEntryField);  // a system colour
    auto* inner = Create<TPanel>(form.get());
    inner->SetParent(panel);
    inner->SetBounds(10, 10, 30, 30);
    inner->SetBevelWidth(0);
    inner->SetParentColor(true);
    auto* edit = Create<TEdit>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(110, 10, 80, 24);
    edit->SetColor(0xFFFFC0);  // a required field
    form->Show();
    const std::string path = dir.File("colores.png").string();
    ASSERT_TRUE(form->SaveImage(path));
    TBitmap img;
    ASSERT_TRUE(img.LoadFromFile(path));
    // The samples keep clear of borders: (5, 50) is in the outer panel, left of the inner one that
    // starts at x = 10, and (150, 22) is the middle of the empty edit.
    EXPECT_EQ(img.Pixel(5, 50), 0xE0E0E0u);
    EXPECT_EQ(img.Pixel(25, 25), 0xE0E0E0u);  // the inner panel takes its parent's colour
    EXPECT_EQ(img.Pixel(150, 22), 0xFFFFC0u);
    // Color() hands back the inherited system colour, not the RGB it resolves to.
    EXPECT_EQ(inner->Color(), clEntryField);
}

TEST(TCanvas, AnXorLineDrawnTwiceLeavesNoTrace)
{
    TBitmap bmp(20, 20, clWhite);
    // XOR with the same value twice gives back the first pixel, provided both passes use the same
    // end points. The two Paint calls are separate, so what lasts between them is in the bitmap
    // itself.
    bmp.Paint([](TCanvas& c) { c.XorLine(5, 0, 5, 19); });
    EXPECT_NE(bmp.Pixel(5, 10), clWhite);
    bmp.Paint([](TCanvas& c) { c.XorLine(5, 0, 5, 19); });
    EXPECT_EQ(bmp.Pixel(5, 10), clWhite);
}

TEST(TCanvas, MouseEventsArriveInTheYUpFrame)
{
    struct TTarget : TControl {
        using TControl::TControl;
        std::vector<std::string> log;
        void MouseDown(TMouseButton b, int, int x, int y) override
        {
            log.push_back("down " + std::to_string(static_cast<int>(b)) + " " + std::to_string(x) + "," + std::to_string(y));
        }
        void MouseDblClick(TMouseButton, int, int x, int y) override
        {
            log.push_back("dbl " + std::to_string(x) + "," + std::to_string(y));
        }
    };
    auto form = CreateUnique<TForm>(nullptr);
    auto* t = Create<TTarget>(form.get());
    t->SetParent(form.get());
    t->SetBounds(0, 0, 100, 50);
    int clickX = -1, clickY = -1, clickButton = -1;
    // A later click overwrites an earlier one, so the checks below see the double click at (10,
    // 20). The handler runs although TTarget's MouseDown does not call its base.
    t->OnMouseClick = [&](TObject*, int x, int y, int b) { clickX = x, clickY = y, clickButton = b; };
    form->Show();
    testhelp::ClickAt(*t, 3, 0);                        // the bottom row
    // In a control 50 pixels high the top row is y = 49; the right button is logged as 1, the left
    // as 0.
    testhelp::ClickAt(*t, 7, 49, TMouseButton::Right);  // the top row
    testhelp::DoubleClickAt(*t, 10, 20);
    // Pins a fault: QWidget's double-click handler passed the double click on to the press slot,
    // so it arrived twice (and never as a press).
    EXPECT_EQ(t->log, (std::vector<std::string>{"down 0 3,0", "down 1 7,49", "down 0 10,20", "dbl 10,20"}));
    EXPECT_EQ(clickX, 10);
    EXPECT_EQ(clickY, 20);
    EXPECT_EQ(clickButton, 0);
}

TEST(TScreen, ListsFontsWithTheirPitch)
{
    // Stays false both when the font is not listed and when it is listed with the wrong pitch, so
    // one check covers both.
    bool mono = false;
    for (const auto& f : Screen->Fonts())
        if (f.Name == "DejaVu Sans Mono") mono = f.FixedPitch;
    EXPECT_TRUE(mono);
    EXPECT_TRUE(TFont("Courier New", 12).FixedPitch());
    EXPECT_FALSE(TFont("MS Sans Serif", 8).FixedPitch());
    EXPECT_EQ(Screen->Width(), 800);
    EXPECT_EQ(Screen->Height(), 600);
}

TEST(TCanvas, AnXorLineDrawnOutsidePaintingStaysUntilDrawnAgain)
{
    struct TWhite : TControl {
        using TControl::TControl;
        void Redraw(TCanvas& c, const TRect&) override
        {
            // Redraw covers the whole control in white, so a line drawn from outside it has to be
            // kept and put on top to survive a repaint.
            c.SetBrushColor(clWhite);
            c.FillRect(ClientRect());
        }
    };
    TempDataFolder dir;
    auto form = CreateUnique<TForm>(nullptr);
    auto* w = Create<TWhite>(form.get());
    w->SetParent(form.get());
    w->SetBounds(0, 0, 40, 40);
    form->Show();
    const std::string path = dir.File("xor.png").string();
    // Saves and reloads the control's picture and reads one point on the line, so the line is
    // judged by what the image shows.
    auto pixel = [&] {
        w->SaveImage(path);
        TBitmap img;
        img.LoadFromFile(path);
        return img.Pixel(10, 20);
    };
    w->Canvas().XorLine(10, 0, 10, 39);  // the sizing line appears
    EXPECT_NE(pixel(), clWhite);
    w->Canvas().XorLine(10, 0, 10, 39);  // and is erased
    EXPECT_EQ(pixel(), clWhite);
}

TEST(TBitmap, LoadsAnXpmCompiledIntoTheProgram)
{
    // The header gives 3 wide, 2 high, 2 colours and 1 character per pixel. Rows run from the top,
    // so the # opening the first row is (0, 1) and the # closing the second is (2, 0).
    const char* const xpm[] = {"3 2 2 1", ". c #FFFFFF", "# c #FF0000", "#..", "..#"};
    TBitmap bmp;
    ASSERT_TRUE(bmp.LoadFromXpm(xpm));
    EXPECT_EQ(bmp.Width(), 3);
    EXPECT_EQ(bmp.Height(), 2);
    EXPECT_EQ(bmp.Pixel(0, 1), 0xFF0000u);  // the first line is the top
    EXPECT_EQ(bmp.Pixel(2, 0), 0xFF0000u);
    EXPECT_EQ(bmp.Pixel(1, 0), 0xFFFFFFu);
    const char* const broken[] = {"not an image"};
    TBitmap other;
    // A failed load returns false and leaves the bitmap empty, for bad text and for a null pointer
    // alike.
    EXPECT_FALSE(other.LoadFromXpm(broken));
    EXPECT_FALSE(other.LoadFromXpm(nullptr));
    EXPECT_TRUE(other.Empty());
}

TEST(TControl, AClickOnAChildReachesTheChildOnly)
{
    auto form = CreateUnique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 300);
    auto* panel = Create<TPanel>(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 200, 200);
    auto* child = Create<TControl>(form.get());
    child->SetParent(panel);
    child->SetBounds(10, 10, 50, 50);
    std::vector<std::string> panelLog, childLog;
    // Logs the button, so that the right press at the end can be told from a left press that
    // leaked through from the child.
    panel->OnMouseDown = [&](TObject*, TMouseButton b, int, int, int) {
        panelLog.push_back("down " + std::to_string(static_cast<int>(b)));
    };
    panel->OnClick = [&](TObject*) { panelLog.push_back("click"); };
    panel->OnDblClick = [&](TObject*) { panelLog.push_back("dbl"); };
    child->OnClick = [&](TObject*) { childLog.push_back("click"); };
    child->OnDblClick = [&](TObject*) { childLog.push_back("dbl"); };
    form->Show();
    testhelp::ClickAt(*child, 5, 5);
    testhelp::DoubleClickAt(*child, 5, 5);
    // Pins a fault: the events a plain control left unaccepted went on to its parents.
    EXPECT_TRUE(panelLog.empty());
    // The single click gives the first entry; the double click gives a click and then dbl.
    EXPECT_EQ(childLog, (std::vector<std::string>{"click", "click", "dbl"}));
    testhelp::ClickAt(*child, 5, 5, TMouseButton::Right);  // no menu of its own: the parent's turn
    EXPECT_EQ(panelLog, (std::vector<std::string>{"down 1"}));
}
