// What every recovery task's work shares: how it reports its progress and how it writes, one unit
// of work (a booking with its days, an agency …) per write group, committed before the next.
#pragma once
#include <cstdint>
#include <functional>

// The progress of a task: the total of steps that make 100 % and one step per unit of work.
class TRecoverProgress {
public:
    virtual ~TRecoverProgress() = default;
    virtual void SetTotal(int32_t total) = 0;
    virtual void Step() = 0;
};

// One unit of a task's work: its writes in one group on the calling thread's connection, taken
// after the unit's locks (held by the caller until this returns). 0 when committed; else the
// first failure, and nothing of the unit is written (the units before it stay).
[[nodiscard]] int WriteUnit(const std::function<int()>& writes);
