// Tasks 1 and 2 started from their buttons of the recovery form: each runs on its thread and leaves
// its work done, the bar at 100 and nothing to tell.
#include "frontoffice/audit/windows/rackthreads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/windows/recoverform.h"
#include "frontoffice/audit/windows/schedule.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

class RackThreadsTest : public AuditTest {
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        if (!ClassRegistry().Contains("TRecoverForm")) RegisterAuditClasses();
        RegisterRackTasks();
        Application->MessageLog.clear();
        Application->OnMessageBox = [](const TMessageBoxInfo&) { return mrOk; };
        Application->OnModalForm = [](TForm& f) {
            if (f.Caption() == "Pedir conformidad") testhelp::Click(*testhelp::Find(f, "Si"));
        };
        auto obj = ClassRegistry().Create("TRecoverForm");
        form_.reset(dynamic_cast<TRecoverForm*>(obj.release()));
        ASSERT_NE(form_, nullptr);
        form_->Show();
    }
    void TearDown() override
    {
        EXPECT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        form_.reset();
        AuditTest::TearDown();
    }
    void Run(int n)
    {
        testhelp::Click(*form_->TaskButton(n));
        ASSERT_TRUE(testhelp::ProcessEventsUntil([this] { return !form_->Running(); }));
        SyncCatalog().WaitForNotices();
        EXPECT_EQ(form_->ProgressBar()->Position(), 100);
        EXPECT_TRUE(Application->MessageLog.empty());
    }

    std::unique_ptr<TRecoverForm> form_;
};

TEST_F(RackThreadsTest, RebuildingTheRackAndTheCountsFromTheirButtons)
{
    HD_RECORD hd{};
    hd.Numero = 106;
    hd.Tipo = 1;
    StoreTableRecord("HABDEF", hd);
    Run(2);
    EXPECT_EQ(+Rack(106).HR_NUMERO, 106);
    EXPECT_EQ(+Rack(102).HR_LOCSALIDA, kEstancia);
    EXPECT_EQ(+Control().Fecha, TodaysDate());

    ASSERT_TRUE(DbCatalog().File("FECHA").Zap());
    Run(1);
    EXPECT_EQ(Total(kOld, 1), 4);  // bookings 1, 2, 3 and 5 sleep tonight
    EXPECT_EQ(+TableRecord<DT_RECORD>("DETDIA", 1).Fecha, kOld);
}

}  // namespace
