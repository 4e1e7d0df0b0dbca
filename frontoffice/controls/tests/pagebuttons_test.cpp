/*
 * Checks the four page-button arrows twice over, as bitmaps looked up by index and as glyphs on
 * the buttons of a print bar. The loaded bitmaps are shared state outside the fixture, so teardown
 * frees them and no test inherits another's arrows. Each test loads first and builds the bar
 * afterwards, because a button shows either its arrow or a text depending on what was loaded. Load
 * failures come back as a count and also as message boxes, which the fixture reads from the
 * application's log.
 */
#include "frontoffice/controls/pagebuttons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/controls/printbar.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tform.h"

namespace {

class PageButtonsTest : public FrontOfficeTest {
protected:
    void TearDown() override
    {
        FreePageButtonBitmaps();
        FrontOfficeTest::TearDown();
    }
    // The texts of the message boxes shown since the test began.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        // The log belongs to the application and can already hold messages, so reading starts at
        // the length noted when the fixture was built.
        for (size_t i = logged_; i < Application->MessageLog.size(); ++i) texts.push_back(Application->MessageLog[i].Text);
        return texts;
    }
    // A print bar on a form, with its four page buttons.
    std::vector<TSpeedButton*> Buttons()
    {
        form_ = CreateUnique<TForm>(nullptr);
        auto* bar = Create<TPrintBar>(form_.get());
        bar->SetParent(form_.get());
        std::vector<TSpeedButton*> buttons;
        // A component of another class turns into null here, so callers check the pointer before
        // they use it.
        for (const char* name : kPageButtonBitmaps) buttons.push_back(dynamic_cast<TSpeedButton*>(bar->FindComponent(name)));
        return buttons;
    }
    size_t logged_ = Application->MessageLog.size();
    std::unique_ptr<TForm> form_;
};

TEST_F(PageButtonsTest, TheProgramsArrowsLoadByNameAndShowOnTheButtons)
{
    EXPECT_EQ(LoadPageButtonBitmaps(), 0);
    EXPECT_TRUE(Shown().empty());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kPageButtonBitmaps[static_cast<size_t>(i)]);
        const TBitmap* bitmap = PageButtonBitmap(i);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Width(), 12);
        EXPECT_EQ(bitmap->Height(), 12);
    }
    // Next and last page are the mirror images of previous and first page.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // In a bitmap 12 pixels wide, column x mirrors column 11 - x: column 0 is compared
            // with 11, column 5 with 6.
            EXPECT_EQ(PageButtonBitmap(2)->Pixel(x, y), PageButtonBitmap(1)->Pixel(11 - x, y));
            EXPECT_EQ(PageButtonBitmap(3)->Pixel(x, y), PageButtonBitmap(0)->Pixel(11 - x, y));
        }
    EXPECT_EQ(PageButtonBitmap(4), nullptr);
    for (TSpeedButton* button : Buttons()) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->HasGlyph());
        EXPECT_EQ(button->Caption(), "");
    }
    FreePageButtonBitmaps();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PageButtonBitmap(i), nullptr);
}

TEST_F(PageButtonsTest, ABitmapThatCannotBeLoadedIsReportedByNameAndItsButtonShowsText)
{
    const char* const broken[] = {"no es una imagen"};
    const TBitmapResource resources[] = {
        {"sbdleft", ProgramBitmaps()[0].Xpm},
        {"sbleft", broken},
        {"sbright", ProgramBitmaps()[2].Xpm},
    };  // "sbdright" is missing
    // Two failures for different reasons: "sbleft" has unreadable data and "sbdright" has no
    // entry. The good bitmaps on either side still load.
    EXPECT_EQ(LoadPageButtonBitmaps(resources), 2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Error loading sbleft", "Error loading sbdright"}));
    EXPECT_NE(PageButtonBitmap(0), nullptr);
    EXPECT_EQ(PageButtonBitmap(1), nullptr);
    EXPECT_NE(PageButtonBitmap(2), nullptr);
    EXPECT_EQ(PageButtonBitmap(3), nullptr);
    const std::vector<TSpeedButton*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_TRUE(buttons[0]->HasGlyph());
    EXPECT_FALSE(buttons[1]->HasGlyph());
    EXPECT_EQ(buttons[1]->Caption(), "<");
    EXPECT_EQ(buttons[3]->Caption(), ">|");
}

}  // namespace
