// Field types of stored records: length-prefixed texts (string[N]) and zero-terminated texts
// (text[N], N characters in N + 1 bytes), both code page 850 on disk and UTF-8 in the program.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "libraries/settings/codepage.h"

#pragma pack(push, 1)
template <std::size_t N>
struct PStr {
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
};

template <std::size_t N>
struct ZStr {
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
};
#pragma pack(pop)

static_assert(sizeof(PStr<30>) == 31 && sizeof(ZStr<30>) == 31);
