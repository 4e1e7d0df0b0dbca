// What panels of editor rows share: the flag a panel holds while it writes into its own
// controls, and the height of one editor row.
#pragma once

#include "frontoffice/foundation/windows/look.h"

// Sets the flag for the scope and gives back the value it had.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = old_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

inline int EditHeight() { return CharHeights(1) + 4; }
