// Work handed to the main thread (RunOnMainThread, PostToMainThread) and the wait notice, which
// holds that work back while the main thread waits inside a call it cannot leave.
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tapplication.h"

namespace {

// Work for the main thread, in the order it was handed over. Each item has one queued call on
// the application object that runs the oldest item; a call made while the work is held back runs
// nothing and is queued again when the hold ends, so the order is kept.
struct MainThreadQueue {
    std::mutex m;
    std::deque<std::function<void()>> items;
    int heldCalls = 0;       // calls that ran nothing during the hold (main thread only)
    bool held = false;       // main thread only
    std::string noticeText;  // under m: read by any thread
};

MainThreadQueue& Queue()
{
    static MainThreadQueue q;
    return q;
}

void RunOldest();

void QueueCall()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { RunOldest(); }, Qt::QueuedConnection);
}

void RunOldest()
{
    MainThreadQueue& q = Queue();
    if (q.held) {
        ++q.heldCalls;
        return;
    }
    std::function<void()> fn;
    {
        std::lock_guard lock(q.m);
        if (q.items.empty()) return;
        fn = std::move(q.items.front());
        q.items.pop_front();
    }
    fn();
}

void Enqueue(std::function<void()> fn)
{
    {
        std::lock_guard lock(Queue().m);
        Queue().items.push_back(std::move(fn));
    }
    QueueCall();
}

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove: return true;
    default: return false;
    }
}

// While the notice is up: every window's close is refused and a window other than the notice gets
// no input and is not painted (its handlers might reach what the main thread is waiting on); those
// windows are painted again when the notice goes.
class HoldFilter : public QObject {
public:
    explicit HoldFilter(QWidget* notice) : notice_(notice) {}
    ~HoldFilter() override
    {
        for (const QPointer<QWidget>& w : unpainted_)
            if (w) w->update();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        if (event->type() == QEvent::Close) {  // the notice's own too: it goes with the wait
            event->ignore();
            return true;
        }
        if (notice_ && widget->window() == notice_) return false;
        if (IsInput(event->type())) return true;
        if (event->type() == QEvent::Paint) {
            unpainted_.insert(QPointer<QWidget>(widget));
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> notice_;
    std::set<QPointer<QWidget>> unpainted_;
};

struct WaitNotice {
    std::unique_ptr<QWidget> window;
    QLabel* label = nullptr;
    QPushButton* button = nullptr;
    std::function<void()> onButton;
    std::unique_ptr<HoldFilter> filter;
};

WaitNotice& Notice()
{
    static WaitNotice n;
    return n;
}

// Window-system events, repaints and the notice's own input only: no timers, socket notifiers or
// held work (the hold filter keeps input from the other windows).
void DrawOnly()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
}

}  // namespace

void RunOnMainThread(const std::function<void()>& fn)
{
    if (IsMainThread() || !QCoreApplication::instance()) return fn();
    std::mutex m;
    std::condition_variable doneChanged;
    bool done = false;
    std::exception_ptr error;  // rethrown on the calling thread
    Enqueue([&] {
        try {
            fn();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(m);
        done = true;
        doneChanged.notify_all();
    });
    std::unique_lock lock(m);
    doneChanged.wait(lock, [&] { return done; });
    if (error) std::rethrow_exception(error);
}

void PostToMainThread(std::function<void()> fn)
{
    if (!QCoreApplication::instance()) return;
    Enqueue([fn = std::move(fn)] { Guarded(fn); });
}

void PostPastWaitNotice(std::function<void()> fn)
{
    if (!QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [fn = std::move(fn)] { Guarded(fn); }, Qt::QueuedConnection);
}

void ShowWaitNotice(const std::string& text, const std::string& button, std::function<void()> onButton)
{
    if (!IsMainThread() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    WaitNotice& n = Notice();
    MainThreadQueue& q = Queue();
    if (!n.window) {
        n.window = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        n.window->setWindowTitle(QStringLiteral("PRAVELDOMO"));
        n.window->setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(n.window.get());
        n.label = new QLabel(n.window.get());
        n.label->setAlignment(Qt::AlignCenter);
        n.label->setMinimumWidth(360);
        layout->addWidget(n.label);
        n.button = new QPushButton(n.window.get());
        n.button->setFocusPolicy(Qt::NoFocus);  // typing meant for another window never presses it
        n.button->setAutoDefault(false);
        QObject::connect(n.button, &QPushButton::clicked, [] {
            if (auto fn = Notice().onButton) fn();
        });
        layout->addWidget(n.button, 0, Qt::AlignHCenter);
        n.filter = std::make_unique<HoldFilter>(n.window.get());
        qApp->installEventFilter(n.filter.get());
        q.held = true;
    }
    n.label->setText(ToQ(text));
    n.button->setText(ToQ(button));
    n.button->setVisible(!button.empty());
    n.onButton = std::move(onButton);
    n.window->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        n.window->move(area.center() - n.window->rect().center());
    }
    n.window->show();
    if (!Unattended()) n.window->raise();  // the offscreen platform has no stacking
    {
        std::lock_guard lock(q.m);
        q.noticeText = text;
    }
    DrawOnly();
    if (n.window) n.window->repaint();  // a hide handed over meanwhile may have taken it down
}

void KeepWaitNoticeDrawn()
{
    if (!IsMainThread() || !Notice().window) return;
    DrawOnly();
}

void HideWaitNotice()
{
    if (!IsMainThread()) return;
    WaitNotice& n = Notice();
    MainThreadQueue& q = Queue();
    if (!n.window) return;
    qApp->removeEventFilter(n.filter.get());
    n.filter.reset();  // the windows it kept from painting are painted again
    n.window->hide();
    n.window.reset();
    n.label = nullptr;
    n.button = nullptr;
    n.onButton = nullptr;
    {
        std::lock_guard lock(q.m);
        q.noticeText.clear();
    }
    q.held = false;
    for (; q.heldCalls > 0; --q.heldCalls) QueueCall();
}

std::string WaitNoticeText()
{
    std::lock_guard lock(Queue().m);
    return Queue().noticeText;
}

QAbstractButton* WaitNoticeButton() { return IsMainThread() ? Notice().button : nullptr; }
