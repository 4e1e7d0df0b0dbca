// Picture masks: a value written through a picture and read back. The first letter of a picture
// is the kind of value; the rest is its mask or width:
//   I (16-bit), W (unsigned 16-bit), L and Y (32-bit) integers and D (real) under a digit mask:
//     Z digit with zero suppression, 9 digit always shown, '.' thousands separator, ',' decimal
//     comma, a leading '-' or '+' a floating sign, a trailing one a fixed sign position, any other
//     character (such as '%') a literal. One character per mask position; suppressed zeros are
//     blanks; a negative value always shows its minus; digits that do not fit widen the text.
//   E (euro), P (pesetas), M (euro, or pesetas in currency mode 1): an amount in euro cents (64-bit
//     sums too, up to kMoneyCentsLimit), right-aligned in the width written after the letter
//     ("M10"), wider when its digits need it; a trailing '-' admits negatives when read. Euro show
//     2 decimals (M the money decimals), pesetas 1.
//   J a day number through a date picture (D, M, A, N; "DD-MM-AAAA" when empty).
//   X and S a text cut to the width after the letter (25 when none); A a pre-formatted text
//     right-aligned to its width; C one character.
// A picture the formatter does not understand gives an empty text (and reads nothing).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The largest amount in cents a money picture writes (beyond it the text is empty).
inline constexpr int64_t kMoneyCentsLimit = 900'000'000'000'000;

// A value handed to a picture: an integer, a real or a text.
class MaskValue {
public:
    MaskValue(int16_t value) : kind_(Kind::Integer), integer_(value) {}
    MaskValue(uint16_t value) : kind_(Kind::Integer), integer_(value) {}
    MaskValue(int32_t value) : kind_(Kind::Integer), integer_(value) {}
    MaskValue(int64_t value) : kind_(Kind::Integer), integer_(value) {}
    MaskValue(double value) : kind_(Kind::Real), real_(value) {}
    MaskValue(std::string_view text) : kind_(Kind::Text), text_(text) {}
    MaskValue(const char* text) : kind_(Kind::Text), text_(text != nullptr ? text : "") {}
    MaskValue(const std::string& text) : kind_(Kind::Text), text_(text) {}

    int64_t Integer() const;  // a real rounds, a text is 0
    double Real() const;      // a text is 0
    std::string_view Text() const { return text_; }
    bool IsText() const { return kind_ == Kind::Text; }

private:
    enum class Kind { Integer, Real, Text };
    Kind kind_;
    int64_t integer_ = 0;
    double real_ = 0;
    std::string_view text_;
};

// What a text read back through a picture holds: Integer for the integer, money (euro cents)
// and date (day number) kinds, Real for D, Text for X, S, A and C.
struct MaskReading {
    int64_t Integer = 0;
    double Real = 0;
    std::string Text;
};

// The value through the picture, one character per mask position (money and A texts: the width).
std::string QxMaskEdit(const MaskValue& value, std::string_view picture);

// Reads a typed text through the picture; false when it does not fit the picture or its kind's range.
// An empty text reads as 0 (no date for J).
bool QxMaskUnEdit(std::string_view text, std::string_view picture, MaskReading& reading);

// Currency mode of money pictures: 0 until set, 1 pesetas, 2 euro (any mode but 1 shows euro).
void SetMaskCurrencyMode(int mode);
int MaskCurrencyMode();
// Decimals of euro amounts under M pictures (0..4; 2 until set).
void SetMaskMoneyDecimals(int decimals);
int MaskMoneyDecimals();
