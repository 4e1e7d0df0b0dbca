// Front-office date and time routines.
#include "frontoffice/foundation/fechas.h"

#include "frontoffice/foundation/programprofile.h"
#include "libraries/dates/calendar.h"
#include "libraries/dates/clock.h"
#include "libraries/dates/datepicture.h"
#include "libraries/dates/qxjulian.h"
#include "libraries/dates/stamp.h"

namespace {

// Turns day numbers, times in hundredths and change stamps into calendar values and text, and
// back. Month and year limits unpack the day into a civil date, change its parts and pack it again
// through DayOf, which clamps to the 16-bit range. Text routines rest on the date library, with
// the front office's own rules for the special days added here. The routines keep no state, but
// UnEditDate consults the program profile, so that must be set before dates are read.
dates::Ymd Civil(uint16_t day) { return dates::FromSerial(day); }
uint16_t DayOf(const dates::Ymd& date) { return dates::ClampToDay(dates::Serial(date)); }

// Keeps the last two decimal digits only: 7 gives "07" and 123 gives "23". Values must not be
// negative.
std::string TwoDigits(int value) { return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)}; }

}  // namespace

uint16_t TodaysDate() { return QxTodaysDate(); }
int32_t TimeOfDay() { return QxTimeOfDay(); }

uint16_t NextDate(uint16_t day) { return DateSum(day, 1); }
uint16_t PrevDate(uint16_t day) { return DateSum(day, -1); }
// The sum is made in 64 bits so that no int32_t offset can overflow before the clamp; the day
// before 0 stays 0.
uint16_t DateSum(uint16_t day, int32_t days) { return dates::ClampToDay(int64_t{day} + days); }
// Distances beyond 32,767 days wrap: from 0 to 40000 gives -25536.
int16_t DateDiff(uint16_t from, uint16_t to) { return static_cast<int16_t>(to - from); }

uint16_t FirstDayOfMonth(uint16_t day)
{
    const dates::Ymd date = Civil(day);
    return DayOf({date.Year, date.Month, 1});
}

uint16_t LastDayOfMonth(uint16_t day)
{
    const dates::Ymd date = Civil(day);
    return DayOf({date.Year, date.Month, dates::DaysInMonth(date.Year, date.Month)});
}

uint16_t FirstDayOfYear(uint16_t day) { return DayOf({Civil(day).Year, 1, 1}); }
uint16_t LastDayOfYear(uint16_t day) { return DayOf({Civil(day).Year, 12, 31}); }

int YearNum(uint16_t day) { return Civil(day).Year; }
int MonthNum(uint16_t day) { return Civil(day).Month; }
int WeekDayNum(uint16_t day) { return dates::WeekDay(day); }
std::string WeekDayName(uint16_t day)
{
    // Shown on screen, so with the accents the library's stored names leave out.
    constexpr const char* kShown[] = {"Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado"};
    const int n = WeekDayNum(day);
    // The bounds check keeps a weekday outside 0..6 from indexing past the table.
    return n >= 0 && n <= 6 ? kShown[n] : "";
}
std::string MonthName(uint16_t day) { return dates::MonthName(MonthNum(day)); }

std::string ShowDate(uint16_t day) { return dates::ShowDate(day); }

std::string EditDate(uint16_t day, std::string_view picture)
{
    // An N in the picture lets the end-of-range day through to the library; with other pictures it
    // shows as blank.
    const bool signedYears = picture.find('N') != std::string_view::npos;
    if (!signedYears && day == dates::kKeyRangeEnd) return {};
    return dates::EditDate(day, picture);
}

uint16_t UnEditDate(std::string_view text, std::string_view picture)
{
    const uint16_t day = dates::UnEditDate(text, picture);
    return day == dates::kBadDate && !ProgramProfile().KeepBadDates ? dates::kNoDate : day;
}

std::string DateText(uint16_t day)
{
    const dates::Ymd date = Civil(day);
    return TwoDigits(date.Year % 100) + TwoDigits(date.Month) + TwoDigits(date.Day);
}

uint16_t DateFromText(std::string_view text)
{
    if (text.size() != 6 && text.size() != 8) return dates::kNoDate;
    for (char c : text)
        if (c < '0' || c > '9') return dates::kNoDate;
    // Only digits get this far, so the length alone picks the picture; an impossible date such as
    // "991332" still gets UnEditDate's profile-dependent result.
    return UnEditDate(text, text.size() == 6 ? "AAMMDD" : "AAAAMMDD");
}

std::string TimeStr(int32_t time)
{
    if (time < 0) time = 0;
    const int32_t hours = time / 360000;
    // 4531299 gives 12 hours, 755 % 60 = 35 minutes and 45312 % 60 = 12 seconds, "12:35:12";
    // hundredths are dropped and hours do not wrap at 24.
    return (hours < 10 ? "0" : "") + std::to_string(hours) + ":" + TwoDigits(time / 6000 % 60) + ":" + TwoDigits(time / 100 % 60);
}

uint16_t TimeStampDate(double stamp) { return dates::StampDay(stamp); }
int32_t TimeStampTime(double stamp) { return dates::StampTime(stamp); }

std::string TimeStampText(double stamp)
{
    const uint16_t day = TimeStampDate(stamp);
    if (day == dates::kNoDate) return {};
    // Cutting to five characters keeps "hh:mm", which relies on hours of two digits.
    return ShowDate(day) + " " + TimeStr(TimeStampTime(stamp)).substr(0, 5);
}

double Now()
{
    const dates::DateTime now = dates::ClockNow();
    return dates::StampOf(now.Day, now.Time);
}
