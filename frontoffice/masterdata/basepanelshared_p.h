// What the stay, concept and services panels share: the busy flag held while a panel writes
// into its own controls, and the height of one editor row.
#pragma once

#include "frontoffice/foundation/windows/look.h"

namespace basepanel_p {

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

}  // namespace basepanel_p
