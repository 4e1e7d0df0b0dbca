/*
 * Drives an exit panel on a small visible form: its layout, its caption and what a click on its
 * inner button does. The fixture shows the form before each test, so closing can be told by the
 * form no longer being visible.
 */
#include "frontoffice/foundation/windows/exitpanel.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

namespace {

struct ExitPanelTest : ::testing::Test {
    void SetUp() override
    {
        form = CreateUnique<TForm>(nullptr);
        form->SetClientWidth(300);
        form->SetClientHeight(100);
        panel = Create<TExitPanel>(form.get());
        panel->SetParent(form.get());
        panel->SetLeft(GapWidth());
        panel->SetBottom(GapWidth());
        form->Show();
        testhelp::ProcessEvents();
    }

    std::unique_ptr<TForm> form;
    TExitPanel* panel = nullptr;
};

}  // namespace

TEST_F(ExitPanelTest, TheButtonFillsThePanelInsideOneGap)
{
    const int gap = GapWidth();
    EXPECT_EQ(panel->Caption(), "Salir");
    EXPECT_EQ(panel->Button()->Caption(), "Salir");
    // The panel already starts one gap from the left; FitWidth stretches it to one gap from the
    // right, hence 300 less two gaps.
    FitWidth(*panel);
    EXPECT_EQ(panel->Width(), 300 - 2 * gap);
    EXPECT_EQ(panel->Button()->Left(), gap);
    EXPECT_EQ(panel->Button()->Bottom(), gap);
    EXPECT_EQ(panel->Button()->Width(), panel->Width() - 2 * gap);
    EXPECT_EQ(panel->Height(), panel->Button()->Height() + 2 * gap);
    panel->SetCaption("Terminar");
    EXPECT_EQ(panel->Button()->Caption(), "Terminar");
}

TEST_F(ExitPanelTest, AClickClosesTheFormUnlessInactive)
{
    int clicks = 0;
    TObject* sender = nullptr;
    // The handler only counts and notes the sender, so the form that disappears after the second
    // click is closed by the panel itself. The sender is the panel, not the button inside it.
    panel->XOnClick = [&](TObject* s) {
        ++clicks;
        sender = s;
    };
    panel->SetInactive(true);
    testhelp::Click(*panel->Button());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(form->Visible());

    panel->SetInactive(false);
    testhelp::Click(*panel->Button());
    testhelp::ProcessEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, panel);
    EXPECT_FALSE(form->Visible());
}
