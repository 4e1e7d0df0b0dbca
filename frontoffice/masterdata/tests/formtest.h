// The base of the master-data fixtures: the front-office test kit with a form of the given size to
// place controls on, and the message boxes answered and their texts recorded.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tform.h"

class MasterDataFormTest : public FrontOfficeTest {
protected:
    MasterDataFormTest(int width, int height) : width_(width), height_(height) {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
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
        FrontOfficeTest::TearDown();
    }

    std::unique_ptr<TForm> form_;
    std::vector<std::string> boxes_;  // texts of the message boxes shown

private:
    int width_;
    int height_;
};
