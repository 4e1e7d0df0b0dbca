// Look keys and screen rules.
#include "frontoffice/foundation/windows/lookvalues.h"

#include <algorithm>
#include <atomic>
#include <charconv>

namespace {

// Whole decimal number, or Fallback.
int WholeOr(const std::string& text, int fallback)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "12px", an empty text or an overflow gives the fallback. A
    // minus sign is accepted, so callers limit the range.
    return (ec == std::errc() && p == end && !text.empty()) ? value : fallback;
}

// Colours are written as hexadecimal ("80000008", "FFFFC0", optionally "$" or "0x" first)
// or decimal.
uint32_t ColourOr(std::string text, uint32_t fallback)
{
    if (text.empty()) return fallback;
    int base = 16;
    // from_chars does not accept these prefixes, so they are removed first: "$FF" gives 255. A
    // lone "$" leaves nothing to parse and gives the fallback.
    if (text[0] == '$') text.erase(0, 1);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value, base);
    return (ec == std::errc() && p == end && !text.empty()) ? value : fallback;
}

// Atomic and kept apart from TLookSettings, so they can be read and set from different threads
// without the look's mutex.
std::atomic<uint32_t> requiredFilled{0xFFFFC0};
std::atomic<uint32_t> requiredEmpty{0xFFFF80};

}  // namespace

TLookSettings ParseLookSettings(const std::function<std::string(const std::string&)>& get)
{
    TLookSettings look;
    // An answer equal to the key itself counts as no value, like an empty one, and keeps the
    // default font.
    if (std::string name = get("fontname"); !name.empty() && name != "fontname") look.FontName = name;
    look.FontSize = WholeOr(get("fontsize"), 8);
    if (look.FontSize <= 0) look.FontSize = 8;
    look.FontSize = std::min(look.FontSize, kMaxFontSize);
    look.TextColor = ColourOr(get("textcolor"), look.TextColor);
    look.BackgroundColor = ColourOr(get("backgroundcolor"), look.BackgroundColor);
    look.GapWidthSetting = WholeOr(get("gapwidth"), 0);
    // Negative settings become 0, which GapWidthFor treats as not set.
    look.GapWidthSetting = std::clamp(look.GapWidthSetting, 0, kMaxGapWidth);
    // Any text at all turns this on, even "0".
    look.Minimize = !get("minimize").empty();
    return look;
}

int ScreenClassOf(int screenWidth)
{
    // Only these exact widths have a class; 1920, for example, gives 0.
    switch (screenWidth) {
    case 800: return 1;
    case 1024: return 2;
    case 1280: return 3;
    case 1600: return 4;
    default: return 0;
    }
}

int GapWidthFor(int setting, int screenWidth)
{
    // A setting of 7 wins on any screen; with 0, a width of 800 gives 3 and 1024 gives 5.
    if (setting > 0) return setting;
    return (screenWidth == 640 || screenWidth == 800) ? 3 : 5;
}

// Unlisted widths have class 0 and get the narrow gap: 1920 gives 3 here but 5 from GapWidthFor
// without a setting.
int GapWidthByScreenClass(int screenWidth) { return ScreenClassOf(screenWidth) <= 1 ? 3 : 5; }

uint32_t RequiredFilledColor() { return requiredFilled; }
uint32_t RequiredEmptyColor() { return requiredEmpty; }
void SetRequiredFilledColor(uint32_t colour) { requiredFilled = colour; }
void SetRequiredEmptyColor(uint32_t colour) { requiredEmpty = colour; }
