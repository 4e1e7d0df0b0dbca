// The listings form made by name as the main window and the date menu make it: its group above
// the exit bar, the date menu's date in "Fecha", and a listing that outlives the closed form.
#include "frontoffice/listings/listmenuform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/tests/listmenutest.h"
#include "frontoffice/testkit/windowchecks.h"

namespace {

// Waits at its gate, then ends.
class TFormGateListing : public TListThread {
public:
    // Takes the semaphore handles by value and the flag by reference. The test owns all three and
    // keeps them until the thread has ended.
    TFormGateListing(uint32_t reached, uint32_t go, std::atomic<bool>& ended) : reached_(reached), go_(go), ended_(ended) {}

protected:
    void Execute() override
    {
        StartProgress(10);
        (void)PostEventSem(reached_);
        (void)WaitEventSem(go_, -1);
        // These steps come after the gate, when the form is already gone, so progress is reported
        // with no menu left to show it.
        for (int i = 0; i < 10; ++i) StepProgress();
        ended_ = true;
    }

private:
    uint32_t reached_, go_;
    std::atomic<bool>& ended_;
};

class TListMenuFormTest : public TListMenuTestBase {
protected:
    // Makes the form by its class name and sets group and date through the TMenuArea and TDayView
    // interfaces, before showing it. A `fecha` of 0 means that no date is set.
    TListMenuForm& Open(int group, uint16_t fecha = 0)
    {
        form_ = ClassRegistry().Create("TListMenuForm");
        auto* form = dynamic_cast<TListMenuForm*>(form_.get());
        EXPECT_NE(form, nullptr);
        dynamic_cast<TMenuArea&>(*form).ShowGroup(group);
        if (fecha != 0) dynamic_cast<TDayView&>(*form).SetFecha(fecha);
        form->Show();
        testhelp::ProcessEvents();
        return *form;
    }
    void TearDown() override
    {
        // The form is destroyed while the base fixture's set-up is still in place.
        form_.reset();
        TListMenuTestBase::TearDown();
    }
    std::unique_ptr<TObject> form_;
};

}  // namespace

TEST_F(TListMenuFormTest, TheMainWindowsFormShowsGroupTwoAboveTheExitBar)
{
    TListMenuForm& form = Open(2);
    EXPECT_EQ(form.Caption(), "Menú listados");
    EXPECT_EQ(form.Menu->Group, 2);
    EXPECT_EQ(Shown(*form.Menu).front(), "Agencias por número");
    // The menu ends exactly at the exit bar's gap. The same check is made again below, after the
    // form has grown.
    EXPECT_EQ(form.Menu->Bottom(), TopPlusGap(*form.ExitBar));
    EXPECT_EQ(form.Menu->ExitBar, form.ExitBar);
    ExpectInsideParents(form);
    // A taller listing grows the form with the menu.
    Choose(*form.Menu, "Definir documento de admisión");
    testhelp::ProcessEvents();
    EXPECT_EQ(form.Menu->Bottom(), TopPlusGap(*form.ExitBar));
    ExpectInsideParents(form);
}

TEST_F(TListMenuFormTest, TheDateMenusDateIsTheFechaOfAChosenListing)
{
    TListMenuForm& form = Open(1, Day(20, 12, 2026));
    EXPECT_EQ(form.Menu->Group, 1);
    Choose(*form.Menu, "Cocina");
    // The date was set before any listing was chosen and must still reach "Cocina". The next call
    // changes it with the listing already on show.
    EXPECT_EQ(form.Menu->GetFecha(), Day(20, 12, 2026));
    form.SetFecha(Day(21, 12, 2026));
    EXPECT_EQ(form.Menu->GetFecha(), Day(21, 12, 2026));
}

TEST_F(TListMenuFormTest, AListingOutlivesItsClosedFormAndFreesItself)
{
    TListMenuForm& form = Open(1);
    const int threads = ThreadManager().Count();
    uint32_t reached = 0, go = 0;
    CreateEventSem(reached);
    CreateEventSem(go);
    std::atomic<bool> ended{false};
    ASSERT_TRUE(form.Menu->RunListing(std::make_unique<TFormGateListing>(reached, go, ended), "Prueba"));
    // The form may only be closed once the listing is known to be running, or the test would not
    // show that it outlives the form.
    ASSERT_EQ(WaitEventSem(reached, 30000), 0);
    testhelp::Click(*form.ExitBar->ExitButton());
    form_.reset();  // the form and its menu go while the listing waits
    (void)PostEventSem(go);
    // The thread count going back to its first value shows that the listing has left the thread
    // manager with no form to take care of it.
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads; }));
    EXPECT_TRUE(ended);
    // Closed only now, because the listing's thread was using both handles.
    CloseEventSem(reached);
    CloseEventSem(go);
}
