/*
 * Runs a feed's passes one at a time and puts off deletion when Release comes from inside a pass.
 * Both rest on busy_, which needs no lock because passes and Release share the main thread.
 */
#include "frontoffice/feeds/windows/feedtimer.h"

#include "frontoffice/foundation/semaphores.h"

TFeedTimer::TFeedTimer(TComponent* owner) : TTimer(owner) { CreateEventSem(passDone_); }

TFeedTimer::~TFeedTimer()
{
    Stop();
    CloseEventSem(passDone_);
}

void TFeedTimer::Timer()
{
    if (busy_) return;  // the pass below is still running: a modal loop inside it let the timer fire
    busy_ = true;
    (void)ResetEventSem(passDone_);
    // A destructor does this so that it also happens when Pass throws. It runs after
    // TTimer::Timer, and the delete comes last because nothing may touch the object afterwards.
    struct EndOfPass {
        TFeedTimer& t;
        ~EndOfPass()
        {
            t.busy_ = false;
            (void)PostEventSem(t.passDone_);
            if (t.released_) delete &t;
        }
    } end{*this};
    Pass();
    TTimer::Timer();
}

void TFeedTimer::StartPolling(int32_t periodMs)
{
    SetInterval(periodMs);
    Timer();
    Start();
}

void TFeedTimer::Release(TFeedTimer* timer)
{
    if (timer == nullptr) return;
    timer->Stop();
    if (timer->busy_) timer->released_ = true;
    else delete timer;
}
