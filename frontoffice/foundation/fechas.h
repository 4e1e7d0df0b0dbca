// Date and time routines of the front office over the date library: day numbers (1 = 1 January
// 1980, 0 = no date), times in hundredths of a second since midnight and change stamps.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

uint16_t TodaysDate();
int32_t TimeOfDay();

// Results are kept within 0..65535.
uint16_t NextDate(uint16_t day);
uint16_t PrevDate(uint16_t day);
uint16_t DateSum(uint16_t day, int32_t days);
// To - From in days, signed 16-bit.
int16_t DateDiff(uint16_t from, uint16_t to);

uint16_t FirstDayOfMonth(uint16_t day);
uint16_t LastDayOfMonth(uint16_t day);
uint16_t FirstDayOfYear(uint16_t day);
uint16_t LastDayOfYear(uint16_t day);

int YearNum(uint16_t day);              // four-digit year
int MonthNum(uint16_t day);             // 1..12
int WeekDayNum(uint16_t day);           // 0 Sunday .. 6 Saturday
std::string WeekDayName(uint16_t day);  // "Domingo" .. "Sábado", as shown on screen
std::string MonthName(uint16_t day);    // "Enero" .. "Diciembre"

std::string ShowDate(uint16_t day);  // "DD-MM-AA"; empty for 0 and 65535
// Empty for days 0, 32767 and 65535 (pictures with N years: only for 0).
std::string EditDate(uint16_t day, std::string_view picture);
// 0 when the text is no valid date; under resweb's profile 65535 when its digits make no date.
uint16_t UnEditDate(std::string_view text, std::string_view picture);

std::string DateText(uint16_t day);            // "yymmdd"
uint16_t DateFromText(std::string_view text);  // "yymmdd" or "yyyymmdd"; 0 when it is no date

std::string TimeStr(int32_t time);  // "hh:mm:ss"

// Change stamps (days since 30 December 1899, time as the fraction).
uint16_t TimeStampDate(double stamp);     // 0 when it is no stamp
int32_t TimeStampTime(double stamp);      // 0 when it is no stamp
std::string TimeStampText(double stamp);  // ShowDate, a blank and "hh:mm"; empty when it is no stamp
double Now();                             // the current moment as a stamp
