// Field types of stored records: the record prefix, little-endian integers at offsets,
// length-prefixed texts (string[N]) and zero-terminated texts (text[N], N characters in N + 1
// bytes), both code page 850 on disk and UTF-8 in the program.
#pragma once
#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "libraries/settings/codepage.h"

#pragma pack(push, 1)
template <std::size_t N> struct PStr {
    static_assert(N >= 1 && N <= 255);
    uint8_t Len;
    char Chars[N];

    std::string Raw() const { return std::string(Chars, std::min<std::size_t>(Len, N)); }
    std::string Text() const { return Cp850ToUtf8(Raw()); }
    // False (and nothing stored) when the text does not fit.
    [[nodiscard]] bool SetRaw(std::string_view cp850)
    {
        if (cp850.size() > N) return false;
        Len = static_cast<uint8_t>(cp850.size());
        std::memset(Chars, 0, N);
        std::memcpy(Chars, cp850.data(), cp850.size());
        return true;
    }
    [[nodiscard]] bool SetText(std::string_view utf8) { return SetRaw(Utf8ToCp850(utf8)); }
    // Stores the first N characters of a longer text.
    void SetTextCut(std::string_view utf8) { (void)SetRaw(std::string_view(Utf8ToCp850(utf8)).substr(0, N)); }
};

template <std::size_t N> struct ZStr {
    char Chars[N + 1];

    std::string Raw() const { return std::string(Chars, strnlen(Chars, N)); }
    std::string Text() const { return Cp850ToUtf8(Raw()); }
    [[nodiscard]] bool SetRaw(std::string_view cp850)
    {
        if (cp850.size() > N) return false;
        std::memset(Chars, 0, N + 1);
        std::memcpy(Chars, cp850.data(), cp850.size());
        return true;
    }
    [[nodiscard]] bool SetText(std::string_view utf8) { return SetRaw(Utf8ToCp850(utf8)); }
    // Stores the first N characters of a longer text.
    void SetTextCut(std::string_view utf8) { (void)SetRaw(std::string_view(Utf8ToCp850(utf8)).substr(0, N)); }
};

// Bytes 0-8 of every data-file and replicated-table record; the record's own fields start at 9.
struct RecordPrefix {
    char Estado;   // +0  ' ' live, anything else deleted
    double Sello;  // +1  change stamp, written by the record store only; 0.0 = never stored
};
#pragma pack(pop)

static_assert(sizeof(PStr<30>) == 31 && sizeof(ZStr<30>) == 31);
static_assert(sizeof(RecordPrefix) == 9 && offsetof(RecordPrefix, Sello) == 1);

constexpr std::size_t kFirstFieldOffset = 9;

inline RecordPrefix ReadPrefix(const void* record)
{
    RecordPrefix p;
    std::memcpy(&p, record, sizeof p);
    return p;
}

inline bool IsLiveRecord(const void* record) { return ReadPrefix(record).Estado == ' '; }

// A record whose stamp is 0.0 was never stored: saving it adds it, otherwise it is updated.
inline bool NeverStored(const void* record) { return ReadPrefix(record).Sello == 0.0; }

// Little-endian integers at a byte offset of a record (any alignment). Records are read in
// place as packed structs too, so the program runs on little-endian machines only.
static_assert(std::endian::native == std::endian::little);

template <std::integral T> T GetLE(const void* record, std::size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(record) + offset, sizeof v);
    return v;
}

template <std::integral T> void PutLE(void* record, std::size_t offset, std::type_identity_t<T> value)
{
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

// A zero-terminated text[n] at an offset: at most n characters in n + 1 bytes.
inline std::string GetZText(const void* record, std::size_t offset, std::size_t n)
{
    const char* p = static_cast<const char*>(record) + offset;
    return Cp850ToUtf8(std::string_view(p, strnlen(p, n)));
}

// Stores the text cut to n characters, zero-filling the rest of the n + 1 bytes.
inline void PutZText(void* record, std::size_t offset, std::size_t n, std::string_view utf8)
{
    const std::string cp = Utf8ToCp850(utf8).substr(0, n);
    char* p = static_cast<char*>(record) + offset;
    std::memset(p, 0, n + 1);
    std::memcpy(p, cp.data(), cp.size());
}
