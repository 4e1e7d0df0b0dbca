// Picture routines of the program: default pictures, trimming and right alignment.
#include "platform/qx/maskedit.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "libraries/dates/calendar.h"
#include "platform/qx/maskedit_p.h"
#include "platform/qx/qxeuro.h"

namespace {

// Turns values into text through letter pictures and reads typed text back. MaskEdit first tries
// MaskEditFast, which picks a direct writer by the picture's letter; when that returns false,
// MaskEditGeneral completes the picture, calls QxMaskEdit and trims the result. Both roads have to
// give the same bytes, so a change in one needs its twin in the other. MaskEditRight pads the
// trimmed text again, and the MaskUnEdit overloads share QxMaskUnEdit and assign the caller's
// value after a successful read. The currency mode is kept by the formatter, not here.
std::string Completed(std::string_view picture)
{
    if (picture.size() == 1) return std::string(picture) + DefaultPicture(picture.front());
    return std::string(picture);
}

// The width counts characters of the finished text: for the letters listed it is the number
// written after the letter, for others one character per mask position. "E12-" gives 12 and
// "JDD-MM-AAAA" gives 10.
std::size_t PictureWidth(std::string_view picture)
{
    if (picture.empty()) return 0;
    std::string_view body = picture.substr(1);
    switch (picture.front()) {
    case 'A':
    case 'E':
    case 'M':
    case 'P':
    case 'S':
    case 'X': {
        if (!body.empty() && body.back() == '-') body.remove_suffix(1);
        std::size_t width = 0;
        for (char c : body) {
            // A result of 0 means no padding, so a malformed or very large number leaves the text
            // as it is; the check before the multiplication also keeps width from overflowing.
            if (c < '0' || c > '9' || width > 1000) return 0;
            width = width * 10 + static_cast<std::size_t>(c - '0');
        }
        return width;
    }
    default: return body.size();
    }
}

std::size_t Utf8Length(std::string_view text)
{
    std::size_t length = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so "año" has 4
    // bytes but length 3.
    for (char c : text) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return length;
}

// The picture's width when it is at most four digits, as the formatter reads it.
std::optional<int> WrittenWidth(std::string_view digits)
{
    // Four digits keep the sum well within int; an empty text gives 0, which asks for no padding.
    if (digits.size() > 4) return std::nullopt;
    int width = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        width = width * 10 + (c - '0');
    }
    return width;
}

// The digits of `magnitude`, last first, into `digits`; their count (0 for 0).
int ReversedDigits(uint64_t magnitude, char (&digits)[20])
{
    // 20 places hold the largest uint64_t. For 0 nothing is written, so callers put the '0'
    // themselves.
    int n = 0;
    for (; magnitude != 0; magnitude /= 10) digits[n++] = static_cast<char>('0' + magnitude % 10);
    return n;
}

// Money: the amount in units of 10^-decimals with "." thousands and "," decimals, left-padded to
// the width.
bool FastMoney(char kind, std::string_view body, int64_t value, std::string& out)
{
    // The '-' matters when reading, where it allows negative input; here it is dropped, and a
    // negative amount gets its minus with or without it.
    if (!body.empty() && body.back() == '-') body.remove_suffix(1);
    const auto width = WrittenWidth(body);
    constexpr int kRoom = 48;
    // Widths above 24 take the general road, which keeps the padding loop inside the 48 places of
    // text.
    if (!width || *width > kRoom - 24) return false;
    // These choices mirror ParseMoney: pesetas have one decimal, 'E' has two, and 'M' follows the
    // mode and the configured decimals.
    const bool pesetas = kind == 'P' || (kind == 'M' && MaskCurrencyMode() == 1);
    const int decimals = pesetas ? 1 : (kind == 'E' ? 2 : MaskMoneyDecimals());
    const int64_t cents = value;
    // Refusing here hands the amount to the general road, which answers with an empty text.
    if (cents > kMoneyCentsLimit || cents < -kMoneyCentsLimit) return false;
    int64_t power = 1;
    for (int i = 0; i < decimals; ++i) power *= 10;
    const int64_t units = pesetas ? EuroCentsToPesetas(cents, decimals) : RoundedDivision(cents * power, 100);
    const uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    char text[kRoom];
    int at = kRoom;  // written from the right
    char digits[20];
    const int fraction = ReversedDigits(magnitude % static_cast<uint64_t>(power), digits);
    // Places beyond the fraction's own digits become zeros: 1205 cents through "E8" leave a
    // fraction of 5, written as ",05".
    for (int i = 0; i < decimals; ++i) text[--at] = i < fraction ? digits[i] : '0';
    if (decimals > 0) text[--at] = ',';
    const int whole = std::max(1, ReversedDigits(magnitude / static_cast<uint64_t>(power), digits));
    // digits still holds the fraction here, so a whole part of 0 has to overwrite the first place
    // or a leftover digit would show.
    if (whole == 1 && magnitude / static_cast<uint64_t>(power) == 0) digits[0] = '0';
    for (int i = 0; i < whole; ++i) {
        // Counting from the right puts a dot between groups of three: 123456 cents through "E10"
        // become "1.234,56" with two blanks in front.
        if (i > 0 && i % 3 == 0) text[--at] = '.';
        text[--at] = digits[i];
    }
    // The sign comes from the rounded units, so a small negative amount that rounds to 0 has no
    // minus.
    if (units < 0) text[--at] = '-';
    while (kRoom - at < *width) text[--at] = ' ';
    out.assign(text + at, static_cast<size_t>(kRoom - at));
    return true;
}

// An integer digit mask of 'Z' and '9' and an optional trailing '%': the digits right-aligned in
// the positions, zeros suppressed before the first '9' or digit, a negative value's minus in the
// blank before them (or in front), digits that do not fit in front; then the trimming of MaskEdit.
bool FastDigits(char kind, std::string_view body, int64_t value, std::string& out)
{
    const bool percent = !body.empty() && body.back() == '%';
    if (percent) body.remove_suffix(1);
    constexpr int kRoom = 64;
    // 32 positions, at most 10 digits that do not fit, a sign and a '%' stay within the 64 places
    // of text.
    if (body.empty() || body.size() > 32) return false;
    if (body.find_first_not_of("Z9") != std::string_view::npos) return false;
    switch (kind) {
    // The value is cut to the size of its kind, as AsKind does on the general road: 65535 through
    // an 'I' mask shows as -1.
    case 'I': value = static_cast<int16_t>(value); break;
    case 'W': value = static_cast<uint16_t>(value); break;
    default: value = static_cast<int32_t>(value); break;
    }
    const int positions = static_cast<int>(body.size());
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char digits[20];
    const int count = ReversedDigits(magnitude, digits);
    const int fit = std::min(positions, count);
    const int overflow = count - fit;
    // Without a '9' this is the number of positions, so a value of 0 then leaves every position
    // blank.
    const auto nine = static_cast<int>(std::min(body.find('9'), body.size()));
    // The earlier of the first significant digit and the first '9'. For 42 through "ZZZZ9" that is
    // min(5 - 2, 4) = 3; for 0 it is min(5, 4) = 4, which prints a single '0'.
    const int firstShown = overflow > 0 ? 0 : std::min(positions - fit, nine);  // positions: none shown
    char text[kRoom];
    int n = 0;
    // The minus takes the blank next to the digits when there is one: -42 through "ZZZZ9" gives "
    // -42", while -5 through "99" has no blank and gives "-05".
    const bool signInBlank = value < 0 && overflow == 0 && firstShown > 0 && firstShown < positions;
    if (value < 0 && !signInBlank) text[n++] = '-';
    // digits runs backwards, so the leading digits without a position are at its high end: 123
    // through "Z9" writes '1' here and "23" below.
    for (int i = count - 1; i >= fit; --i) text[n++] = digits[i];
    for (int i = 0; i < positions; ++i) {
        const int fromRight = positions - 1 - i;
        if (i < firstShown) text[n++] = signInBlank && i == firstShown - 1 ? '-' : ' ';
        else text[n++] = fromRight < fit ? digits[fromRight] : '0';
    }
    if (percent) text[n++] = '%';
    int end = n;
    while (end > 0 && text[end - 1] == ' ') --end;
    int begin = 0;
    if (kind == 'L')
        while (begin < end && text[begin] == ' ') ++begin;
    out.assign(text + begin, static_cast<size_t>(end - begin));
    return true;
}

// Texts (X, S): the text cut to the width in characters (25 without one), then its trailing blanks
// and NUL characters cut.
bool FastText(std::string_view body, std::string_view text, std::string& out)
{
    const auto width = body.empty() ? std::optional<int>(25) : WrittenWidth(body);
    if (!width) return false;
    // seen counts whole characters while end is a byte offset; the cut falls just before a lead
    // byte, so a UTF-8 character is not split.
    std::size_t end = text.size(), seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == static_cast<std::size_t>(*width)) {
            end = i;
            break;
        }
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
    out.assign(text.data(), end);
    return true;
}

// Dates (J): day, month and year fields written straight from the day number; a picture with an
// "N" reads the number as signed (days before 1980). Pictures the formatter reads otherwise (no
// field, a second leading 'J', longer than 32) go the general way.
bool FastDate(std::string_view body, int64_t value, std::string& out)
{
    if (body.empty()) body = "DD-MM-AAAA";
    if (body.size() > 32 || body.front() == 'J' || body.find_first_of("DMAN") == std::string_view::npos) return false;
    const auto day = static_cast<uint16_t>(value);
    const bool isSigned = body.find('N') != std::string_view::npos;
    // Both marks print as empty text, but in a signed picture the bits of kBadDate are an ordinary
    // day and get written.
    if (day == dates::kNoDate || (!isSigned && day == dates::kBadDate)) {
        out.clear();
        return true;
    }
    // The same 16 bits are read in two ways: those of 65000 mean day -536 when the picture has an
    // 'N'.
    const dates::Ymd date = dates::FromSerial(isSigned ? static_cast<int16_t>(day) : static_cast<int32_t>(day));
    // Even 32 single-letter fields of two digits each need just 64 places.
    char text[80];
    int n = 0;
    const auto put = [&](int number, int width) {  // zero-padded to width, never cut
        char digits[20];
        const int count = std::max(1, ReversedDigits(static_cast<uint64_t>(number), digits));
        if (number == 0) digits[0] = '0';
        for (int i = count; i < width; ++i) text[n++] = '0';
        for (int i = count - 1; i >= 0; --i) text[n++] = digits[i];
    };
    for (std::size_t i = 0; i < body.size();) {
        const char letter = body[i];
        if (letter != 'D' && letter != 'M' && letter != 'A' && letter != 'N') {
            text[n++] = letter;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < body.size() && body[end] == letter) ++end;
        // The run length picks the form: for the year 1997, "A" gives 7, "AA" gives 97 and three
        // or more give 1997. Day and month stop at two places, and a single 'D' still writes both
        // digits of 12.
        const int width = static_cast<int>(end - i);
        if (letter == 'D') put(date.Day, std::min(width, 2));
        else if (letter == 'M') put(date.Month, std::min(width, 2));
        else if (width >= 3) put(date.Year, 4);
        else put(date.Year % (width == 1 ? 10 : 100), width);
        i = end;
    }
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
    out.assign(text, static_cast<size_t>(n));
    return true;
}

template <typename T> bool ReadInto(std::string_view text, T& value, std::string_view picture)
{
    MaskReading reading;
    if (!QxMaskUnEdit(text, Completed(picture), reading)) return false;
    // A picture can yield more than the target type holds, such as a day number above 32767 for
    // int16_t; refusing here avoids a wrapped result.
    if (reading.Integer < std::numeric_limits<T>::min() || reading.Integer > std::numeric_limits<T>::max()) return false;
    value = static_cast<T>(reading.Integer);
    return true;
}

}  // namespace

std::string DefaultPicture(char letter)
{
    switch (letter) {
    case 'I': return "ZZZZ9";
    case 'J': return "DD-MM-AAAA";
    case 'X': return "25";
    default: return {};
    }
}

bool MaskEditFast(const MaskValue& value, std::string_view picture, std::string& out)
{
    if (picture.empty()) return false;
    const char kind = picture.front();
    std::string_view body = picture.substr(1);
    // X and S are the text pictures with a direct way; a text through 'A' is sent to the general
    // road by the check below.
    if (kind == 'X' || kind == 'S') return value.IsText() && FastText(body, value.Text(), out);
    if (value.IsText()) return false;
    switch (kind) {
    case 'E':
    case 'M':
    case 'P': return FastMoney(kind, body, value.Integer(), out);
    case 'I':
        // FastText and FastDate fill in their own defaults, but FastDigits refuses an empty body,
        // so a bare 'I' gets its mask here.
        if (body.empty()) body = "ZZZZ9";
        [[fallthrough]];
    case 'L':
    case 'W':
    case 'Y': return FastDigits(kind, body, value.Integer(), out);
    case 'J': return FastDate(body, value.Integer(), out);
    default: return false;
    }
}

std::string MaskEdit(const MaskValue& value, std::string_view picture)
{
    std::string text;
    if (MaskEditFast(value, picture, text)) return text;
    return MaskEditGeneral(value, picture);
}

void MaskEdit(const MaskValue& value, std::string_view picture, std::string& out)
{
    if (!MaskEditFast(value, picture, out)) out = MaskEditGeneral(value, picture);
}

std::string MaskEditGeneral(const MaskValue& value, std::string_view picture)
{
    const std::string completed = Completed(picture);
    std::string text = QxMaskEdit(value, completed);
    // The length 2 is needed: built from the literal alone, the view would end before the NUL and
    // just blanks would be trimmed.
    const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    text.erase(end == std::string::npos ? 0 : end + 1);
    // On an empty text the search gives npos, and erasing that many characters from 0 leaves it
    // empty.
    if (!completed.empty() && completed.front() == 'L') text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::string MaskEditRight(const MaskValue& value, std::string_view picture)
{
    std::string text = MaskEdit(value, picture);
    const std::size_t width = PictureWidth(Completed(picture));
    const std::size_t length = Utf8Length(text);
    // Blanks that MaskEdit cut are put back on the left: 42 through "LZZZZ9" arrives as "42" and
    // leaves as "   42". A longer text is not cut.
    if (length < width) text.insert(0, width - length, ' ');
    return text;
}

bool MaskUnEdit(std::string_view text, int32_t& value, std::string_view picture) { return ReadInto(text, value, picture); }

bool MaskUnEdit(std::string_view text, int16_t& value, std::string_view picture) { return ReadInto(text, value, picture); }

bool MaskUnEdit(std::string_view text, uint16_t& value, std::string_view picture) { return ReadInto(text, value, picture); }

bool MaskUnEdit(std::string_view text, double& value, std::string_view picture)
{
    MaskReading reading;
    if (!QxMaskUnEdit(text, Completed(picture), reading)) return false;
    // An empty picture has already failed above, so front() has a letter to read. 'D' is the kind
    // whose reader fills Real; numbers of the other kinds arrive in Integer.
    value = picture.front() == 'D' ? reading.Real : static_cast<double>(reading.Integer);
    return true;
}

bool MaskUnEdit(std::string_view text, std::string& value, std::string_view picture)
{
    MaskReading reading;
    if (!QxMaskUnEdit(text, Completed(picture), reading)) return false;
    value = std::move(reading.Text);
    return true;
}

int CurrencyMode() { return MaskCurrencyMode(); }
void SetCurrencyMode(int mode) { SetMaskCurrencyMode(mode); }
