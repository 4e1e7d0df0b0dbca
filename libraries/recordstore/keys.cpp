// Key building: each key field encoded so that memcmp order is the index order.
#include "libraries/recordstore/keys.h"

#include <algorithm>
#include <cstring>

#include "libraries/recordstore/resultcodes.h"

namespace recordstore {

namespace {

// Little-endian integer of `n` bytes written big-endian; `flipSign` turns two's complement order
// into unsigned order.
void PutInteger(const uint8_t* src, int n, bool flipSign, uint8_t* dst)
{
    for (int i = 0; i < n; ++i) dst[i] = src[n - 1 - i];
    // A one-byte -1 (0xFF) becomes 0x7F and 1 becomes 0x81, so -1 sorts first.
    if (flipSign && n > 0) dst[0] ^= 0x80;
}

// IEEE double in total order: negative numbers have all bits flipped, others only the sign bit.
void PutDouble(const uint8_t* src, uint8_t* dst)
{
    uint64_t bits = 0;
    std::memcpy(&bits, src, sizeof bits);
    // Flipping all bits reverses the order among negatives: -2.0 (0xC000...) becomes 0x3FFF...,
    // below -1.0 (0xBFF0...), which becomes 0x400F....
    bits = (bits & 0x8000000000000000ULL) ? ~bits : (bits | 0x8000000000000000ULL);
    for (int i = 0; i < 8; ++i) dst[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
}

// Text and PString write only the bytes in use, so `dst` must already be zero; BuildKey passes a
// zero-filled key.
void PutField(const KeyField& f, const uint8_t* src, uint8_t* dst)
{
    switch (f.type) {
    case KeyType::Signed: PutInteger(src, f.length, true, dst); break;
    case KeyType::Unsigned: PutInteger(src, f.length, false, dst); break;
    case KeyType::Double:
        if (f.length == 8) PutDouble(src, dst);
        else std::memcpy(dst, src, f.length);
        break;
    case KeyType::Text: {
        const void* end = std::memchr(src, 0, f.length);
        // Leftover bytes after the terminator stay out of the key, so they cannot make equal texts
        // differ; without a terminator the full width counts.
        const size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - src) : f.length;
        std::memcpy(dst, src, n);
        break;
    }
    case KeyType::PString: {
        // The length byte is capped to the room behind it: in a 4-byte field, a length of 9 copies
        // 3 bytes.
        const size_t n = f.length > 0 ? std::min<size_t>(src[0], f.length - 1u) : 0;
        std::memcpy(dst, src + 1, n);
        break;
    }
    case KeyType::Bytes: std::memcpy(dst, src, f.length); break;
    }
}

}  // namespace

Key OpenStartKey()
{
    Key k;
    k.fill(0x00);
    return k;
}

Key OpenEndKey()
{
    Key k;
    k.fill(0xFF);
    return k;
}

int BuildKey(const IndexDef& index, std::span<const uint8_t> rec, Key& out)
{
    if (index.KeyLength() > kKeySize) return kKeyTooLong;
    for (const auto& f : index.fields)
        if (static_cast<size_t>(f.offset) + f.length > rec.size()) return kWrongRecordSize;
    Key key{};
    int at = 0;
    for (const auto& f : index.fields) {
        PutField(f, rec.data() + f.offset, key.data() + at);
        // Advances by the full width even after a short text, so later fields keep a fixed place.
        at += f.length;
    }
    // Assigned only here, so a failed call leaves the caller's key unchanged.
    out = key;
    return kOk;
}

int KeyFromBytes(std::span<const uint8_t> bytes, Key& out)
{
    if (bytes.size() > static_cast<size_t>(kKeySize)) return kKeyTooLong;
    Key key{};
    // An empty span may hold a null pointer, which memcpy must not receive even for zero bytes.
    if (!bytes.empty()) std::memcpy(key.data(), bytes.data(), bytes.size());
    out = key;
    return kOk;
}

int BoundLength(const Key& key, int keyLength)
{
    // With keyLength 4, OpenEndKey has 0xFF at byte 4 and gives 196, while OpenStartKey gives 4.
    for (size_t i = static_cast<size_t>(keyLength); i < key.size(); ++i)
        if (key[i] != 0) return kKeySize;
    return keyLength;
}

int CompareKeys(const Key& a, const Key& b) { return std::memcmp(a.data(), b.data(), a.size()); }

}  // namespace recordstore
