// Tables behind the geography lookups, private to the scanner library.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t kCountryCount = 203;
inline constexpr int32_t kIneGroupCount = 6;

struct CountryEntry {
    const char* Name;     // Spanish, UTF-8
    char Iso3[4];         // ISO 3166 alpha-3
    char Iso2[3];         // ISO 3166 alpha-2
    int32_t IneGroup;     // 0 = listed by itself, else 1..kIneGroupCount
    const char* Aliases;  // further accepted names, '|' between them; may be empty
};

extern const CountryEntry kCountries[kCountryCount];  // countrytable.cpp, generated
extern const char* const kIneGroupNames[kIneGroupCount];

// Comparison form of a name: letters without accents in upper case ('ñ' becomes 'N'), digits,
// and one blank wherever anything else stood; no leading or trailing blank.
std::string FoldName(std::string_view utf8);
