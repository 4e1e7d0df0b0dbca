// Date pictures and the time text with hundredths.
#include "libraries/dates/datepicture.h"

#include <vector>

#include "libraries/dates/calendar.h"
#include "libraries/dates/clock.h"

namespace dates {
namespace {

// A run of one repeated letter in a picture; Width is the length of the run.
struct Field {
    char Letter;  // 'D', 'M', 'A' or 'N'
    int Width;
};

bool IsDateLetter(char c) { return c == 'D' || c == 'M' || c == 'A' || c == 'N'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsYear(char letter) { return letter == 'A' || letter == 'N'; }

std::string_view Body(std::string_view picture)
{
    if (!picture.empty() && picture.front() == 'J') picture.remove_prefix(1);
    return picture;
}

// One N anywhere switches the whole picture to signed day numbers, for writing and reading alike.
bool ReadsSigned(std::string_view body) { return body.find('N') != std::string_view::npos; }

// Literals are dropped and a change of letter ends a field, so "DD-MM-AA" and "DDMMAA" both give
// D, M and A of width 2.
std::vector<Field> Fields(std::string_view body)
{
    std::vector<Field> fields;
    for (std::size_t i = 0; i < body.size();) {
        if (!IsDateLetter(body[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < body.size() && body[end] == body[i]) ++end;
        fields.push_back({body[i], static_cast<int>(end - i)});
        i = end;
    }
    return fields;
}

// Fills with zeros on the left but never cuts: 123 at width 2 stays "123".
std::string Padded(int value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string FieldText(const Field& field, const Ymd& date)
{
    switch (field.Letter) {
    case 'D': return Padded(date.Day, std::min(field.Width, 2));
    case 'M': return Padded(date.Month, std::min(field.Width, 2));
    default:
        // Three or more letters write the year in four digits. For 1985, two letters give "85" and
        // one gives "5".
        if (field.Width >= 3) return Padded(date.Year, 4);
        return Padded(date.Year % (field.Width == 1 ? 10 : 100), field.Width);
    }
}

// Splits the text into one digit string per field; false when they cannot be matched.
bool SplitDigits(std::string_view text, const std::vector<Field>& fields, std::vector<std::string>& parts)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool allDigits = true;
    for (char c : text) allDigits = allDigits && IsDigit(c);
    parts.clear();
    // With separators the digit groups may have any length here: "5/3/24" gives 5, 3 and 24. Only
    // their number must match the fields; the caller checks the lengths.
    if (!allDigits) {
        for (std::size_t i = 0; i < text.size();) {
            if (!IsDigit(text[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < text.size() && IsDigit(text[end])) ++end;
            parts.emplace_back(text.substr(i, end - i));
            i = end;
        }
        return parts.size() == fields.size();
    }
    // All digits: fields by position; a year may be typed with two digits more or fewer.
    int total = 0;
    for (const Field& f : fields) total += f.Width;
    const int length = static_cast<int>(text.size());
    int yearWidthChange = 0;
    // "DD-MM-AA" adds up to 6, so the 8 digits of "05031985" widen the year to 4. For
    // "DD-MM-AAAA", 6 digits narrow it to 2. Any other difference is refused, as the digits could
    // not be assigned by position.
    if (length != total) {
        for (const Field& f : fields) {
            if (IsYear(f.Letter) && f.Width == 4 && length == total - 2) yearWidthChange = -2;
            if (IsYear(f.Letter) && f.Width == 2 && length == total + 2) yearWidthChange = 2;
        }
        if (yearWidthChange == 0) return false;
    }
    std::size_t at = 0;
    for (const Field& f : fields) {
        const int width = f.Width + (IsYear(f.Letter) ? yearWidthChange : 0);
        parts.emplace_back(text.substr(at, width));
        at += width;
    }
    return true;
}

}  // namespace

std::string EditDate(uint16_t day, std::string_view picture)
{
    const std::string_view body = Body(picture);
    const bool isSigned = ReadsSigned(body);
    if (day == kNoDate || (!isSigned && day == kBadDate)) return {};
    // Through a signed picture 65535 is day -1, 30 December 1979, which is why the test above
    // treats it as empty only for unsigned pictures.
    const Ymd date = FromSerial(isSigned ? static_cast<int16_t>(day) : static_cast<int32_t>(day));
    std::string text;
    for (std::size_t i = 0; i < body.size();) {
        if (!IsDateLetter(body[i])) {
            text += body[i++];
            continue;
        }
        std::size_t end = i;
        while (end < body.size() && body[end] == body[i]) ++end;
        text += FieldText({body[i], static_cast<int>(end - i)}, date);
        i = end;
    }
    return text;
}

uint16_t UnEditDate(std::string_view text, std::string_view picture)
{
    bool anyDigit = false;
    for (char c : text) anyDigit = anyDigit || IsDigit(c);
    if (!anyDigit) return kNoDate;
    const std::string_view body = Body(picture);
    const std::vector<Field> fields = Fields(body);
    std::vector<std::string> parts;
    if (fields.empty() || !SplitDigits(text, fields, parts)) return kBadDate;

    // A picture without a day or month field takes the first: "03-24" read through "MM-AA" is 1
    // March 2024.
    Ymd date{0, 1, 1};
    bool hasYear = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& digits = parts[i];
        // Checked before the conversion, so that a long run of digits can't make std::stoi throw
        // for being out of range.
        if (digits.size() > 4) return kBadDate;
        const int value = std::stoi(digits);
        if (IsYear(fields[i].Letter)) {
            hasYear = true;
            // The digits typed decide, not the picture's width: "85" becomes 1985 under "AAAA"
            // too. Years of one or three digits are refused.
            if (digits.size() == 2) date.Year = ExpandYear(value);
            else if (digits.size() == 4) date.Year = value;
            else return kBadDate;
        } else {
            if (digits.size() > 2) return kBadDate;
            (fields[i].Letter == 'D' ? date.Day : date.Month) = value;
        }
    }
    // The year comes from the installed clock, so "29-02" without a year is accepted only when
    // that clock stands in a leap year.
    if (!hasYear) date.Year = FromSerial(ClockNow().Day).Year;
    if (!IsValidYmd(date)) return kBadDate;
    const int32_t serial = Serial(date);
    if (ReadsSigned(body)) {
        // -1 and 0 would read back as the unreadable and the empty date.
        if (serial < -32768 || serial > 32767 || serial == 0 || serial == -1) return kBadDate;
        // Keeps the 16-bit pattern, which EditDate turns back: serial -536 is stored as 65000.
        return static_cast<uint16_t>(static_cast<int16_t>(serial));
    }
    // Without an N field, dates up to 31-12-1979 have no day number and come back as unreadable.
    return serial >= 1 && serial <= kLastDate ? static_cast<uint16_t>(serial) : kBadDate;
}

std::string ShowDate(uint16_t day) { return EditDate(day, "DD-MM-AA"); }

// Negative times count as midnight, and hours are not wrapped at 24. For example, 5220525 gives
// "14:30:05:25".
std::string TimeStrHundredths(int32_t time)
{
    if (time < 0) time = 0;
    const int32_t hours = time / 360000;
    std::string text = Padded(hours, 2);
    // Below ten hours Padded has put a zero first, which is overwritten so that the text keeps its
    // width: " 9", not "09".
    if (hours < 10) text[0] = ' ';
    return text + ":" + Padded(time / 6000 % 60, 2) + ":" + Padded(time / 100 % 60, 2) + ":" + Padded(time % 100, 2);
}

}  // namespace dates
