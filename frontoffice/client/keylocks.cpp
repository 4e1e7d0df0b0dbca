// TKeyLocks: the locks of the one record of a key, over the engine's record locks.
#include "frontoffice/client/keylocks.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/resultcodes.h"

namespace {
constexpr const char* kFiles[] = {"FECHA", "CUPODET", "HABOCU", "HABPLAN"};
}

const char* TKeyLock::File() const { return kFiles[rank]; }

// Record numbers are positive: -1 - key keeps the key's 31 bits apart from them (the high field,
// a room or an agency, stays below 0x8000).
int32_t TKeyLock::LockNumber() const { return -1 - static_cast<int32_t>((uint32_t{high} << 16) | low); }

TKeyLocks::~TKeyLocks()
{
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) (void)DbEngine().UnlockRecord(it->File(), it->LockNumber());
}

bool TKeyLocks::Take(const TKeyLock& key, bool wait)
{
    if (Holds(key)) return true;
    const int rc =
        DbEngine().LockRecord(key.File(), key.LockNumber(), wait ? recordstore::LockWait::Wait : recordstore::LockWait::NoWait);
    if (rc != 0) {
        result_ = rc;
        return false;
    }
    held_.push_back(key);
    return true;
}

bool TKeyLocks::Lock(std::vector<TKeyLock> keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const TKeyLock& key : keys)
        if (!Take(key, true)) return false;
    return true;
}

bool TKeyLocks::TryLock(const TKeyLock& key) { return Take(key, false); }

bool TKeyLocks::Holds(const TKeyLock& key) const { return std::find(held_.begin(), held_.end(), key) != held_.end(); }
