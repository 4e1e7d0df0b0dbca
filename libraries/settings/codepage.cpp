// Code pages 850 and Windows-1252 <-> UTF-8, each through a 128-entry table of its upper half.
#include "libraries/settings/codepage.h"

#include <cstdint>

namespace {

// Entry i is the character of byte 0x80 + i: byte 0xA4 is entry 36, U+00F1. Entries must stay
// distinct, or the way back would find the first of two equal ones and change the byte.
constexpr char16_t kUpper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8,
    0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC,
    0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569,
    0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518,
    0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE,
    0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Windows-1252: 0xA0-0xFF are Latin-1; 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned and map,
// as Windows maps them, to the C1 control of the same number, so every byte reads back as itself.
constexpr char16_t kUpper1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D,
    0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D,
    0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC,
    0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA,
    0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9,
    0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8,
    0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Neither table holds this value, which is how malformed input ends as '?' in ToSingleByte.
constexpr char32_t kMalformed = 0xFFFD;

using UpperHalf = char16_t[128];

// Searches the table backwards from character to byte: U+20AC is entry 0 of kUpper1252 and gives
// 0x80, while kUpper lacks it and gives '?'.
char ToSingleByte(char32_t cp, const UpperHalf& upper)
{
    if (cp < 0x80) return static_cast<char>(cp);
    for (int i = 0; i < 128; ++i)
        if (upper[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

// The UTF-8 length of an upper-half character: every table entry is below U+10000.
std::size_t Utf8Length(char16_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3; }

// Writes cp's UTF-8 bytes at p; the end of them.
char* PutUtf8(char* p, char32_t cp)
{
    // The first byte carries the length mark and the high bits, each further byte six bits: U+00F1
    // becomes 0xC0 | 3 and 0x80 | 0x31, that is C3 B1.
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | (cp >> 6));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (cp >> 18));
        *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

// Written at its exact size, so a short text stays in the string's own room; ASCII goes over as
// it is.
std::string FromSingleBytes(std::string_view text, const UpperHalf& upper)
{
    // First pass, measuring only. Utf8Length has to agree with PutUtf8 for every table entry,
    // since the second pass writes through a bare pointer without checking the end.
    std::size_t size = 0;
    for (const char c : text) {
        // char may be signed; without the cast an upper-half byte would be negative, pass as ASCII
        // and miss the table.
        const auto b = static_cast<unsigned char>(c);
        size += b < 0x80 ? 1 : Utf8Length(upper[b - 0x80]);
    }
    // Each upper-half entry needs at least two bytes, so equal sizes mean pure ASCII, and the text
    // can be copied unchanged.
    if (size == text.size()) return std::string(text);
    std::string out(size, '\0');
    char* p = out.data();
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        p = PutUtf8(p, b < 0x80 ? b : upper[b - 0x80]);
    }
    return out;
}

std::string ToSingleBytes(std::string_view utf8, const UpperHalf& upper)
{
    std::string out;
    // Each step reads at least one byte and writes exactly one, so the input size is enough room.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) out += ToSingleByte(NextCodePoint(utf8, i), upper);
    return out;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    // Four bytes is the longest form PutUtf8 writes.
    char bytes[4];
    out.append(bytes, PutUtf8(bytes, cp));
}

// pos must lie inside the text, as the first byte is read unchecked. It moves on by at least one,
// so a loop over any input ends.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos)
{
    const auto c = static_cast<unsigned char>(utf8[pos]);
    // Number of continuation bytes the first byte announces; -1 for a byte that cannot start a
    // character, such as a stray continuation byte.
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // Also catches a character cut off by the end of the text: a final C3 announces one more byte
    // that is not there.
    if (extra < 0 || pos + extra >= utf8.size()) {
        ++pos;
        return kMalformed;
    }
    // Strips the length mark: the mask is 0x1F, 0x0F or 0x07 for one, two or three further bytes.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto n = static_cast<unsigned char>(utf8[pos + k]);
        // Only the first byte is given up, and the next call starts right after it: C3 41 reads as
        // U+FFFD and then 'A', so the letter is not swallowed.
        if ((n & 0xC0) != 0x80) {
            ++pos;
            return kMalformed;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

// Counts code points, not bytes, so the cut falls between characters: two characters of "año" are
// three bytes. A shorter text comes back whole. The result is a view into the argument and lives
// no longer than its storage.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t chars)
{
    std::size_t pos = 0;
    for (std::size_t n = 0; n < chars && pos < utf8.size(); ++n) NextCodePoint(utf8, pos);
    return utf8.substr(0, pos);
}

// The four conversions differ only in direction and table; a pair must use the same table for
// texts to survive the round trip.
std::string Cp850ToUtf8(std::string_view cp850) { return FromSingleBytes(cp850, kUpper); }
std::string Utf8ToCp850(std::string_view utf8) { return ToSingleBytes(utf8, kUpper); }
std::string Cp1252ToUtf8(std::string_view cp1252) { return FromSingleBytes(cp1252, kUpper1252); }
std::string Utf8ToCp1252(std::string_view utf8) { return ToSingleBytes(utf8, kUpper1252); }
