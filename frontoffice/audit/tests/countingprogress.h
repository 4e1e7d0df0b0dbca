// A task progress that counts: the total set and the steps taken.
#pragma once
#include <cstdint>

#include "frontoffice/audit/recovertask.h"

class CountingProgress : public TRecoverProgress {
public:
    void SetTotal(int32_t total) override { total_ = total; }
    void Step() override { ++steps_; }
    int32_t total_ = 0;
    int steps_ = 0;
};
