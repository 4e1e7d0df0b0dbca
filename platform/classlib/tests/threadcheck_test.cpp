// Debug builds report a control touched from a thread other than the main one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

namespace {

// Thrown by the test's handler so that the reported call stops before it reaches Qt.
struct Refused {
    std::string what;
};

class ThreadCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef NDEBUG
        GTEST_SKIP() << "the check exists in Debug builds only";
#endif
        previous_ = SetWrongThreadHandler([](const std::string& what) { throw Refused{what}; });
        form_ = CreateUnique<TForm>(nullptr);
        label_ = Create<TLabel>(form_.get());
        label_->SetParent(form_.get());
    }
    void TearDown() override { SetWrongThreadHandler(previous_); }

    // What the check reported when fn ran on a worker thread; empty when nothing was reported.
    // The main thread keeps handling events, as a worker may wait for it (RunOnMainThread).
    static std::string OnWorker(const std::function<void()>& fn)
    {
        std::string reported;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            try {
                fn();
            } catch (const Refused& r) {
                reported = r.what;
            }
            done = true;
        });
        while (!done) {
            testhelp::ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worker.join();
        return reported;
    }

    TWrongThreadHandler previous_;
    std::unique_ptr<TForm> form_;
    TLabel* label_ = nullptr;
};

}  // namespace

TEST_F(ThreadCheckTest, AControlChangedFromAWorkerIsReportedByItsEntryPoint)
{
    const struct {
        const char* what;
        std::function<void(TLabel&)> call;
    } cases[] = {
        {"TLabel::SetCaption", [](TLabel& l) { l.SetCaption("x"); }},
        {"TControl::SetBounds", [](TLabel& l) { l.SetBounds(1, 2, 3, 4); }},
        {"TControl::SetBounds", [](TLabel& l) { l.SetWidth(40); }},
        {"TControl::Show", [](TLabel& l) { l.SetVisible(true); }},
        {"TControl::Hide", [](TLabel& l) { l.Hide(); }},
        {"TControl::SetEnabled", [](TLabel& l) { l.SetEnabled(false); }},
        {"TControl::SetColor", [](TLabel& l) { l.SetColor(clRed); }},
        {"TControl::SetFont", [](TLabel& l) { l.SetFont(TFont()); }},
        {"TControl::SetFocus", [](TLabel& l) { l.SetFocus(); }},
        {"TControl::SetParent", [](TLabel& l) { l.SetParent(nullptr); }},
        {"TControl::Invalidate", [](TLabel& l) { l.Invalidate(); }},
        {"TControl::Repaint", [](TLabel& l) { l.Repaint(); }},
        {"TControl constructor", [](TLabel&) { std::unique_ptr<TLabel> built(new TLabel(nullptr)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OnWorker([&] { c.call(*label_); }), c.what);
    }
    EXPECT_EQ(label_->Left(), 0);  // the refused calls did nothing
    EXPECT_EQ(label_->Parent(), form_.get());
}

TEST_F(ThreadCheckTest, TheMainThreadAndCallsHandedToItAreNotReported)
{
    label_->SetCaption("principal");
    label_->SetBounds(5, 5, 50, 20);
    EXPECT_EQ(OnWorker([&] { RunOnMainThread([&] { label_->SetCaption("del hilo"); }); }), "");
    EXPECT_EQ(label_->Caption(), "del hilo");
    EXPECT_EQ(OnWorker([&] { Create<TLabel>(form_.get()); }), "");  // built on the main thread
    EXPECT_EQ(OnWorker([&] { form_->Show(); }), "");                // a form shows itself there
    EXPECT_TRUE(form_->Showing());
    auto* bar = Create<TProgressBar>(form_.get());
    bar->SetParent(form_.get());
    EXPECT_EQ(OnWorker([&] { bar->SetPosition(40); }), "");  // documented as callable from any thread
    EXPECT_EQ(bar->Position(), 40);
    form_->Hide();
}
