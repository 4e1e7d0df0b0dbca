// TKeyLocks: the locks of the one record of a key, over the engine's record locks.
#include "frontoffice/client/keylocks.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/resultcodes.h"

namespace {
constexpr const char* kFiles[] = {"FECHA", "CUPODET", "HABOCU", "HABPLAN"};
}

const char* TKeyLock::File() const { return kFiles[rank]; }

// Record numbers are positive: -1 - key keeps the key's 31 bits apart from them (the high field,
// a room or an agency, stays below 0x8000).
int32_t TKeyLock::LockNumber() const { return -1 - static_cast<int32_t>((uint32_t{high} << 16) | low); }

// Each file's run of locks, last taken first, in one call (on a shared database one exchange).
TKeyLocks::~TKeyLocks()
{
    std::vector<int32_t> numbers;
    for (auto it = held_.rbegin(); it != held_.rend();) {
        const int rank = it->rank;
        numbers.clear();
        for (; it != held_.rend() && it->rank == rank; ++it) numbers.push_back(it->LockNumber());
        (void)DbEngine().UnlockRecords(kFiles[rank], numbers);
    }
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

// Each file's run of keys in one call: the engine takes them in this order, waiting for each.
bool TKeyLocks::Lock(std::vector<TKeyLock> keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::erase_if(keys, [&](const TKeyLock& key) { return Holds(key); });
    std::vector<int32_t> numbers;
    for (auto it = keys.begin(); it != keys.end();) {
        const auto end = std::find_if(it, keys.end(), [&](const TKeyLock& key) { return key.rank != it->rank; });
        numbers.clear();
        for (auto k = it; k != end; ++k) numbers.push_back(k->LockNumber());
        size_t taken = 0;
        const int rc = DbEngine().LockRecords(it->File(), numbers, taken);
        held_.insert(held_.end(), it, it + static_cast<std::ptrdiff_t>(taken));
        if (rc != 0) {
            ReportLockFailure(rc, it->File(), DbEngine().LastMessage());
            result_ = rc;
            return false;
        }
        it = end;
    }
    return true;
}

bool TKeyLocks::TryLock(const TKeyLock& key) { return Take(key, false); }

bool TKeyLocks::Holds(const TKeyLock& key) const { return std::find(held_.begin(), held_.end(), key) != held_.end(); }
