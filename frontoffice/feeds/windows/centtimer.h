// TCentTimer: the telephone exchange's call file (`centralitafile`) polled on the main thread
// every 30 seconds.
#pragma once
#include <cstdint>

#include "frontoffice/feeds/callfile.h"
#include "frontoffice/feeds/windows/feedtimer.h"

class TCentTimer : public TFeedTimer {
public:
    static constexpr int32_t kPeriod = 30000;

    // Reads `centralitafile`, runs the first pass and starts the timer.
    explicit TCentTimer(TComponent* owner);

    const feeds::TCallFileFeed& Feed() const { return feed_; }

protected:
    void Pass() override { feed_.Pass(); }

private:
    feeds::TCallFileFeed feed_;
};
