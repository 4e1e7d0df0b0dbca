// Dates written and read through date pictures: D day, M month, A year ("AA" two digits,
// "AAAA" four), N year of a date that may lie before 1980; any other character is a literal.
// A leading 'J' (the mask kind letter of a date) is skipped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace dates {

// A picture with an N field reads the day number as signed 16-bit (negative = before 1980)
// and only day 0 is empty; otherwise days 0 and 65535 give an empty text.
std::string EditDate(uint16_t day, std::string_view picture);

// 0 when the text holds no digit, 65535 when its digits make no date through the picture.
// Fields are taken by position when the text is all digits, else as digit groups in picture order;
// a two-digit year follows ExpandYear, a missing year is the current one.
uint16_t UnEditDate(std::string_view text, std::string_view picture);

// "DD-MM-AA"; empty for days 0 and 65535.
std::string ShowDate(uint16_t day);

// " h:mm:ss:cc": hours, minutes, seconds and hundredths, two characters each, the hour's first
// one a blank below 10 hours (11 characters).
std::string TimeStrHundredths(int32_t time);

}  // namespace dates
