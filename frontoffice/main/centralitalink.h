// The telephone exchange's serial link: the assembler that joins the lines of a record the
// exchange sends over several lines and hands each complete record on once.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// One record is complete when it reaches the expected length (multi-line mode: the model's line
// length is set and shorter than the expected record), else every non-empty line is a record.
// The 15-second time-out starts afresh on the first line of each record and stops when the
// record completes or a tick clears it; it is measured on the dates clock, so a tick that comes
// early (a timer started for an earlier record) drops nothing. A record equal to the previous
// one is not handed on again. Main thread only.
class TLlamadaAssembler {
public:
    static constexpr int64_t kTimeoutMs = 15000;
    static constexpr int64_t kEarlyTickMs = 1000;  // a window timer may fire a little early
    static constexpr size_t kMaxRecord = 255;

    // process: the complete record (`ProcessLlamada`); timer: start (true, afresh) or stop the
    // window timer whose ticks call Tick.
    TLlamadaAssembler(int32_t lineLength, int32_t expectedLength, std::function<void(const std::string&)> process,
                      std::function<void(bool run)> timer = {});

    bool MultiLine() const { return multiLine_; }
    int32_t ExpectedLength() const { return expected_; }
    // A line read from the port (`LLRECORDAVAILABLE`).
    void Line(const std::string& line);
    // The time-out timer's tick (`MULTIPLELLAMADATIMERONTIMER`): a partial record whose first
    // line came 15 s ago or earlier is dropped.
    void Tick();
    bool TimerRunning() const { return running_; }
    const std::string& Pending() const { return pending_; }

private:
    void RunTimer(bool run);

    int32_t expected_;
    bool multiLine_;
    std::function<void(const std::string&)> process_;
    std::function<void(bool)> timer_;
    std::string pending_;
    std::string previous_;  // `FANTLLAMADA`
    bool running_ = false;
    int64_t startedMs_ = 0;
};
