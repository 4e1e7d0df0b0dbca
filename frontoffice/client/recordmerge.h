// A window's save over a record it read, field by field: the fields the user changed go onto the
// record as stored now, so that what other work wrote meanwhile stays, and a field that another
// workstation changed since the window read it is never written over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

class TSyncTable;

// A field of a record: `size` bytes from `offset`; a field of one byte may be some of its bits.
struct TRecordField {
    size_t offset = 0;
    size_t size = 1;
    uint8_t bits = 0xFF;
};

// For every field that differs between `read` (the record as the window read it) and `edited`
// (that record with the user's values): `stored` (the record as stored now) takes the edited
// value. False, with `stored` untouched, when such a field differs between `read` and `stored`
// too and `stored` does not already hold the edited value: another workstation changed it.
[[nodiscard]] bool MergeEdits(std::span<const uint8_t> read, std::span<const uint8_t> edited, std::span<uint8_t> stored,
                              std::span<const TRecordField> fields);

template <typename R>
requires std::is_trivially_copyable_v<R>
[[nodiscard]] bool MergeEdits(const R& read, const R& edited, R& stored, std::span<const TRecordField> fields)
{
    const auto bytes = [](const R& r) { return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(&r), sizeof r); };
    return MergeEdits(bytes(read), bytes(edited), std::span<uint8_t>(reinterpret_cast<uint8_t*>(&stored), sizeof stored), fields);
}

// Stores `edited`'s changes over `read` (MergeEdits) into the record of edited's key in `table`
// (a replicated table): onto the record as the table's copy holds it and, should the server hold
// a later one (the copy not yet told of another workstation's write), onto that one; a key not
// stored gets `edited` whole, only while the key is free. 0; kChanged, reported, when a field the
// user changed was changed elsewhere too; or the write's failure (reported as the table reports).
[[nodiscard]] int StoreEdits(TSyncTable& table, std::span<const uint8_t> read, std::span<const uint8_t> edited,
                             std::span<const TRecordField> fields);

template <typename R>
requires std::is_trivially_copyable_v<R>
[[nodiscard]] int StoreEdits(TSyncTable& table, const R& read, const R& edited, std::span<const TRecordField> fields)
{
    const auto bytes = [](const R& r) { return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(&r), sizeof r); };
    return StoreEdits(table, bytes(read), bytes(edited), fields);
}
