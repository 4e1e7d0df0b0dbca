// What the booking detail's pages share: the flag held while a page writes into its own
// controls, and the height of one editor row.
#pragma once

#include "frontoffice/foundation/windows/look.h"

namespace detailpages_p {

// Sets the flag for the scope and puts back the value it had.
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

}  // namespace detailpages_p
