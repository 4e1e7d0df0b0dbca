// Index keys: 196-byte buffers whose byte order (memcmp) is the index order.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "libraries/recordstore/schema.h"

namespace recordstore {

// A key padded with zeros to the full buffer. All 0x00 opens a range at its start, all 0xFF at its
// end. Only the first IndexDef::KeyLength() bytes are stored; the padding is always zero.
using Key = std::array<uint8_t, kKeySize>;

// Where a cursor stands: the entry (key, record number). Equal keys are ordered by record number.
struct Position {
    int32_t recno = 0;
    Key key{};

    bool operator==(const Position&) const = default;
};

Key OpenStartKey();  // all 0x00
Key OpenEndKey();    // all 0xFF

// Builds the key that `index` gives `rec`. Each field is encoded so that bytes compare in index
// order: unsigned big-endian, signed big-endian with the sign bit flipped, texts byte by byte over
// their full width (zero after the terminator), doubles in IEEE total order.
// kKeyTooLong when the index's key exceeds 196 bytes; kWrongRecordSize when a field lies beyond rec.
[[nodiscard]] int BuildKey(const IndexDef& index, std::span<const uint8_t> rec, Key& out);

// Copies raw key bytes into a zero-padded key; kKeyTooLong when more than 196 bytes are given.
[[nodiscard]] int KeyFromBytes(std::span<const uint8_t> bytes, Key& out);

// How many bytes of a bound key to compare with stored keys of `keyLength` bytes so that the
// comparison is the one over all 196 bytes: keyLength when the bytes after it are zero (the stored
// keys' padding), else the whole buffer (such a key lies after every stored key that shares its
// first keyLength bytes).
int BoundLength(const Key& key, int keyLength);

// memcmp order of two keys over the whole buffer: negative, 0 or positive. This is the comparison
// of a found key with the cursor's second key.
int CompareKeys(const Key& a, const Key& b);

}  // namespace recordstore
