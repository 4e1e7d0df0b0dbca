// Code page 850, the encoding of record texts and of the settings file, and Windows-1252, the
// encoding of the text files other programs read, to and from UTF-8; and the few UTF-8 helpers
// the conversions share with their callers.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Bytes 0x00-0x7F are ASCII in both encodings.
std::string Cp850ToUtf8(std::string_view cp850);

// Characters code page 850 cannot hold become '?'; malformed UTF-8 bytes become '?'.
std::string Utf8ToCp850(std::string_view utf8);

// Every byte has a character: the five bytes Windows-1252 leaves unassigned (81, 8D, 8F, 90,
// 9D) read as the C1 controls of the same number, as Windows reads them, so they write back.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Characters Windows-1252 cannot hold become '?'; malformed UTF-8 bytes become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// The code point at pos, advancing pos past it; a malformed byte gives U+FFFD and advances one.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos);

void AppendUtf8(std::string& out, char32_t cp);

// The first `chars` characters of a UTF-8 text.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t chars);
