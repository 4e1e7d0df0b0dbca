// Code page 850, the encoding of record texts and of the settings file, to and from UTF-8.
#pragma once
#include <string>
#include <string_view>

// Bytes 0x00-0x7F are ASCII in both encodings.
std::string Cp850ToUtf8(std::string_view cp850);

// Characters code page 850 cannot hold become '?'; malformed UTF-8 bytes become '?'.
std::string Utf8ToCp850(std::string_view utf8);
