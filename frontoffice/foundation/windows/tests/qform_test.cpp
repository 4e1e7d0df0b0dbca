/*
 * Checks layout, modal use and closing of forms through real windows driven by simulated keys and
 * clicks. Vertical positions count upwards from the bottom edge, so SetBounds takes left, bottom,
 * width and height. A small client form supplies rows and an exit bar to several tests; its Resize
 * places each row from the one below and then fits the form around the last. Modal tests act from
 * Application->OnModalForm, because ShowModal does not return until the form is left.
 */
#include "frontoffice/foundation/windows/qform.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

// A small client form built the way the screens build theirs: rows stacked upwards from the
// exit bar, each label with its edit one gap to its right.
class TFichaForm : public TQForm {
public:
    using TQForm::TQForm;

    void SetupComponent() override
    {
        TQForm::SetupComponent();
        SetCaption("Ficha de cliente");
        bar = Create<TExitBar>(this);
        bar->SetParent(this);
        numeroLabel = MakeLabel("Número");
        numero = Create<TNEdit>(this);
        numero->SetParent(this);
        numero->SetEType('L');
        numero->SetEMask("ZZZZZ9");
        nombreLabel = MakeLabel("Nombre y apellidos");
        nombre = Create<TQEdit>(this);
        nombre->SetParent(this);
        nombre->SetMaxLength(30);
        Resize();
    }

    // Each position is read from a control already placed, so the rows are set from the bar
    // upwards and a label before its edit. With a gap of 3 and a bar 24 high, the first row would
    // start at 3 + 24 + 3 = 30.
    void Resize() override
    {
        TQForm::Resize();
        // nombre is created last, so once it is set the other controls exist too, and a Resize
        // arriving earlier stops here. layingOut_ turns away a nested call, since fitting the form
        // changes its size and can bring Resize back in.
        if (!nombre || layingOut_) return;
        layingOut_ = true;
        const int gap = GapWidth();
        // Both labels take the wider caption's width, which lines the two edits up on the same
        // left edge.
        const int labelWidth = std::max(TextWidth(numeroLabel->Caption()), TextWidth(nombreLabel->Caption()));
        const int rowHeight = CharHeights(1);
        numeroLabel->SetBounds(gap, TopPlusGap(*bar), labelWidth, rowHeight);
        numero->SetBounds(RightPlusGap(*numeroLabel), numeroLabel->Bottom(), CharWidths(8), rowHeight);
        nombreLabel->SetBounds(gap, TopPlusGap(*numero), labelWidth, rowHeight);
        nombre->SetBounds(RightPlusGap(*nombreLabel), nombreLabel->Bottom(), CharWidths(nombreChars), rowHeight);
        // Has to follow the placing of nombre, because the form's client size is derived from that
        // edit's right and top edges plus one gap.
        FitWidth(*nombre);
        FitHeight(*nombre);
        layingOut_ = false;
        // The bar spans the form's width less a gap at each side, so it is measured again once the
        // fitting has settled that width.
        bar->Resize();
    }

    // Width of the name edit in character cells, one more than the 30 characters it accepts.
    int nombreChars = 31;
    TExitBar* bar = nullptr;
    TLabel* numeroLabel = nullptr;
    TNEdit* numero = nullptr;
    TLabel* nombreLabel = nullptr;
    TQEdit* nombre = nullptr;

private:
    TLabel* MakeLabel(const std::string& caption)
    {
        auto* l = Create<TLabel>(this);
        l->SetParent(this);
        l->SetCaption(caption);
        return l;
    }
    bool layingOut_ = false;
};

class QFormTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Application outlives the test while handlers may capture its locals by reference, so one
        // left behind would refer to variables that are gone.
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
    }
};

}  // namespace

TEST_F(QFormTest, RowsStackUpwardsFromTheExitBarOnTheCharacterCellGrid)
{
    auto form = CreateUnique<TFichaForm>(nullptr);
    form->Show();
    testhelp::ProcessEvents();
    const int gap = GapWidth();
    EXPECT_EQ(gap, 3);  // the test screen is 800 pixels wide

    EXPECT_EQ(form->bar->Left(), gap);
    EXPECT_EQ(form->bar->Bottom(), gap);
    EXPECT_EQ(form->bar->Width(), form->ClientWidth() - 2 * gap);
    EXPECT_EQ(form->numeroLabel->Bottom(), form->bar->Bottom() + form->bar->Height() + gap);
    EXPECT_EQ(form->numero->Left(), form->numeroLabel->Left() + form->numeroLabel->Width() + gap);
    EXPECT_EQ(form->numero->Width(), 8 * (StandardFont().AverageCharWidth() + 2));
    EXPECT_EQ(form->nombre->Bottom(), form->numero->Bottom() + CharHeights(1) + gap);
    EXPECT_EQ(form->ClientWidth(), form->nombre->Left() + form->nombre->Width() + gap);
    EXPECT_EQ(form->ClientHeight(), form->nombre->Top() + gap);
    // Measured from the top, the top row sits one gap below the form's top edge.
    EXPECT_EQ(form->nombre->TopDistance(), gap);
    // The exit bar's buttons sit at its right edge.
    const TControl* salir = form->bar->ExitButton();
    EXPECT_EQ(salir->Left() + salir->Width(), form->bar->Width());

    const TempDataFolder dir;
    ASSERT_TRUE(form->SaveImage(dir.File("ficha.png").string()));
    // With the variable set, another copy goes to the folder it names; the result is not checked,
    // so a wrong folder does not fail the test.
    if (const char* keep = std::getenv("PRAVELDOMO_KEEP_IMAGES")) form->SaveImage(std::string(keep) + "/ficha.png");
}

TEST_F(QFormTest, WhenAFormGrowsTheNewSpaceLiesAtTheTop)
{
    auto form = CreateUnique<TQForm>(nullptr);
    auto* edit = Create<TQEdit>(form.get());
    edit->SetParent(form.get());
    form->SetClientHeight(100);
    edit->SetBounds(GapWidth(), 30, CharWidths(10), CharHeights(1));
    form->Show();
    const int fromTop = edit->TopDistance();
    // For a row h pixels high the distance from the top is 70 - h at a client height of 100 and
    // 110 - h at 140, while Bottom() stays 30.
    EXPECT_EQ(fromTop, 100 - 30 - CharHeights(1));
    form->SetClientHeight(140);
    EXPECT_EQ(edit->Bottom(), 30);
    EXPECT_EQ(edit->TopDistance(), fromTop + 40);
}

TEST_F(QFormTest, AShownFormStaysWhereItIsUnlessItGrowsPastTheScreensEdge)
{
    const testhelp::TScreenSize screen(1280, 1024);
    auto form = CreateUnique<TQForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    form->Center();
    form->Show();
    testhelp::ProcessEvents();
    // The right edge is at 800 + 400 = 1200 and the top at 700 + 300 = 1000, both inside 1280 by
    // 1024, so Center leaves a visible form alone.
    form->SetBounds(800, 700, 400, 300);  // moved by the user near the top right corner
    form->Center();
    EXPECT_EQ(form->Left(), 800);
    EXPECT_EQ(form->Bottom(), 700);
    // Now 800 + 600 = 1400 and 700 + 400 = 1100 pass the screen's edges, so Center moves the form
    // back until its edges meet those of the work area.
    form->SetBounds(800, 700, 600, 400);  // grown past the right and top edges
    form->Center();
    const TRect area = Screen->WorkArea();
    EXPECT_EQ(form->Left() + form->Width(), area.Right);
    EXPECT_EQ(form->Top(), area.Top);
}

TEST_F(QFormTest, AModalFormIsTypedIntoAndAcceptedThroughItsExitBar)
{
    auto form = CreateUnique<TFichaForm>(nullptr);
    form->bar->SetEditing(true);
    form->bar->OnAccept = [&](TObject*) { form->SetModalResult(mrOk); };
    // Runs while ShowModal is waiting, which is the one chance to type and click. The reference
    // cast throws std::bad_cast if a different form turns up.
    Application->OnModalForm = [](TForm& f) {
        auto& ficha = dynamic_cast<TFichaForm&>(f);
        testhelp::TypeText(*ficha.numero, "1234");
        testhelp::TypeText(*ficha.nombre, "Íñigo Peña");
        testhelp::Click(*ficha.bar->AcceptButton());
    };
    ASSERT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(form->numero->GetELongInt(), 1234);
    EXPECT_EQ(form->nombre->Text(), "Íñigo Peña");
}

TEST_F(QFormTest, ConfirmAsksItsQuestionAboveTheFixedTextAndIsTrueForSi)
{
    std::vector<std::string> captions;
    // Captions are gathered before the click, since the click ends the dialog. The button is
    // looked up as "Si" although its caption reads "~Sí".
    Application->OnModalForm = [&](TForm& f) {
        for (int i = 0; i < f.ControlCount(); ++i) captions.push_back(f.Controls(i)->Caption());
        EXPECT_EQ(f.Caption(), "Pedir conformidad");
        if (const char* keep = std::getenv("PRAVELDOMO_KEEP_IMAGES")) f.SaveImage(std::string(keep) + "/confirm.png");
        testhelp::Click(*testhelp::Find(f, "Si"));
    };
    TQForm host(nullptr);
    EXPECT_TRUE(host.Confirm("Borrar la ficha"));
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Borrar la ficha"), captions.end());
    EXPECT_NE(std::find(captions.begin(), captions.end(), "¿Está seguro?"), captions.end());
    EXPECT_NE(std::find(captions.begin(), captions.end(), "~Sí"), captions.end());  // accented, as the question

    Application->OnModalForm = [](TForm& f) { testhelp::Click(*testhelp::Find(f, "No")); };
    EXPECT_FALSE(host.Confirm(""));
}

// Each obstacle is tried alone: the bar is enabled again before the exit is made inactive. Only
// the last click gets through, so a single exit is counted.
TEST_F(QFormTest, ADisabledOrInactiveExitBarKeepsTheFormFromBeingLeft)
{
    auto form = CreateUnique<TFichaForm>(nullptr);
    int exits = 0;
    form->bar->OnExitClick = [&](TObject*) { ++exits; };
    Application->OnModalForm = [&](TForm&) {
        form->bar->SetEnabled(false);
        form->Close();
        EXPECT_TRUE(form->Modal());  // refused
        form->bar->SetEnabled(true);
        form->bar->SetExitInactive(true);
        form->bar->ExitButton()->Click();
        EXPECT_TRUE(form->Modal());
        EXPECT_EQ(exits, 0);
        form->bar->SetExitInactive(false);
        form->bar->ExitButton()->Click();
    };
    form->ShowModal();
    EXPECT_FALSE(form->Modal());
    EXPECT_EQ(exits, 1);
}

// A form whose rows are wider than the screen: the window takes what the screen has, the rows
// scroll, and the exit bar stays across the bottom of the window with "Salir" in sight.
TEST_F(QFormTest, OnASmallScreenTheRowsScrollWhileTheExitBarStaysInSight)
{
    struct Case {
        int screenWidth, screenHeight;
        bool scrolls;
    };
    // The row of 120 character cells fits across 1280 pixels but not across 1024, so the same form
    // is tried on both sides of the limit.
    for (const Case& c : {Case{1280, 1024, false}, Case{1024, 768, true}}) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        const testhelp::TScreenSize screen(c.screenWidth, c.screenHeight);
        auto form = CreateUnique<TFichaForm>(nullptr);
        form->nombreChars = 120;  // about 1100 pixels
        // nombreChars is a plain field, so its new value has no effect until the rows are laid out
        // again.
        form->Resize();
        form->Show();
        testhelp::ProcessEvents();
        EXPECT_EQ(form->Scrolls(), c.scrolls);
        EXPECT_EQ(form->ClientWidth(), RightPlusGap(*form->nombre));  // laid out whole
        const TRect area = Screen->WorkArea();
        EXPECT_GE(form->Left(), area.Left);
        EXPECT_LE(form->Left() + form->ViewWidth(), area.Right);
        const int gap = GapWidth();
        // ClientWidth covers the whole laid-out row, ViewWidth the part shown. The bar follows the
        // smaller, otherwise its right end with the exit button would lie outside the window when
        // the rows scroll.
        EXPECT_EQ(form->bar->Width(), std::min(form->ViewWidth(), form->ClientWidth()) - 2 * gap);
        const testhelp::Placement bar = testhelp::WidgetPlacement(*form->bar);
        EXPECT_EQ(bar.X, gap);
        // Widget placement counts Y downwards from the top, unlike Bottom(), so the bar's lower
        // edge is Y + Height.
        EXPECT_EQ(bar.Y + bar.Height, form->ViewHeight() - gap);
        // The far end of the row is typed into as anywhere else; "Salir" closes the window.
        testhelp::TypeText(*form->nombre, "Íñigo Peña");
        EXPECT_EQ(form->nombre->Text(), "Íñigo Peña");
        testhelp::Click(*form->bar->ExitButton());
        EXPECT_FALSE(form->Visible());
    }
}

// Escape leaves a window as its close box does, unless a control takes it (a date edit swallows
// it) or the window cannot be left now.
TEST_F(QFormTest, EscapeClosesTheWindowAsItsCloseBoxDoes)
{
    enum class Where { Edit, DateEdit, InactiveExit };
    struct Case {
        const char* name;
        Where where;
        bool closes;
    };
    const Case cases[] = {
        {"in an edit", Where::Edit, true},
        {"in a date edit", Where::DateEdit, false},
        {"while the exit is inactive", Where::InactiveExit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = CreateUnique<TFichaForm>(nullptr);
        auto* fecha = Create<TDEdit>(form.get());
        fecha->SetParent(form.get());
        fecha->SetBounds(GapWidth(), TopPlusGap(*form->nombre), CharWidths(11), CharHeights(1));
        form->FitHeight(*fecha);
        form->bar->SetExitInactive(c.where == Where::InactiveExit);
        form->Show();
        testhelp::ProcessEvents();
        // The cast gives both arms one common type, TControl&. The inactive case sends its key to
        // nombre just as the plain edit case does, leaving the exit's state as the sole
        // difference.
        testhelp::PressKey(c.where == Where::DateEdit ? static_cast<TControl&>(*fecha) : *form->nombre, vk::Escape);
        EXPECT_EQ(form->Visible(), !c.closes);
    }
}
