// Rules of the number and date edits that need no window: value types, edit pictures,
// date bounds.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// A number edit's value type letter.
struct TEType {
    char Letter;
    int Width;     // bytes of the value SetValue reads
    bool IsReal;   // D, R: double
    bool IsMoney;  // E, M, P: amounts in the smallest unit
    int64_t Min;   // range of the integer types
    int64_t Max;
};

// B byte, W word, I 16-bit, L 32-bit, E euro, M money, P pesetas (32-bit amounts), D and R
// double; nullopt for any other letter.
std::optional<TEType> ETypeOf(char letter);

// An edit picture: a '-' admits negatives and is removed; a picture of digits only is a
// plain number of at most that many characters.
struct TEMask {
    std::string Picture;  // without the '-'
    bool Negatives = false;
    int MaxLength = 0;  // 0 = no limit of its own
};
TEMask ParseEMask(const std::string& picture);

// The value at Value read with the type's width, as a whole number or a double.
int64_t ReadIntegerValue(const TEType& type, const void* value);
double ReadRealValue(const TEType& type, const void* value);

// Date bounds: a set date outside [Min, Max] moves onto the nearer bound; 0 (no date) stays.
// Pictures with 'N' read day numbers as signed 16-bit, so their order is the signed one.
struct TDateBounds {
    uint16_t Min = 0;
    uint16_t Max = 65535;
    bool Signed = false;

    bool Contains(uint16_t day) const;
    uint16_t Clamp(uint16_t day) const;
    // One day back (-1) or forward (+1), kept inside the bounds; 0 stays 0.
    uint16_t Step(uint16_t day, int days) const;

private:
    int32_t Low() const;
    int32_t High() const;
};

// What a refused typed date is told: a date outside the bounds names them, through the picture
// ("La fecha tiene que estar entre el 14-12-2026 y el 31-12-2026", "… no puede ser anterior al …",
// "… posterior al …"); anything else is kInvalidDate.
std::string RefusedDateText(const std::string& text, const std::string& picture, const TDateBounds& bounds);

// A date typed as text in picture: the day when it makes a date within bounds, or 0 for an empty
// date when emptyAllowed; nothing otherwise (digits that make no date included).
std::optional<uint16_t> TypedDate(const std::string& text, const std::string& picture, const TDateBounds& bounds,
                                  bool emptyAllowed);
