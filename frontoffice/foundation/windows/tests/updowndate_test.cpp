/*
 * Drives a date control made of a text field and two arrows by clicks, keys, typing and program
 * calls, and checks which date results. The fixture shows the control on a small form and records
 * the date at each OnChange, so tests compare the whole series of changes and not just the last
 * value. Tests that set a starting date clear that record when the setting should not count.
 */
#include "frontoffice/foundation/windows/updowndate.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

// Written in the same day-month-year picture as the field shows, so expected dates and displayed
// text can be compared by eye.
uint16_t Day(const char* text) { return UnEditDate(text, "DD-MM-AAAA"); }

class UpDownDateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form_ = CreateUnique<TQForm>(nullptr);
        date_ = Create<TUpDownDate>(form_.get());
        date_->SetParent(form_.get());
        date_->SetLeft(10);
        date_->SetBottom(10);
        form_->SetClientWidth(200);
        form_->SetClientHeight(60);
        form_->Show();
        testhelp::ProcessEvents();
        // Attached after the form is shown, so changes made while building it are not recorded.
        date_->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, date_);
            changes_.push_back(date_->Date());
        };
    }

    // A click on the upper (forward) or lower (back) arrow.
    void ClickArrow(bool up)
    {
        TUpDown& arrows = *date_->Arrows();
        // Heights count from the bottom, so three quarters up hits the upper arrow and one quarter
        // the lower.
        testhelp::ClickAt(arrows, arrows.Width() / 2, up ? arrows.Height() * 3 / 4 : arrows.Height() / 4);
        testhelp::ProcessEvents();
    }

    // Owns the form, which in turn is the owner of date_; the raw pointer is not deleted
    // separately.
    std::unique_ptr<TQForm> form_;
    TUpDownDate* date_ = nullptr;
    std::vector<uint16_t> changes_;
};

}  // namespace

TEST_F(UpDownDateTest, TheArrowsMoveTheDateADayWithinTheBoundsWithAnEventForEachChange)
{
    date_->SetMinDate(Day("30-12-2026"));
    date_->SetMaxDate(Day("01-01-2027"));
    date_->SetDate(Day("31-12-2026"));
    changes_.clear();
    ClickArrow(true);
    EXPECT_EQ(date_->Date(), Day("01-01-2027"));
    EXPECT_EQ(date_->Field()->Text(), "01-01-2027");
    ClickArrow(true);  // the highest date stops it: no change, no event
    EXPECT_EQ(date_->Date(), Day("01-01-2027"));
    ClickArrow(false);
    ClickArrow(false);
    ClickArrow(false);
    EXPECT_EQ(date_->Date(), Day("30-12-2026"));
    // Five clicks give three events: up to 01-01, refused, down to 31-12, down to 30-12, refused.
    EXPECT_EQ(changes_, (std::vector<uint16_t>{Day("01-01-2027"), Day("31-12-2026"), Day("30-12-2026")}));
}

TEST_F(UpDownDateTest, UpAndDownKeysInTheFieldStepAsTheArrowsDo)
{
    date_->SetDate(Day("28-02-2026"));
    testhelp::PressKey(*date_->Field(), vk::Up);
    // 2026 is not a leap year, so the day after 28 February is 1 March. The two Down presses then
    // go back over 28 to 27 February.
    EXPECT_EQ(date_->Field()->Text(), "01-03-2026");
    testhelp::PressKey(*date_->Field(), vk::Down);
    testhelp::PressKey(*date_->Field(), vk::Down);
    EXPECT_EQ(date_->Date(), Day("27-02-2026"));
}

TEST_F(UpDownDateTest, ATypedDateIsTakenOnEnterAndAnImpossibleOneIsRefusedWithAMessage)
{
    date_->SetMaxDate(Day("31-12-2026"));
    date_->SetDate(Day("27-02-2026"));
    changes_.clear();
    Application->MessageLog.clear();
    const struct {
        const char* typed;
        const char* shown;  // afterwards
        const char* told;   // the refusal, null when taken
    } cases[] = {
        {"15-03-2026", "15-03-2026", nullptr},
        {"31-02-2026", "15-03-2026", kInvalidDate},                                     // no such day
        {"10-01-2027", "15-03-2026", "La fecha no puede ser posterior al 31-12-2026"},  // past the highest date
        {"3x-0", "15-03-2026", kInvalidDate},
    };
    // The order of the cases matters: the first is accepted and sets 15-03-2026, the date to which
    // the field returns after each refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Application->MessageLog.clear();
        date_->Field()->SetText(c.typed);
        testhelp::PressKey(*date_->Field(), vk::Return);
        testhelp::ProcessEvents();
        EXPECT_EQ(date_->Field()->Text(), c.shown);
        EXPECT_EQ(Application->MessageLog.size(), c.told ? 1u : 0u);
        if (c.told && !Application->MessageLog.empty()) { EXPECT_EQ(Application->MessageLog[0].Text, c.told); }
    }
    // Only the accepted entry raised an event; putting the old text back after a refusal raises
    // none.
    EXPECT_EQ(changes_, std::vector<uint16_t>{Day("15-03-2026")});
    date_->SetReadOnly(true);  // a read-only control takes nothing typed
    testhelp::TypeText(*date_->Field(), "5");
    EXPECT_EQ(date_->Field()->Text(), "15-03-2026");
}

TEST_F(UpDownDateTest, ReadOnlyAndTheArrowLockMakeTheArrowsIgnoreClicks)
{
    date_->SetDate(Day("10-05-2026"));
    changes_.clear();
    const struct {
        const char* name;
        bool readOnly, lock;
    } cases[] = {{"read-only", true, false}, {"arrow lock", false, true}, {"both", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        date_->SetReadOnly(c.readOnly);
        date_->SetArrowLock(c.lock);
        // An up and a down step would cancel out and leave the same date, so the empty change list
        // below is what shows that neither took place. The Up key is tried once and would shift
        // the date.
        ClickArrow(true);
        ClickArrow(false);
        testhelp::PressKey(*date_->Field(), vk::Up);
        EXPECT_EQ(date_->Date(), Day("10-05-2026"));
        EXPECT_TRUE(changes_.empty());
    }
    date_->SetReadOnly(false);
    date_->SetArrowLock(false);
    ClickArrow(true);
    EXPECT_EQ(date_->Date(), Day("11-05-2026"));

    // The bounds and locks restrain the user's steps, while a date set in code goes through.
    date_->SetDate(Day("01-01-2026"));  // the program may still set it
    EXPECT_EQ(date_->Date(), Day("01-01-2026"));
}

TEST_F(UpDownDateTest, AReadOnlyFormMakesItReadOnly)
{
    date_->SetDate(Day("10-05-2026"));
    form_->SetReadOnly(true);
    EXPECT_TRUE(date_->ReadOnly());
    ClickArrow(true);
    EXPECT_EQ(date_->Date(), Day("10-05-2026"));
}

TEST_F(UpDownDateTest, SettingTheDateOrABoundSignalsOnlyRealChanges)
{
    date_->SetDate(Day("15-06-2026"));
    date_->SetDate(Day("15-06-2026"));     // the same date: no event
    date_->SetMinDate(Day("01-06-2026"));  // still inside: no event
    date_->SetMinDate(Day("20-06-2026"));  // moved onto the new lowest date
    date_->SetMaxDate(Day("30-06-2026"));
    date_->SetDate(Day("02-07-2026"));     // set outside: moved inside
    date_->SetMaxDate(Day("25-06-2026"));  // moved onto the new highest date
    // Seven calls give four events. The lowest date of 20-06 pushes 15-06 up, 02-07 is cut to the
    // highest date 30-06, and lowering that to 25-06 moves the date again.
    EXPECT_EQ(changes_, (std::vector<uint16_t>{Day("15-06-2026"), Day("20-06-2026"), Day("30-06-2026"), Day("25-06-2026")}));
    EXPECT_EQ(date_->Date(), Day("25-06-2026"));
    EXPECT_EQ(date_->Field()->Text(), "25-06-2026");
}

TEST_F(UpDownDateTest, NoDateShowsEmptyAndTheArrowsLeaveIt)
{
    // Zero stands for no date, and an arrow has nothing to step from, so it does not start at some
    // default day.
    EXPECT_EQ(date_->Date(), 0);
    EXPECT_EQ(date_->Field()->Text(), "");
    ClickArrow(true);
    EXPECT_EQ(date_->Date(), 0);
    EXPECT_TRUE(changes_.empty());
    // The fixture sets only the left and bottom, so the control has to find its own size.
    EXPECT_GT(date_->Field()->Width(), 0);
    EXPECT_EQ(date_->Arrows()->Left() + date_->Arrows()->Width(), date_->Width());  // arrows at the right
}
