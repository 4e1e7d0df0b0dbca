// TThread over std::thread; the end of Execute is posted to the main thread's message loop.
#include "platform/classlib/tthread.h"

#include <QCoreApplication>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tapplication.h"

struct TThread::Impl {
    std::thread thread;
    bool started = false;
    std::mutex mutex;
    std::condition_variable ended;
    bool endHandled = false;
};

TThread::TThread(bool createSuspended) : d_(std::make_shared<Impl>())
{
    if (!createSuspended) Resume();
}

TThread::~TThread()
{
    if (d_->thread.joinable()) {
        if (d_->thread.get_id() == std::this_thread::get_id()) d_->thread.detach();
        else d_->thread.join();
    }
}

void TThread::Resume()
{
    // The new thread waits for its handle to be stored: resumed from a worker, a short Execute could
    // otherwise end and be freed on the main thread while the handle is still being assigned here.
    std::lock_guard lock(d_->mutex);
    if (d_->started) return;
    d_->started = true;
    d_->thread = std::thread([this] {
        {
            std::lock_guard launched(d_->mutex);
        }
        Run();
    });
}

void TThread::Run()
{
    try {
        Execute();
    } catch (const std::exception& e) {
        if (Application) Application->HandleException(e.what());
    } catch (...) {
        if (Application) Application->HandleException("unknown exception in a thread");
    }
    finished_ = true;
    // The last touch of this object on the worker: the main thread may free it from here on.
    std::weak_ptr<Impl> alive = d_;
    PostToMainThread([this, alive] {
        if (alive.lock()) Ended();
    });
}

void TThread::Ended()
{
    if (d_->thread.joinable()) d_->thread.join();
    {
        std::lock_guard lock(d_->mutex);
        d_->endHandled = true;
    }
    d_->ended.notify_all();
    const bool freeIt = freeOnTerminate_;
    if (OnTerminate) OnTerminate(this);  // may free a thread that is not free-on-terminate
    if (freeIt) delete this;
}

void TThread::WaitFor()
{
    {
        std::lock_guard lock(d_->mutex);
        if (!d_->started) return;
    }
    if (IsMainThread()) {
        for (;;) {
            {
                std::lock_guard lock(d_->mutex);
                if (d_->endHandled) return;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::unique_lock lock(d_->mutex);
    d_->ended.wait(lock, [this] { return d_->endHandled; });
}

void TThread::Synchronize(const std::function<void()>& fn) { RunOnMainThread(fn); }
