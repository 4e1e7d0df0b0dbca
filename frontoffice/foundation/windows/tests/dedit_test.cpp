/*
 * Types dates and presses keys in a TDEdit, then checks the stored date, the shown text, the
 * messages and the focus. The EditTestForm fixture supplies the edit, a next control to move on
 * to, and the list of messages told. Expected dates are built from text by Day, so they compare
 * directly with Date(), where 0 stands for no date.
 */
#include "frontoffice/foundation/windows/dedit.h"

#include <utility>

#include "edittestform.h"
#include "frontoffice/foundation/fechas.h"

namespace {

class DEditTest : public EditTestForm<TDEdit> {
protected:
    static uint16_t Day(const char* text) { return UnEditDate(text, "DD-MM-AAAA"); }
};

}  // namespace

TEST_F(DEditTest, ATypedDateIsReadWhenTheEditIsLeft)
{
    int changes = 0;
    edit_->OnDateChange = [&](TObject*) { ++changes; };
    TypeAndLeave("13-12-2026");
    EXPECT_EQ(edit_->Date(), Day("13-12-2026"));
    // One typed date raises the event once; the count is read before the edit is emptied, so that
    // second change is not part of it.
    EXPECT_EQ(changes, 1);
    TypeAndLeave("");
    EXPECT_EQ(edit_->Date(), 0);
    EXPECT_TRUE(messages_.empty());
}

// A date outside the bounds was called "not a valid date": it names the bounds it must keep.
TEST_F(DEditTest, ADateThatIsNoneOrOutsideTheBoundsIsRefusedAndThePreviousComesBack)
{
    edit_->SetMinDate(Day("01-01-2026"));
    edit_->SetMaxDate(Day("31-12-2026"));
    edit_->SetDate(Day("15-06-2026"));
    // The first date does not exist in the calendar; the other two lie exactly one day outside the
    // lower and the upper bound.
    const std::pair<const char*, const char*> cases[] = {
        {"31-02-2026", "No se ha tecleado una fecha válida"},
        {"31-12-2025", "La fecha tiene que estar entre el 01-01-2026 y el 31-12-2026"},
        {"01-01-2027", "La fecha tiene que estar entre el 01-01-2026 y el 31-12-2026"},
    };
    for (const auto& [typed, told] : cases) {
        SCOPED_TRACE(typed);
        messages_.clear();
        TypeAndLeave(typed);
        // An assertion that stops the test, because messages_[0] below must not be read from an
        // empty list.
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], told);
        EXPECT_EQ(edit_->Date(), Day("15-06-2026"));
        EXPECT_EQ(edit_->Text(), "15-06-2026");
        EXPECT_TRUE(edit_->Focused());
    }
}

TEST_F(DEditTest, NewBoundsMoveTheCurrentDateOntoThem)
{
    edit_->SetDate(Day("10-03-2026"));
    edit_->SetMinDate(Day("20-03-2026"));
    EXPECT_EQ(edit_->Date(), Day("20-03-2026"));
    // This maximum lies below the minimum of 20-03 set before, and the date still follows the
    // bound set last.
    edit_->SetMaxDate(Day("01-03-2026"));
    EXPECT_EQ(edit_->Date(), Day("01-03-2026"));
}

TEST_F(DEditTest, ArrowsMoveADayWithinTheBoundsEnterMovesOnAndEscIsSwallowed)
{
    // Only one day above the starting date, so the first Down reaches the bound and the second one
    // meets it.
    edit_->SetMaxDate(Day("02-01-2026"));
    edit_->SetDate(Day("01-01-2026"));
    edit_->SetFocus();
    testhelp::PressKey(*edit_, vk::Down);
    EXPECT_EQ(edit_->Text(), "02-01-2026");
    testhelp::PressKey(*edit_, vk::Down);  // the highest date stops it
    EXPECT_EQ(edit_->Date(), Day("02-01-2026"));
    testhelp::PressKey(*edit_, vk::Up);
    EXPECT_EQ(edit_->Date(), Day("01-01-2026"));

    int formKeys = 0;
    // Counts the keys that get as far as the form; a count of 0 shows that the edit kept Escape to
    // itself.
    form_->OnScan = [&](TObject*, int&) { ++formKeys; };
    testhelp::PressKey(*edit_, vk::Escape);
    EXPECT_EQ(formKeys, 0);
    EXPECT_EQ(edit_->Date(), Day("01-01-2026"));

    testhelp::PressKey(*edit_, vk::Return);
    testhelp::ProcessEvents();
    EXPECT_TRUE(next_->Focused());
}

TEST_F(DEditTest, BirthDatesBefore1980AreShownAndRead)
{
    edit_->SetPicture("DD-MM-NNNN");
    TypeAndLeave("24-07-1961");
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(edit_->Text(), "24-07-1961");
    // Zero is what an emptied edit holds, so this tells a date really read from text that is
    // merely shown.
    EXPECT_NE(edit_->Date(), 0);
}
