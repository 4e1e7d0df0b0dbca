// UTF-8 texts as characters, for placing texts by column.
#pragma once
#include <string>
#include <string_view>

#include "libraries/settings/codepage.h"

inline std::u32string DecodeUtf8(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) out.push_back(NextCodePoint(utf8, pos));
    return out;
}

inline void EncodeUtf8(std::u32string_view text, std::string& out)
{
    for (const char32_t c : text) {
        if (c < 0x80) out.push_back(static_cast<char>(c));
        else AppendUtf8(out, c);
    }
}

inline std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    EncodeUtf8(text, out);
    return out;
}
