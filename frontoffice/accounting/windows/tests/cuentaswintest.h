// Fixture of the accounting pages' tests: the test kit's database, a form to hold a page, the
// message boxes answered and recorded, replicated records stored in one line and the option flags.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxfields.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

class CuentasWinTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        static std::once_flag once;
        std::call_once(once, [] { RegisterMasterDataFieldBoxes(); });
        StartHelpers();
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 900, 600);
    }
    void TearDown() override
    {
        form_.reset();
        Application->OnMessageBox = nullptr;
        Application->OnModalForm = nullptr;
        FrontOfficeTest::TearDown();
    }

    // A page of class T on the form, shown.
    template <class T> T* Put(int width = 880, int height = 560)
    {
        auto* page = Create<T>(form_.get());
        page->SetParent(form_.get());
        page->SetBounds(0, 0, width, height);
        form_->Show();
        testhelp::ProcessEvents();
        return page;
    }

    // Stores a replicated record (Estado set live) through the program's table, over the stored one.
    template <class R> void Store(const char* table, R record)
    {
        record.Estado = ' ';
        auto& t = SyncCatalog().Table(table);
        if (t.Find(static_cast<int32_t>(record.Numero))) record.Sello = t.Rec<R>().Sello;
        const bool found = t.Found();
        t.Rec<R>() = record;
        ASSERT_EQ(found ? t.Update() : t.Add(), 0) << table;
        Settle();
    }

    // The stored record of that key; false when there is none.
    template <class R> static bool Stored(const char* table, int32_t key, R* out = nullptr)
    {
        TSyncTable copy;
        SyncCatalog().Table(table).Clone(copy);
        if (!copy.Find(key)) return false;
        if (out) *out = copy.Rec<R>();
        return true;
    }

    // GENDAT with exactly these option flags on.
    void SetOptions(const std::vector<int>& on)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        for (int n : on) SetOpcion(gd, n, true);
        Store("GENDAT", gd);
    }

    // The notices applied and the refills they posted run.
    static void Settle()
    {
        SyncCatalog().WaitForNotices();
        Application->ProcessMessages();
    }

    std::unique_ptr<TForm> form_;
    std::vector<std::string> boxes_;  // texts of the message boxes shown
};
