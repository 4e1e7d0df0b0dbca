// Work handed to the main thread, and the wait notice that holds it back while the main thread
// waits inside a call. Reaches Qt directly, as only the class library's tests may.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

// Work posted and run from other threads keeps its order.
TEST(MainThreadWork, PostedAndRunWorkKeepsTheOrderItWasHandedOverIn)
{
    std::vector<int> ran;
    std::thread worker([&] {
        PostToMainThread([&] { ran.push_back(1); });
        RunOnMainThread([&] { ran.push_back(2); });
        PostToMainThread([&] { ran.push_back(3); });
    });
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ran.size() == 3; }));
    worker.join();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// A main thread waiting inside a call (a lost server) shows the notice and keeps it drawn, but
// runs none of the work handed to it, no timer and no close meanwhile: their handlers might call
// into what it waits on. After the notice they run, in order.
TEST(MainThreadWork, WhileTheWaitNoticeIsUpHandedWorkTimersAndClosesWait)
{
    std::vector<int> ran;
    std::atomic<bool> workerDone{false};
    bool timerFired = false;
    QWidget window;
    window.show();
    QTimer::singleShot(1, [&] { timerFired = true; });

    ShowWaitNotice("Reintentando la conexión con el servidor…");
    EXPECT_EQ(WaitNoticeText(), "Reintentando la conexión con el servidor…");
    std::thread worker([&] {
        PostToMainThread([&] { ran.push_back(1); });
        RunOnMainThread([&] { ran.push_back(2); });  // waits for the notice to go
        workerDone = true;
    });
    for (int i = 0; i < 50; ++i) {
        KeepWaitNoticeDrawn();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    window.close();
    KeepWaitNoticeDrawn();
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(timerFired);
    EXPECT_FALSE(workerDone);
    EXPECT_TRUE(window.isVisible());  // the close was refused

    HideWaitNotice();
    EXPECT_EQ(WaitNoticeText(), "");
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return workerDone && timerFired; }));
    worker.join();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
