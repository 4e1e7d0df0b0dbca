// Picture routines of the program: default pictures, trimming and right alignment.
#include "platform/qx/maskedit.h"

#include <limits>
#include <optional>

namespace {

std::string Completed(std::string_view picture)
{
    if (picture.size() == 1) return std::string(picture) + DefaultPicture(picture.front());
    return std::string(picture);
}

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
    for (char c : text) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return length;
}

template <typename T> bool ReadInto(std::string_view text, T& value, std::string_view picture)
{
    MaskReading reading;
    if (!QxMaskUnEdit(text, Completed(picture), reading)) return false;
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

std::string MaskEdit(const MaskValue& value, std::string_view picture)
{
    const std::string completed = Completed(picture);
    std::string text = QxMaskEdit(value, completed);
    const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    text.erase(end == std::string::npos ? 0 : end + 1);
    if (!completed.empty() && completed.front() == 'L') text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::string MaskEditRight(const MaskValue& value, std::string_view picture)
{
    std::string text = MaskEdit(value, picture);
    const std::size_t width = PictureWidth(Completed(picture));
    const std::size_t length = Utf8Length(text);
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
