// Number edit types and pictures, date bounds.
#include "frontoffice/foundation/windows/editrules.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "frontoffice/foundation/windows/messagetexts.h"
#include "libraries/dates/datepicture.h"
#include "libraries/dates/qxjulian.h"

// Integer types carry the range of their width. 'D' and 'R' are 8-byte reals yet keep the limits
// of a 32-bit integer. An unknown letter gives no type, which the caller must check.
std::optional<TEType> ETypeOf(char letter)
{
    constexpr int64_t i16min = std::numeric_limits<int16_t>::min(), i16max = std::numeric_limits<int16_t>::max();
    constexpr int64_t i32min = std::numeric_limits<int32_t>::min(), i32max = std::numeric_limits<int32_t>::max();
    switch (letter) {
    case 'B': return TEType{'B', 1, false, false, 0, 255};
    case 'W': return TEType{'W', 2, false, false, 0, 65535};
    case 'I': return TEType{'I', 2, false, false, i16min, i16max};
    case 'L': return TEType{'L', 4, false, false, i32min, i32max};
    case 'E': return TEType{'E', 4, false, true, i32min, i32max};
    case 'M': return TEType{'M', 4, false, true, i32min, i32max};
    case 'P': return TEType{'P', 4, false, true, i32min, i32max};
    case 'D': return TEType{'D', 8, true, false, i32min, i32max};
    case 'R': return TEType{'R', 8, true, false, i32min, i32max};
    default: return std::nullopt;
    }
}

// A '-' anywhere allows negatives and is left out of the picture. "-8" gives Negatives, Picture
// "8" and MaxLength 8; a picture with any character other than a digit leaves MaxLength at its
// default.
TEMask ParseEMask(const std::string& picture)
{
    TEMask mask;
    for (char c : picture) {
        if (c == '-') mask.Negatives = true;
        else mask.Picture += c;
    }
    const bool digitsOnly = !mask.Picture.empty() &&
                            std::all_of(mask.Picture.begin(), mask.Picture.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digitsOnly) mask.MaxLength = std::stoi(mask.Picture);
    return mask;
}

// The bytes at value must hold a number of the type's width. They are copied out with memcpy, so
// the address need not be aligned.
int64_t ReadIntegerValue(const TEType& type, const void* value)
{
    // The cast drops the fraction towards zero: 12.9 gives 12 and -12.9 gives -12. The two readers
    // call each other only for the opposite kind, so this goes one step deep.
    if (type.IsReal) return static_cast<int64_t>(ReadRealValue(type, value));
    switch (type.Width) {
    case 1: {
        uint8_t v;
        std::memcpy(&v, value, 1);
        return v;
    }
    case 2:
        // The same two bytes FF FF are 65535 for 'W' and -1 for 'I'.
        if (type.Letter == 'W') {
            uint16_t v;
            std::memcpy(&v, value, 2);
            return v;
        } else {
            int16_t v;
            std::memcpy(&v, value, 2);
            return v;
        }
    default: {
        int32_t v;
        std::memcpy(&v, value, 4);
        return v;
    }
    }
}

double ReadRealValue(const TEType& type, const void* value)
{
    if (!type.IsReal) return static_cast<double>(ReadIntegerValue(type, value));
    double v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

namespace {
// Places a day number in the order the bounds compare by: in signed order 65535 becomes -1 and so
// comes before day 1.
int32_t Order(uint16_t day, bool isSigned) { return isSigned ? static_cast<int16_t>(day) : day; }
}  // namespace

// The initial bounds 0 and 65535 mean "none" in the signed order too.
int32_t TDateBounds::Low() const { return Signed && Min == 0 ? std::numeric_limits<int16_t>::min() : Order(Min, Signed); }
// Without this case an unset highest date would count as -1 in signed order and shut out every day
// after 0.
int32_t TDateBounds::High() const { return Signed && Max == 65535 ? std::numeric_limits<int16_t>::max() : Order(Max, Signed); }

std::optional<uint16_t> TypedDate(const std::string& text, const std::string& picture, const TDateBounds& bounds,
                                  bool emptyAllowed)
{
    constexpr uint16_t kNoDate = 65535;  // the date library's "digits that make no date"
    const uint16_t day = QxUnEditDate(text.c_str(), picture.c_str());
    // An empty date is decided by emptyAllowed alone and never measured against the bounds.
    if (day == 0 ? emptyAllowed : day != kNoDate && bounds.Contains(day)) return day;
    return std::nullopt;
}

std::string RefusedDateText(const std::string& text, const std::string& picture, const TDateBounds& bounds)
{
    constexpr uint16_t kNoDate = 65535;
    const uint16_t day = QxUnEditDate(text.c_str(), picture.c_str());
    // The general message also covers a day inside the bounds, which leaves only days outside a
    // bound for the texts below.
    if (day == 0 || day == kNoDate || bounds.Contains(day)) return kInvalidDate;
    const bool low = bounds.Min != 0, high = bounds.Max != kNoDate;
    const std::string desde = dates::EditDate(bounds.Min, picture), hasta = dates::EditDate(bounds.Max, picture);
    if (low && high) return "La fecha tiene que estar entre el " + desde + " y el " + hasta;
    if (low) return "La fecha no puede ser anterior al " + desde;
    // Reached only with an upper bound set: with neither bound set every day is inside, and the
    // function has returned above.
    return "La fecha no puede ser posterior al " + hasta;
}

bool TDateBounds::Contains(uint16_t day) const
{
    const int32_t d = Order(day, Signed);
    return d >= Low() && d <= High();
}

// Keeps 0 as "no date" even when a lowest date is set. Min and Max can be returned as they stand,
// because an unset bound lies at the end of the order and no day falls beyond it.
uint16_t TDateBounds::Clamp(uint16_t day) const
{
    if (day == 0) return 0;
    if (Order(day, Signed) < Low()) return Min;
    if (Order(day, Signed) > High()) return Max;
    return day;
}

uint16_t TDateBounds::Step(uint16_t day, int days) const
{
    if (day == 0) return 0;
    const int32_t next = Order(day, Signed) + days;
    // A step that would leave the bounds or land on 0, which means "no date", keeps the day. In
    // signed order 65535 counts as -1, so one day forward would give 0 and the date stays.
    if (next == 0 || next < Low() || next > High()) return day;
    // The cast undoes the signed order: -2 is stored as 65534.
    return static_cast<uint16_t>(next);
}
