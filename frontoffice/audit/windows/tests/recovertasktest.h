// The fixture of the recovery tasks started from their buttons: the audit fixture with the recovery
// form open offscreen, its confirmation answered "Si"; Run presses a task's button and waits for
// its end, with the bar at 100 and no message shown.
#pragma once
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

class RecoverTaskTest : public AuditTest {
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        if (!ClassRegistry().Contains("TRecoverForm")) RegisterAuditClasses();
        Application->MessageLog.clear();
        Application->OnMessageBox = [](const TMessageBoxInfo&) { return mrOk; };
        Application->OnModalForm = [](TForm& f) {
            if (f.Caption() == "Pedir conformidad") testhelp::Click(*testhelp::Find(f, "Si"));
        };
    }
    void TearDown() override
    {
        EXPECT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
        Application->OnModalForm = nullptr;
        Application->OnMessageBox = nullptr;
        form_.reset();
        AuditTest::TearDown();
    }
    // The form is opened at the first task, so the options set before it decide what it offers.
    void Run(int n)
    {
        if (!form_) {
            auto obj = ClassRegistry().Create("TRecoverForm");
            form_.reset(dynamic_cast<TRecoverForm*>(obj.release()));
            ASSERT_NE(form_, nullptr);
            form_->Show();
        }
        ASSERT_TRUE(form_->TaskButton(n)->Visible());
        testhelp::Click(*form_->TaskButton(n));
        ASSERT_TRUE(testhelp::ProcessEventsUntil([this] { return !form_->Running(); }));
        SyncCatalog().WaitForNotices();
        EXPECT_EQ(form_->ProgressBar()->Position(), 100);
        EXPECT_TRUE(Application->MessageLog.empty());
    }

    std::unique_ptr<TRecoverForm> form_;
};
