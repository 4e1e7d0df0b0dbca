// Helpers of the client's own files: a packed record struct as the byte span the record store
// reads and writes, and a cursor placed by the key of a record.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "libraries/recordstore/engine.h"

template <typename R> std::span<uint8_t> RecordBytes(R& rec)
{
    static_assert(std::is_trivially_copyable_v<R>);
    return {reinterpret_cast<uint8_t*>(&rec), sizeof rec};
}

// Opens `cursor` on `index` and places it on the first entry whose key equals (exact) or is at or
// after the key `index` gives `rec`; that entry's record comes into `rec`, its place into `at`,
// and `key` holds the key looked for. The record-store code of the first step that fails.
inline int SeekRecord(recordstore::Engine& e, std::string_view index, std::span<uint8_t> rec, bool exact,
                      std::unique_ptr<recordstore::Cursor>& cursor, recordstore::Position& at, recordstore::Key& key)
{
    int rc = e.RecKey(index, rec, key);
    if (rc == 0) rc = e.OpenCursor(index, cursor);
    if (rc == 0) rc = exact ? cursor->Find(key, at, rec) : cursor->Search(key, at, rec);
    return rc;
}
