// Work handed to the main thread, and the wait notice that holds it back while the main thread
// waits inside a call. Reaches Qt directly, as only the class library's tests may.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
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

// The notice's button is the one thing the operator can press while the main thread waits: a click
// on it runs its action there and then; a click on another window does nothing until the notice goes.
TEST(MainThreadWork, WhileTheWaitNoticeIsUpOnlyItsButtonCanBeClicked)
{
    int pressed = 0, other = 0;
    QPushButton window(QStringLiteral("Otra ventana"));
    QObject::connect(&window, &QPushButton::clicked, [&] { ++other; });
    window.show();
    ShowWaitNotice("Reintentando la conexión con el servidor…", "Salir", [&] { ++pressed; });
    auto click = [](QWidget& w) {
        const QPointF at(w.width() / 2.0, w.height() / 2.0);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                &w, new QMouseEvent(type, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    };
    click(window);
    std::thread([] { testhelp::ClickWaitNoticeButton(); }).join();  // a test's other thread presses it
    for (int i = 0; i < 20 && pressed == 0; ++i) {
        KeepWaitNoticeDrawn();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(other, 0);
    HideWaitNotice();
    std::thread([] { testhelp::ClickWaitNoticeButton(); }).join();  // no notice up: nothing to click
    testhelp::ProcessEvents();
    EXPECT_EQ(pressed, 1);
    click(window);
    testhelp::ProcessEvents();
    EXPECT_EQ(other, 1);  // input goes to the other windows again
}

}  // namespace
