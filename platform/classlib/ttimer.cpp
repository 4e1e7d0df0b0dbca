// TTimer over a QTimer that always lives on the main thread.
#include "platform/classlib/ttimer.h"

#include <QTimer>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tapplication.h"

// Drives a QTimer that is created, changed and destroyed on the main thread, whichever thread
// calls. Construction and destruction wait for that thread, while a worker's setting changes are
// only posted.
struct TTimer::Impl {
    std::unique_ptr<QTimer> timer;
};

TTimer::TTimer(TComponent* owner) : TComponent(owner), d_(std::make_shared<Impl>())
{
    RunOnMainThread([this] {
        d_->timer = std::make_unique<QTimer>();
        QObject::connect(d_->timer.get(), &QTimer::timeout, [this] { Guarded([this] { Timer(); }); });
    });
}

TTimer::~TTimer()
{
    RunOnMainThread([this] { d_->timer.reset(); });
}

void TTimer::Apply()
{
    // A posted change may run after this object is gone, so it carries copied values and a weak
    // pointer instead of this.
    std::weak_ptr<Impl> alive = d_;
    const int interval = interval_;
    const bool enabled = enabled_;
    auto apply = [alive, interval, enabled] {
        auto d = alive.lock();
        if (!d || !d->timer) return;
        if (!enabled) return d->timer->stop();
        // Setting the interval restarts a running QTimer's count, so an unchanged value is
        // skipped.
        if (d->timer->interval() != interval) d->timer->setInterval(interval);
        if (!d->timer->isActive()) d->timer->start();
    };
    if (IsMainThread()) apply();
    else PostToMainThread(apply);
}

void TTimer::SetInterval(int ms)
{
    interval_ = ms;
    Apply();
}

void TTimer::SetEnabled(bool e)
{
    enabled_ = e;
    Apply();
}

void TTimer::Timer()
{
    if (OnTimer) OnTimer(this);
}
