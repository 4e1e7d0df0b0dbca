// Reading one record of a replicated table without touching the program-wide table object's
// current record: every call works on a clone, so the main thread and listing threads may ask
// at once and a change made at another workstation is seen at the next call.
#pragma once
#include <cstdint>
#include <string_view>

#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"

namespace helpers_p {

// The record with `key` of `table`, or an all-zero record when there is none (found false).
template <typename R> R TableRecord(std::string_view table, int32_t key, bool* found = nullptr)
{
    TSyncTable t;
    SyncCatalog().Table(table).Clone(t);
    R rec{};
    const bool hit = t.Find(key);
    if (hit) rec = t.Rec<R>();
    if (found) *found = hit;
    return rec;
}

}  // namespace helpers_p
