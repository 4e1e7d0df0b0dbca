// TFeedTimer: a timer that runs a feed's polling pass on the main thread, with the flag and the
// semaphore that let its owner wait for a pass under way.
#pragma once
#include <cstdint>

#include "platform/classlib/ttimer.h"

class TFeedTimer : public TTimer {
public:
    explicit TFeedTimer(TComponent* owner);
    ~TFeedTimer() override;  // closes PassDone
    TFeedTimer(const TFeedTimer&) = delete;
    TFeedTimer& operator=(const TFeedTimer&) = delete;

    // True while a pass runs (also while a message box shown by the pass runs its loop).
    bool Busy() const { return busy_; }
    // Posted at the end of every pass; a post nobody waits for is kept until the next wait, and
    // each pass drops it when it starts.
    uint32_t PassDone() const { return passDone_; }

    // One pass; a timer event that arrives while a pass runs does nothing.
    void Timer() override;

    // Stops the timer and frees it: at once, or at the end of the pass under way when called from
    // inside it (a message box's loop), since a pass and its owner share the main thread.
    static void Release(TFeedTimer* timer);

protected:
    virtual void Pass() = 0;
    // The end of a derived constructor: the first pass at once, then the timer every period.
    void StartPolling(int32_t periodMs);

private:
    bool busy_ = false;
    bool released_ = false;
    uint32_t passDone_ = 0;
};
