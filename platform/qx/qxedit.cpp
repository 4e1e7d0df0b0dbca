// The picture-mask formatter and reader.
#include "platform/qx/qxedit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "libraries/dates/calendar.h"
#include "libraries/dates/datepicture.h"
#include "platform/qx/qxeuro.h"

namespace {

// Formats numbers, money, dates and texts through a picture and reads typed text back. The
// picture's first letter chooses the kind through KindOf, and the rest is parsed into a DigitMask,
// a MoneyPicture, a date picture or a width, which both directions share. QxMaskEdit answers an
// empty text when picture and value do not go together; QxMaskUnEdit resets the reading, fills it
// and returns whether the text fitted. The two atomics are the shared state: they are read each
// time a money picture is parsed, so a change applies from the next call.
std::atomic<int> currencyMode{0};
// Decimals of an 'M' picture outside peseta mode; the setter keeps it between 0 and 4.
std::atomic<int> moneyDecimals{2};

constexpr std::string_view kDefaultDatePicture = "DD-MM-AAAA";
// Used for a bare 'X' or 'S'; a bare 'A' has width 0 instead.
constexpr int kDefaultTextWidth = 25;

// Plain ASCII ranges, independent of the locale; bytes of accented letters are neither digit nor
// letter and pass through a digit mask as literals.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The whole number written in the text, nullopt when it is not all digits (or too long).
std::optional<int> WidthOf(std::string_view digits)
{
    // Four digits at most, so width cannot overflow. An empty text counts as 0, which lets a bare
    // money letter parse.
    if (digits.size() > 4) return std::nullopt;
    int width = 0;
    for (char c : digits) {
        if (!IsDigit(c)) return std::nullopt;
        width = width * 10 + (c - '0');
    }
    return width;
}

// --- texts ---------------------------------------------------------------------------------------

std::size_t Utf8LengthQxedit(std::string_view text)
{
    std::size_t length = 0;
    for (char c : text) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return length;
}

std::string Utf8Prefix(std::string_view text, std::size_t characters)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cut is made at the lead byte of the first character too many, so none is split:
        // "año" cut to 2 stops at byte 3 and gives "añ".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == characters) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

std::string LeftPadded(std::string text, std::size_t width)
{
    // Padding counts characters, not bytes, so accented texts line up too; a text already wider is
    // returned whole.
    const std::size_t length = Utf8LengthQxedit(text);
    if (length < width) text.insert(0, width - length, ' ');
    return text;
}

// --- digit masks ---------------------------------------------------------------------------------

struct DigitMask {
    // A view into the caller's picture, which must outlive the mask.
    std::string_view Body;
    std::size_t Comma;  // position of the decimal comma, npos when none
    int IntPositions = 0;
    int Decimals = 0;
    // Set by a sign anywhere in the mask. It decides whether a negative number may be read;
    // writing shows a minus even without it.
    bool HasSign = false;
};

std::optional<DigitMask> ParseDigitMask(std::string_view body)
{
    // Without a comma the position is npos, so every digit position counts as an integer one.
    // "ZZZ.ZZ9,99-" gives 6 integer positions, 2 decimals and a sign.
    DigitMask mask{body, body.find(','), 0, 0, false};
    int commas = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == 'Z' || c == '9') {
            (i < mask.Comma ? mask.IntPositions : mask.Decimals)++;
        } else if (c == ',') {
            ++commas;
        } else if (c == '-' || c == '+') {
            mask.HasSign = true;
        } else if (IsLetter(c) || IsDigit(c)) {
            // Other letters and digits make the mask invalid, while punctuation, blanks and '%'
            // are kept as literals.
            return std::nullopt;
        }
    }
    if (commas > 1 || mask.IntPositions + mask.Decimals == 0) return std::nullopt;
    return mask;
}

bool IsDigitPosition(char c) { return c == 'Z' || c == '9'; }

// Writes the integer digits (no leading zeros, empty for zero) and the decimal digits through the mask.
std::string FillDigitMask(const DigitMask& mask, bool negative, const std::string& intDigits, const std::string& decDigits)
{
    const std::string_view body = mask.Body;
    std::string out(body.size(), ' ');
    // Digits are matched to positions from the right; the leading ones left over go in front of
    // the mask, so 12345 through "ZZ9" gives "12345" and not a shortened number.
    const int fit = std::min<int>(mask.IntPositions, static_cast<int>(intDigits.size()));
    const std::string overflow = intDigits.substr(0, intDigits.size() - fit);
    const std::size_t intEnd = std::min(mask.Comma, body.size());

    std::size_t firstDigit = std::string::npos, lastDigitPos = 0;
    for (std::size_t i = 0; i < body.size(); ++i)
        if (IsDigitPosition(body[i])) {
            firstDigit = std::min(firstDigit, i);
            lastDigitPos = i;
        }

    // Integer part, left to right.
    int position = 0;
    bool forced = false;  // a '9' was met: every later position shows its digit
    // With digits in front of the mask, a '.' ahead of the first position has to show as well.
    bool shownLeft = !overflow.empty();
    std::size_t firstShown = std::string::npos;
    for (std::size_t i = 0; i < intEnd; ++i) {
        const char c = body[i];
        if (IsDigitPosition(c)) {
            forced = forced || c == '9';
            // Distance from the units position. For 1234 in six positions, the third one has
            // distance 3 and takes '1', the first significant digit.
            const int fromRight = mask.IntPositions - 1 - position++;
            const bool hasDigit = fromRight < fit;
            if (hasDigit || forced || shownLeft) {
                out[i] = hasDigit ? intDigits[intDigits.size() - 1 - fromRight] : '0';
                shownLeft = true;
                firstShown = std::min(firstShown, i);
            }
        } else if (c == '.') {
            // A dot stays blank until a digit stands to its left: 42 through "Z.ZZ9" gives "
            // 42".
            if (shownLeft) out[i] = '.';
        } else if ((c == '-' || c == '+') && i < firstDigit) {
            // floating sign, placed below
        } else if (c == '-' || c == '+') {
            // A sign after the first digit position has a fixed place: '-' is blank for values
            // that are not negative, '+' shows either sign.
            out[i] = negative ? '-' : (c == '+' ? '+' : ' ');
        } else {
            out[i] = c;
        }
    }
    // Decimal part: every position shows its digit.
    std::size_t decimal = 0;
    for (std::size_t i = intEnd; i < body.size(); ++i) {
        const char c = body[i];
        if (IsDigitPosition(c)) {
            // Relies on decDigits holding at least mask.Decimals digits; both callers pad it to
            // that length.
            out[i] = decDigits[decimal++];
        } else if (c == '-' || c == '+') {
            out[i] = negative ? '-' : (c == '+' ? '+' : ' ');
        } else {
            out[i] = c;
        }
    }
    // With no integer digit shown, the sign goes before the comma: -0.5 through "ZZ,99" gives "
    // -,50".
    if (firstShown == std::string::npos && mask.Comma < body.size()) firstShown = mask.Comma;

    const bool trailingSign = [&] {
        for (std::size_t i = lastDigitPos + 1; i < body.size(); ++i)
            if (body[i] == '-' || body[i] == '+') return true;
        return false;
    }();
    const bool leadingPlus = firstDigit != std::string::npos && body.substr(0, firstDigit).find('+') != std::string::npos;
    // A trailing sign position already shows the minus, so a second one is not added in front.
    const char sign = negative && !trailingSign ? '-' : (!negative && leadingPlus ? '+' : '\0');
    std::string prefix = overflow;
    if (sign != '\0' && firstShown != std::string::npos) {
        std::size_t slot = std::string::npos;
        // The last blank before the first shown digit takes the sign, so it sits next to the
        // number: -1234.56 through "-ZZZ.ZZ9,99" gives "  -1.234,56". With no blank, or with
        // digits in front of the mask, the sign goes at the very start and the text grows.
        if (overflow.empty())
            for (std::size_t i = 0; i < firstShown; ++i)
                if (out[i] == ' ') slot = i;
        if (slot != std::string::npos) out[slot] = sign;
        else prefix.insert(prefix.begin(), sign);
    }
    return prefix + out;
}

std::string IntegerThroughMask(const DigitMask& mask, int64_t value)
{
    const bool negative = value < 0;
    // Subtracting as unsigned gives the right magnitude even for the smallest int64_t, which has
    // no positive counterpart.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // Zero is passed as no digits, so 'Z' positions stay blank and a '9' brings up the '0'.
    // Integer kinds fill decimal positions with zeros: 5 through "ZZ9,99" gives "  5,00".
    return FillDigitMask(mask, negative, magnitude == 0 ? "" : std::to_string(magnitude), std::string(mask.Decimals, '0'));
}

std::string RealThroughMask(const DigitMask& mask, double value)
{
    // The scaled value and 10^Decimals must fit in 64 bits: more than 18 decimal places cannot.
    constexpr int kMaxDecimals = 18;
    if (mask.Decimals > kMaxDecimals) return {};
    const double scale = std::pow(10.0, mask.Decimals);
    // Infinity, NaN and values too large to scale give an empty text; the bound keeps llround and
    // the division below within int64_t.
    if (!std::isfinite(value) || std::fabs(value) * scale >= 1e18) return {};
    // Rounding happens once on the scaled value, so a carry reaches the whole part: 9.996 with two
    // decimals becomes 1000, that is 10 and 00.
    const int64_t scaled = std::llround(std::fabs(value) * scale);
    const int64_t power = static_cast<int64_t>(scale);
    const int64_t whole = scaled / power;
    std::string decimals = mask.Decimals == 0 ? "" : std::to_string(scaled % power);
    // The remainder loses its leading zeros as a number: 3.05 scales to 305, leaving 5, which has
    // to become "05".
    decimals.insert(0, mask.Decimals - decimals.size(), '0');
    // A negative value that rounds to zero is written without a minus: -0.001 with two decimals is
    // 0,00.
    return FillDigitMask(mask, value < 0 && scaled != 0, whole == 0 ? "" : std::to_string(whole), decimals);
}

// The value as the integer kind reads its bytes.
int64_t AsKind(char kind, int64_t value)
{
    // Values wrap to the size of the kind instead of failing: 40000 as 'I' becomes -25536, and -1
    // as 'W' becomes 65535.
    switch (kind) {
    case 'I': return static_cast<int16_t>(value);
    case 'W': return static_cast<uint16_t>(value);
    default: return static_cast<int32_t>(value);
    }
}

bool InKindRange(char kind, int64_t value)
{
    // Reading refuses what AsKind would wrap, so a typed 40000 fails for 'I'.
    switch (kind) {
    case 'I': return value >= INT16_MIN && value <= INT16_MAX;
    case 'W': return value >= 0 && value <= UINT16_MAX;
    default: return value >= INT32_MIN && value <= INT32_MAX;
    }
}

// --- money ---------------------------------------------------------------------------------------

struct MoneyPicture {
    int Width;
    // Checked by ReadMoney alone; negative amounts are written whatever its value.
    bool AllowsNegative;
    bool Pesetas;
    int Decimals;
};

std::optional<MoneyPicture> ParseMoney(char kind, std::string_view body)
{
    // "E12-" has width 12 and lets a negative amount be read. The sign must come off before
    // WidthOf, which accepts digits and nothing else.
    const bool allowsNegative = !body.empty() && body.back() == '-';
    if (allowsNegative) body.remove_suffix(1);
    const auto width = WidthOf(body);
    if (!width) return std::nullopt;
    // 'P' is pesetas in any mode and 'E' in none; 'M' turns to pesetas when the mode is 1.
    const bool pesetas = kind == 'P' || (kind == 'M' && currencyMode.load() == 1);
    const int decimals = pesetas ? 1 : (kind == 'E' ? 2 : moneyDecimals.load());
    return MoneyPicture{*width, allowsNegative, pesetas, decimals};
}

int64_t PowerOfTen(int n)
{
    // 0 gives 1, so amounts without decimals need no special case.
    int64_t power = 1;
    while (n-- > 0) power *= 10;
    return power;
}

// An amount in units of 10^-decimals with "." thousands and "," decimals.
std::string AmountText(int64_t units, int decimals)
{
    const bool negative = units < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    const uint64_t power = static_cast<uint64_t>(PowerOfTen(decimals));
    const std::string whole = std::to_string(magnitude / power);
    std::string text;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A dot goes in where the digits still to come are a multiple of three: in 1234567 before
        // the 2 and the 5, giving "1.234.567".
        if (i > 0 && (whole.size() - i) % 3 == 0) text += '.';
        text += whole[i];
    }
    if (decimals > 0) {
        std::string fraction = std::to_string(magnitude % power);
        // Zeros lost in the number form are put back: 1205 units with two decimals leave 5,
        // written as "05".
        fraction.insert(0, decimals - fraction.size(), '0');
        text += ',' + fraction;
    }
    return negative ? "-" + text : text;
}

std::string MoneyThroughPicture(const MoneyPicture& money, int64_t cents)
{
    // The limit is tested before the multiplication by the power of ten; beyond it the text is
    // empty.
    if (cents > kMoneyCentsLimit || cents < -kMoneyCentsLimit) return {};
    const int64_t units =
        money.Pesetas ? EuroCentsToPesetas(cents, money.Decimals) : RoundedDivision(cents * PowerOfTen(money.Decimals), 100);
    // The width is a minimum: a longer amount is written whole.
    return LeftPadded(AmountText(units, money.Decimals), money.Width);
}

// --- reading -------------------------------------------------------------------------------------

struct Number {
    bool Negative = false;
    // Empty when the text starts with the comma, as in ",50"; WholeValue then gives 0.
    std::string Whole;     // digits before the comma
    std::string Fraction;  // digits after it
};

// A typed number: an optional sign in front or behind, "." thousands, "," decimals, a trailing '%'
// when the picture has one.
std::optional<Number> ReadNumber(std::string_view text, bool percent)
{
    text = Trimmed(text);
    if (percent && !text.empty() && text.back() == '%') text = Trimmed(text.substr(0, text.size() - 1));
    Number number;
    // One sign is taken, the front one first; a second, as in "-5-", reaches the digit loop and
    // makes the text invalid.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        number.Negative = text.front() == '-';
        text = Trimmed(text.substr(1));
    } else if (!text.empty() && (text.back() == '-' || text.back() == '+')) {
        number.Negative = text.back() == '-';
        text = Trimmed(text.substr(0, text.size() - 1));
    }
    bool comma = false;
    for (char c : text) {
        if (c == ',' && !comma) comma = true;
        else if (IsDigit(c)) (comma ? number.Fraction : number.Whole) += c;
        else if (c != '.' || comma) return std::nullopt;
    }
    // A lone sign or comma is no number.
    if (number.Whole.empty() && number.Fraction.empty()) return std::nullopt;
    while (number.Whole.size() > 1 && number.Whole.front() == '0') number.Whole.erase(0, 1);
    // Checked after the leading zeros are gone, so they do not use up the 15 digits; the limit
    // keeps std::stoll from overflowing.
    if (number.Whole.size() > 15 || number.Fraction.size() > 15) return std::nullopt;
    return number;
}

int64_t WholeValue(const Number& number) { return number.Whole.empty() ? 0 : std::stoll(number.Whole); }

bool ReadDigitMask(char kind, const DigitMask& mask, std::string_view text, MaskReading& reading)
{
    // Blank text is accepted and leaves the reading as QxMaskUnEdit has just reset it.
    if (Trimmed(text).empty()) return true;
    const auto number = ReadNumber(text, mask.Body.find('%') != std::string_view::npos);
    if (!number || (number->Negative && !mask.HasSign)) return false;
    // A single 0 needs no integer position, so "0,50" fits a mask such as ",99".
    const std::size_t wholeDigits = number->Whole == "0" ? 0 : number->Whole.size();
    if (wholeDigits > static_cast<std::size_t>(mask.IntPositions)) return false;
    if (number->Fraction.size() > static_cast<std::size_t>(mask.Decimals)) return false;
    if (kind == 'D') {
        const double fraction = number->Fraction.empty() ? 0.0 : std::stod("0." + number->Fraction);
        reading.Real = (static_cast<double>(WholeValue(*number)) + fraction) * (number->Negative ? -1 : 1);
        return true;
    }
    // Integer kinds accept decimals that are all zero: "5,00" reads as 5 through "ZZ9,99", while
    // "5,50" is refused.
    if (number->Fraction.find_first_not_of('0') != std::string::npos) return false;
    const int64_t value = WholeValue(*number) * (number->Negative ? -1 : 1);
    if (!InKindRange(kind, value)) return false;
    reading.Integer = value;
    return true;
}

bool ReadMoney(const MoneyPicture& money, std::string_view text, MaskReading& reading)
{
    if (Trimmed(text).empty()) return true;
    const auto number = ReadNumber(text, false);
    if (!number || (number->Negative && !money.AllowsNegative)) return false;
    // 12 whole digits and up to 4 decimals stay below 10^16 units, so the multiplication by 100
    // further down still fits in int64_t.
    if (number->Fraction.size() > static_cast<std::size_t>(money.Decimals) || number->Whole.size() > 12) return false;
    std::string fraction = number->Fraction;
    // Missing decimals are filled on the right: "12,5" with two decimals becomes 12 and "50", that
    // is 1250 units. The size check above keeps this count from going below zero.
    fraction.append(money.Decimals - fraction.size(), '0');
    int64_t units = WholeValue(*number) * PowerOfTen(money.Decimals) + (fraction.empty() ? 0 : std::stoll(fraction));
    // The sign is applied to whole and fraction together; on the whole part alone, -0,50 would
    // lose it.
    if (number->Negative) units = -units;
    const int64_t cents =
        money.Pesetas ? PesetasToEuroCents(units, money.Decimals) : RoundedDivision(units * 100, PowerOfTen(money.Decimals));
    // 'L' stands for the 32-bit range here: amounts above 2147483647 cents are refused.
    if (!InKindRange('L', cents)) return false;
    reading.Integer = cents;
    return true;
}

std::string_view DateBody(std::string_view body) { return body.empty() ? kDefaultDatePicture : body; }

// One field letter is enough; a picture of separators alone is no date picture.
bool IsDatePicture(std::string_view body) { return body.find_first_of("DMAN") != std::string_view::npos; }

std::optional<std::size_t> TextWidth(char kind, std::string_view body)
{
    // For 'A' the width is a minimum to pad to, and 0 means no padding; for 'X' and 'S' it is the
    // place of the cut.
    if (body.empty()) return kind == 'A' ? 0 : kDefaultTextWidth;
    const auto width = WidthOf(body);
    if (!width) return std::nullopt;
    return static_cast<std::size_t>(*width);
}

enum class PictureKind { Digits, Money, Date, Text, Character, Unknown };

PictureKind KindOf(char letter)
{
    // Letters are matched in upper case; a lower-case one is Unknown, which writes an empty text
    // and fails to read.
    switch (letter) {
    case 'I':
    case 'L':
    case 'W':
    case 'Y':
    case 'D': return PictureKind::Digits;
    case 'E':
    case 'M':
    case 'P': return PictureKind::Money;
    case 'J': return PictureKind::Date;
    case 'X':
    case 'S':
    case 'A': return PictureKind::Text;
    case 'C': return PictureKind::Character;
    default: return PictureKind::Unknown;
    }
}

}  // namespace

int64_t MaskValue::Integer() const
{
    switch (kind_) {
    case Kind::Integer: return integer_;
    // llround has no defined result beyond int64_t, so NaN, infinity and magnitudes from 9e18 up
    // give 0.
    case Kind::Real: return std::isfinite(real_) && std::fabs(real_) < 9e18 ? std::llround(real_) : 0;
    default: return 0;
    }
}

double MaskValue::Real() const
{
    switch (kind_) {
    case Kind::Integer: return static_cast<double>(integer_);
    case Kind::Real: return real_;
    default: return 0;
    }
}

std::string QxMaskEdit(const MaskValue& value, std::string_view picture)
{
    // An empty picture becomes '\0', which KindOf reports as Unknown, and body stays empty.
    const char kind = picture.empty() ? '\0' : picture.front();
    const std::string_view body = picture.substr(picture.empty() ? 0 : 1);
    switch (KindOf(kind)) {
    case PictureKind::Digits: {
        const auto mask = ParseDigitMask(body);
        if (!mask || value.IsText()) return {};
        // 'D' is the one kind that sees the fraction; for the others a real value is rounded to an
        // integer and then wrapped to the kind.
        return kind == 'D' ? RealThroughMask(*mask, value.Real()) : IntegerThroughMask(*mask, AsKind(kind, value.Integer()));
    }
    case PictureKind::Money: {
        const auto money = ParseMoney(kind, body);
        if (!money || value.IsText()) return {};
        return MoneyThroughPicture(*money, value.Integer());
    }
    case PictureKind::Date:
        if (value.IsText() || !IsDatePicture(DateBody(body))) return {};
        // The day number is cut to 16 bits before it is written, for signed pictures as well.
        return dates::EditDate(static_cast<uint16_t>(value.Integer()), DateBody(body));
    case PictureKind::Text: {
        const auto width = TextWidth(kind, body);
        if (!width) return {};
        // 'A' aligns to the right and does not cut; 'X' and 'S' below cut to the width and fill
        // with blanks on the right.
        if (kind == 'A') return LeftPadded(std::string(value.Text()), *width);
        std::string text = Utf8Prefix(value.Text(), *width);
        // Utf8Prefix returns at most width characters, so the subtraction cannot go below zero.
        return text + std::string(*width - Utf8LengthQxedit(text), ' ');
    }
    case PictureKind::Character: {
        if (!body.empty()) return {};
        if (value.IsText()) return Utf8Prefix(value.Text(), 1);
        const int64_t code = value.Integer();
        // Codes 32 to 126 print as themselves and others as a blank: 65 gives "A", 10 gives " ".
        return code >= 32 && code < 127 ? std::string(1, static_cast<char>(code)) : std::string(" ");
    }
    default: return {};
    }
}

bool QxMaskUnEdit(std::string_view text, std::string_view picture, MaskReading& reading)
{
    // Clears what an earlier read left, so a failed or blank read does not hand back an old value.
    reading = MaskReading{};
    const char kind = picture.empty() ? '\0' : picture.front();
    const std::string_view body = picture.substr(picture.empty() ? 0 : 1);
    switch (KindOf(kind)) {
    case PictureKind::Digits: {
        const auto mask = ParseDigitMask(body);
        return mask && ReadDigitMask(kind, *mask, text, reading);
    }
    case PictureKind::Money: {
        const auto money = ParseMoney(kind, body);
        return money && ReadMoney(*money, text, reading);
    }
    case PictureKind::Date: {
        if (!IsDatePicture(DateBody(body))) return false;
        const uint16_t day = dates::UnEditDate(text, DateBody(body));
        // Stored even for kBadDate, so the returned flag decides whether the number may be used.
        reading.Integer = day;
        return day != dates::kBadDate;
    }
    case PictureKind::Text: {
        const auto width = TextWidth(kind, body);
        if (!width) return false;
        // The cut comes before the trimming, so blanks at the cut go too; leading blanks are kept.
        reading.Text = kind == 'A' ? std::string(text) : Utf8Prefix(text, *width);
        while (!reading.Text.empty() && reading.Text.back() == ' ') reading.Text.pop_back();
        return true;
    }
    // The character is stored even when extra picture characters make the call fail.
    case PictureKind::Character: reading.Text = Utf8Prefix(text, 1); return body.empty();
    default: return false;
    }
}

// Stored as given; the money code compares it with 1 and treats other values alike.
void SetMaskCurrencyMode(int mode) { currencyMode.store(mode); }
int MaskCurrencyMode() { return currencyMode.load(); }
// Values outside 0 to 4 are pulled to the nearest end, so 7 becomes 4; ReadMoney's products rely
// on this bound.
void SetMaskMoneyDecimals(int decimals) { moneyDecimals.store(std::clamp(decimals, 0, 4)); }
int MaskMoneyDecimals() { return moneyDecimals.load(); }
