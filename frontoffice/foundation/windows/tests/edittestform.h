// A shown form with two edits of a kind under test and a box-answering hook that records the
// messages shown; the second edit takes the focus when the first is left.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

template <class TEditUnderTest> class EditTestForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        form_ = CreateUnique<TQForm>(nullptr);
        edit_ = Create<TEditUnderTest>(form_.get());
        edit_->SetParent(form_.get());
        edit_->SetBounds(10, 40, 120, 20);
        next_ = Create<TQEdit>(form_.get());
        next_->SetParent(form_.get());
        next_->SetBounds(10, 10, 120, 20);
        form_->SetClientWidth(200);
        form_->SetClientHeight(80);
        form_->Show();
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            messages_.push_back(box.Text);
            return static_cast<int>(mrOk);
        };
        edit_->SetFocus();
        testhelp::ProcessEvents();
    }

    void TearDown() override { Application->OnMessageBox = nullptr; }

    // Types into the edit and leaves it with Tab; the events that follow run.
    void TypeAndLeave(const std::string& text)
    {
        edit_->SetFocus();
        edit_->SetText("");
        testhelp::TypeText(*edit_, text);
        testhelp::PressKey(*edit_, vk::Tab);
        testhelp::ProcessEvents();
        testhelp::ProcessEvents();
    }

    std::unique_ptr<TQForm> form_;
    TEditUnderTest* edit_ = nullptr;
    TQEdit* next_ = nullptr;
    std::vector<std::string> messages_;
};
