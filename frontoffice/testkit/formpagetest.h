// Fixture of window tests that place pages on a form: the test kit's database, a form of a given
// size, the message boxes answered and their texts recorded, and replicated records stored and read
// back through the program's tables.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

class FormPageTest : public FrontOfficeTest {
protected:
    explicit FormPageTest(int width = 900, int height = 600, FrontOfficeTest::Store store = FrontOfficeTest::Store::Embedded)
        : FrontOfficeTest(Opener::Kit, store), width_(width), height_(height)
    {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster here
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, width_, height_);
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
    }

    // The stored record of a replicated table under key, read through a copy of the table; false
    // when there is none.
    template <class R> static bool Replicated(const char* table, int32_t key, R* out = nullptr)
    {
        TSyncTable copy;
        SyncCatalog().Table(table).Clone(copy);
        if (!copy.Find(key)) return false;
        if (out) *out = copy.Rec<R>();
        return true;
    }

    // The notices applied and the refills they posted run.
    static void Settle()
    {
        SyncCatalog().WaitForNotices();
        Application->ProcessMessages();
    }

    std::unique_ptr<TForm> form_;
    std::vector<std::string> boxes_;  // texts of the message boxes shown

private:
    int width_;
    int height_;
};
