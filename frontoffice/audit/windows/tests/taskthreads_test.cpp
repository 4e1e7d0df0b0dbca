// The planning's and the money's recovery tasks from their buttons on the recovery form, offscreen:
// each runs on its thread's own connection, ends with the bar at 100 and tells nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/schedule.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

class TaskThreadsTest : public AuditTest {
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        if (!ClassRegistry().Contains("TRecoverForm")) RegisterAuditClasses();
        Application->MessageLog.clear();
        Application->OnModalForm = [](TForm& f) {
            if (f.Caption() == "Pedir conformidad") testhelp::Click(*testhelp::Find(f, "Si"));
        };
    }
    void TearDown() override
    {
        EXPECT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
        Application->OnModalForm = nullptr;
        form_.reset();
        AuditTest::TearDown();
    }
    void Open()
    {
        auto obj = ClassRegistry().Create("TRecoverForm");
        form_.reset(dynamic_cast<TRecoverForm*>(obj.release()));
        ASSERT_NE(form_, nullptr);
        form_->Show();
    }
    void Press(int n)
    {
        SCOPED_TRACE(n);
        ASSERT_TRUE(form_->TaskButton(n)->Visible());
        form_->ProgressBar()->SetPosition(0);
        testhelp::Click(*form_->TaskButton(n));
        ASSERT_TRUE(testhelp::ProcessEventsUntil([this] { return !form_->Running(); }));
        EXPECT_EQ(form_->ProgressBar()->Position(), 100);
    }
    std::unique_ptr<TRecoverForm> form_;
};

// Task 13 puts tonight's rack into HABOCU and rebuilds the business date's day; task 31 then runs
// over the past days; neither shows a box.
TEST_F(TaskThreadsTest, PlanningAndRackHistoryRunFromTheirButtons)
{
    Open();
    for (int n : {13, 31}) Press(n);
    OwnCursor hc("HCFECHA");
    hc->Clear();
    hc->Rec<HC_RECORD>().Habitacion = 101;
    hc->Rec<HC_RECORD>().Anyo = FirstDayOfYear(kOld);
    ASSERT_TRUE(hc->Find());
    EXPECT_EQ(+hc->Rec<HC_RECORD>().Localizador[kOld - FirstDayOfYear(kOld)], kSalida);
    EXPECT_EQ(+Slot(Planning(kOld), 101).Llegada, Day(12, 12, 2026));
    EXPECT_TRUE(Application->MessageLog.empty());
}

// Task 7 reconciles a cash invoice's pending amount; task 22, offered with "Libro de caja", runs
// over an empty book.
TEST_F(TaskThreadsTest, CollectionsAndCashBookRunFromTheirButtons)
{
    SetOption(41, true);
    FA_RECORD fa = Invoice(2600001, 'C', kOld, 1000);
    fa.Estado = ' ';
    ASSERT_NE(Add(fa), 0);
    Open();
    for (int n : {7, 22}) Press(n);
    OwnCursor f("FANUMERO");
    f->Clear();
    f->Rec<FA_RECORD>().Numero = 2600001;
    f->Rec<FA_RECORD>().Serie = 'C';
    ASSERT_TRUE(f->Find());
    EXPECT_EQ(+f->Rec<FA_RECORD>().Pendiente, 0);
    EXPECT_TRUE(Application->MessageLog.empty());
}

}  // namespace
