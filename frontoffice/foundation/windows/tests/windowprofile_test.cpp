/*
 * Checks how gaps, text measuring and number edits behave under the resweb window profile. The
 * profile and look settings are shared by the whole process, so the fixture sets the profile
 * before the edits are built and restores both after they are gone.
 */
#include "frontoffice/foundation/windows/windowprofile.h"

#include "edittestform.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "platform/classlib/tcanvas.h"

namespace {

// Edits built under resweb's window profile; the front office's comes back afterwards.
class ResWebEditTest : public EditTestForm<TNEdit> {
protected:
    void SetUp() override
    {
        // Comes before the base SetUp, because the form and its edit are created there and should
        // be built under this profile.
        SetWindowProfile(ResWebWindowProfile());
        EditTestForm<TNEdit>::SetUp();
    }
    void TearDown() override
    {
        EditTestForm<TNEdit>::TearDown();
        SetWindowProfile(FrontOfficeWindowProfile());
        ApplyLookSettings(TLookSettings{});
    }
};

}  // namespace

// Calls the rule directly with a screen width, so neither fixture nor profile is involved.
TEST(ResWebGap, ThreeOnScreenClassesZeroAndOneElseFive)
{
    const std::pair<int, int> cases[] = {
        {640, 3}, {800, 3}, {1024, 5}, {1280, 5}, {1600, 5}, {1152, 3},  // no class of its own: class 0
    };
    for (auto [width, gap] : cases) {
        SCOPED_TRACE(width);
        EXPECT_EQ(GapWidthByScreenClass(width), gap);
    }
}

TEST_F(ResWebEditTest, TheGapKeyAndTheMeasuringCanvasAreNotUsed)
{
    TLookSettings look;
    look.GapWidthSetting = 12;
    ApplyLookSettings(look);
    EXPECT_EQ(GapWidth(), 3);  // the test screen is 800 pixels wide
    SetMeasureCanvas(&form_->Canvas());
    // The text has 11 characters but 13 bytes in UTF-8, where º and ñ take two each; counting
    // bytes would give a wider result.
    EXPECT_EQ(TextWidth("Nº de niños"), 11 * CharWidths(1));  // characters, not bytes
    // The canvas belongs to the form, so it is withdrawn before the form goes.
    SetMeasureCanvas(nullptr);

    SetWindowProfile(FrontOfficeWindowProfile());
    // The stored 12 was ignored, not lost: it counts as soon as the front office profile is back.
    EXPECT_EQ(GapWidth(), 12);
}

TEST_F(ResWebEditTest, NumbersTakeDigitsAndPointsAndAreReadOnlyWhenLeft)
{
    struct Case {
        const char* name;
        char type;
        const char* mask;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"letters, commas and signs dropped", 'L', "ZZ9", "1a2,-", "12"},
        {"a point is kept", 'L', "ZZ9", "1.5", "1.5"},
        {"money takes a comma and, where allowed, a sign", 'M', "-10", "-12,5x", "-12,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit_->SetEType(c.type);
        edit_->SetEMask(c.mask);
        edit_->SetFocus();
        edit_->SetText("");
        testhelp::TypeText(*edit_, c.typed);
        EXPECT_EQ(edit_->Text(), c.kept);
        EXPECT_EQ(edit_->GetELongInt(), 0);  // not read while typing
    }

    edit_->SetEType('L');
    edit_->SetEMask("ZZ9");
    messages_.clear();
    TypeAndLeave("12");
    EXPECT_EQ(edit_->GetELongInt(), 12);
    // "1234" has four digits for a three-place picture and "." has none. Both are refused on
    // leaving with one message, and value and text go back to 12.
    for (const char* unreadable : {"1234", "."}) {  // beyond the picture; no digit
        SCOPED_TRACE(unreadable);
        messages_.clear();
        TypeAndLeave(unreadable);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], kInvalidNumber);
        EXPECT_EQ(edit_->GetELongInt(), 12);
    }
    EXPECT_EQ(edit_->Text(), "12");
}

TEST_F(ResWebEditTest, EditsKeepTheLooksColoursAndAreNeverMarkedRequired)
{
    EXPECT_EQ(edit_->Color(), BackgroundColor());
    EXPECT_EQ(edit_->PenColor(), TextColor());
    // The request is dropped outright, so leaving the edit empty keeps the ordinary background.
    edit_->SetRequired(true);
    EXPECT_FALSE(edit_->Required());
    TypeAndLeave("");
    EXPECT_EQ(edit_->Color(), BackgroundColor());
}
