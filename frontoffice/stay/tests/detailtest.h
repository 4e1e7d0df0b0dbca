// The fixture of the booking detail's pages: the booking model's fixture (general data, working
// date, rooms 101..103 of type 1 in the room table and the rack) with a form to place a page on
// and the message boxes answered and their texts recorded.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/client/records/gendat.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

class DetailTest : public RedodidTest {
protected:
    explicit DetailTest(Store store = Store::Embedded) : RedodidTest(store) {}
    void SetUp() override
    {
        RedodidTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster
        ClearOperador();
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        form_ = CreateUnique<TForm>(nullptr);
        form_->SetBounds(0, 0, 900, 640);
    }
    void TearDown() override
    {
        form_.reset();
        Application->OnMessageBox = nullptr;
        ClearOperador();
        RedodidTest::TearDown();
    }

    // A page of the class placed on the test form.
    template <typename T> T& Place()
    {
        T* page = Create<T>(form_.get());
        page->SetParent(form_.get());
        page->SetBounds(0, 0, 880, 600);
        return *page;
    }
    // Handles the main thread's messages until busy() is false (a read or write ended); a minute at most.
    template <typename Busy> static void WaitWhile(Busy busy)
    {
        (void)testhelp::ProcessEventsUntil([&] { return !busy(); });
        ASSERT_FALSE(busy());
    }
    // Days up to `day` closed.
    void CloseUpTo(uint16_t day)
    {
        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        gd.UltimoCierreManual = day;
        StoreGendat(gd);
    }

    std::vector<std::string> boxes;  // texts of the message boxes shown

private:
    std::unique_ptr<TForm> form_;
};
