// UTF-8 texts as characters, for placing texts by column. ASCII takes the short way.
#pragma once
#include <string>
#include <string_view>

#include "libraries/settings/codepage.h"

// Appends the characters of the text.
inline void DecodeUtf8(std::string_view utf8, std::u32string& out)
{
    const size_t at = out.size();
    out.resize(at + utf8.size());
    char32_t* p = out.data() + at;
    for (size_t pos = 0; pos < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            *p++ = byte;
            ++pos;
        } else {
            *p++ = NextCodePoint(utf8, pos);
        }
    }
    out.resize(static_cast<size_t>(p - out.data()));
}

inline std::u32string DecodeUtf8(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    DecodeUtf8(utf8, out);
    return out;
}

// Writes one character in UTF-8 at p; returns the position after it.
inline char* PutUtf8(char* p, char32_t c)
{
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

// Appends the text in UTF-8.
inline void EncodeUtf8(std::u32string_view text, std::string& out)
{
    // Sized exactly: no blanking and no spare room per line. The count runs branch-free and runs
    // of eight ASCII characters, most of a line, are narrowed as a block (both vectorised).
    size_t bytes = 0;
    for (const char32_t c : text) bytes += 1 + size_t{c >= 0x80} + size_t{c >= 0x800} + size_t{c >= 0x10000};
    const size_t at = out.size();
    out.resize(at + bytes);
    char* p = out.data() + at;
    constexpr size_t kRun = 8;
    for (size_t i = 0; i < text.size();) {
        if (text.size() - i >= kRun) {
            char32_t any = 0;
            for (size_t k = 0; k < kRun; ++k) any |= text[i + k];
            if (any < 0x80) {
                for (size_t k = 0; k < kRun; ++k) p[k] = static_cast<char>(text[i + k]);
                p += kRun;
                i += kRun;
                continue;
            }
        }
        p = PutUtf8(p, text[i++]);
    }
}

inline std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    EncodeUtf8(text, out);
    return out;
}
