// A recovery task's progress as the tests read it: the total set and the steps made.
#pragma once
#include <cstdint>

#include "frontoffice/audit/recovertask.h"

class CountedRecoverProgress : public TRecoverProgress {
public:
    void SetTotal(int32_t total) override { total_ = total; }
    void Step() override { ++steps_; }
    int32_t total_ = 0;
    int steps_ = 0;
};
