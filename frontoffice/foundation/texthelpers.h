// Text helpers of the front office on UTF-8 texts.
#pragma once
#include <string>
#include <string_view>

// Lower case of the letters code page 850 holds ('Ñ' -> 'ñ', 'Á' -> 'á'); others unchanged.
char32_t LowCaseChar(char32_t ch);
std::string LowerCase(std::string_view text);

// For keys, searches and exported files: a-z -> A-Z and 'ñ' -> 'N'; everything else unchanged.
std::string UpperCaseAscii(std::string_view text);

// Count copies of the character; empty for a count below 1.
std::string RepeatChar(int count, char32_t ch);

// A file in a folder named by a setting: the folder as it stands when it ends in a separator, else
// one "/" between them; the name alone for an empty folder.
std::string FolderFile(std::string_view folder, std::string_view name);
