// TTpvTimer: the point-of-sale ticket feed polled on the main thread every `tpvinterval` seconds.
#pragma once
#include <cstdint>

#include "frontoffice/feeds/tpvfeed.h"
#include "frontoffice/feeds/windows/feedtimer.h"

class TTpvTimer : public TFeedTimer {
public:
    // Reads `tpvfilename`, `tpvdetfilename` and `tpvinterval`, builds the sources, runs the first
    // pass and starts the timer.
    explicit TTpvTimer(TComponent* owner);

    int32_t Period() const { return period_; }
    const feeds::TTpvFeed& Feed() const { return feed_; }

protected:
    void Pass() override { feed_.Pass(); }

private:
    int32_t period_;
    feeds::TTpvFeed feed_;
};
