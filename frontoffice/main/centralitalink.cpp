// The exchange record assembler.
#include "frontoffice/main/centralitalink.h"

#include <utility>

#include "libraries/dates/clock.h"

namespace {

// Milliseconds of the dates clock (hundredths since day 0).
int64_t ClockMs()
{
    const dates::DateTime now = dates::ClockNow();
    // The day is widened to 64 bits before multiplying, so the product cannot overflow an int;
    // hundredths times 10 give milliseconds.
    return (int64_t{now.Day} * dates::kHundredthsPerDay + now.Time) * 10;
}

}  // namespace

TLlamadaAssembler::TLlamadaAssembler(int32_t lineLength, int32_t expectedLength, std::function<void(const std::string&)> process,
                                     std::function<void(bool)> timer)
    : expected_(expectedLength), multiLine_(lineLength != 0 && lineLength < expectedLength), process_(std::move(process)),
      timer_(std::move(timer))
{}

void TLlamadaAssembler::RunTimer(bool run)
{
    running_ = run;
    // A new start overwrites the old starting time, so a tick left over from an earlier record
    // measures against the new one.
    if (run) startedMs_ = ClockMs();
    if (timer_) timer_(run);
}

void TLlamadaAssembler::Line(const std::string& line)
{
    if (multiLine_ && !line.empty() && pending_.empty()) RunTimer(true);  // a record begins: afresh
    if (line.empty()) {
        pending_.clear();
        return;
    }
    std::string record = line;
    if (multiLine_) {
        record = (pending_ + line).substr(0, kMaxRecord);
        // With an expected length of 100, a first line of 60 characters waits in pending_; a
        // second of 60 makes 120 and the record goes on whole.
        if (static_cast<int64_t>(record.size()) < expected_) {
            pending_ = std::move(record);
            return;
        }
        pending_.clear();
        if (running_) RunTimer(false);
    }
    if (record == previous_) return;  // the exchange sent it again
    previous_ = record;
    if (process_) process_(record);
}

void TLlamadaAssembler::Tick()
{
    // Ticks count from 14000 ms on, the time-out less the early allowance.
    if (!running_ || ClockMs() - startedMs_ < kTimeoutMs - kEarlyTickMs) return;
    pending_.clear();
    RunTimer(false);
}
