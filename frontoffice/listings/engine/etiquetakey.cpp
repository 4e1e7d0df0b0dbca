// The label-sheet layout key.
#include "frontoffice/listings/engine/etiquetakey.h"

#include <charconv>

namespace {

// An item as an integer: spaces around it ignored, an empty item 0; false when not a number.
bool ReadItem(std::string_view item, int32_t& value)
{
    const auto first = item.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        value = 0;
        return true;
    }
    item = item.substr(first, item.find_last_not_of(' ') - first + 1);
    // std::from_chars accepts a leading minus but no plus, so "+5" reads as 5 because the sign is
    // dropped here.
    if (!item.empty() && item.front() == '+') item.remove_prefix(1);
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (ec != std::errc{} || end != item.data() + item.size()) {
        // from_chars has already stored the digits when other text follows them, so the slot goes
        // back to 0: in "9,12x" the second value stays 0, not 12.
        value = 0;
        return false;
    }
    return true;
}

}  // namespace

TEtiquetaValores ParseEtiquetaDef(std::string_view text)
{
    TEtiquetaValores values{};
    size_t i = 0;
    while (!text.empty()) {
        std::string_view item = text;
        if (const auto comma = text.find(','); comma != std::string_view::npos) {
            item = text.substr(0, comma);
            text.remove_prefix(comma + 1);
        } else {
            text = {};
        }
        // The index is tested before the slot is touched and moves on after a good item only, so
        // "9,x,2" gives 9, 2, 0, 0, 0, 0.
        if (i < values.size() && ReadItem(item, values[i])) ++i;
    }
    return values;
}

std::string FormatEtiquetaDef(const TEtiquetaValores& values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}
