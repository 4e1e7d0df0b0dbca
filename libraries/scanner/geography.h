// Spanish geography: countries 1..203 with ISO 3166 codes, provinces 1..50 (the official
// statistical codes, equal to the postal-code prefix), autonomous communities 1..18 and the
// statistics groups of countries. Names are UTF-8; a number without a name gives an empty text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Name lookups take the exact name first (accents, case and punctuation ignored), else the one
// entry whose name starts with the text; 0 when there is none or more than one.

int32_t CountryCount();
std::string CountryName(int32_t country);
int32_t CountryNumber(std::string_view name);
int32_t CountryNumberIso(std::string_view alpha3);   // 0 when unknown
int32_t CountryNumberIso2(std::string_view alpha2);  // 0 when unknown
std::string CountryIso3(int32_t country);
std::string CountryIso2(int32_t country);
int32_t HomeCountryNumber();  // the country named "ESPAÑA"

int32_t CommunityCount();
std::string CommunityName(int32_t community);
int32_t CommunityNumber(std::string_view name);

int32_t ProvinceCount();
std::string ProvinceName(int32_t province);
int32_t ProvinceNumber(std::string_view name);
int32_t ProvinceCommunityNumber(int32_t province);        // 0 when the province is out of range
int32_t PostalCodeProvince(std::string_view postalCode);  // province of the first two digits, else 0

int32_t IneGroupCount();
std::string IneGroupName(int32_t group);
int32_t IneGroupOfCountry(int32_t country);  // 0 = listed by itself, also out of range
