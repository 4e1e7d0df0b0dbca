// Reading the room-type file.
#include "resweb/roomtypes.h"

#include <fstream>

namespace {

constexpr std::size_t kMaxNameChars = 255;

bool Kept(char c) { return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::vector<std::string> ParseRoomTypes(std::string_view text)
{
    std::vector<std::string> names;
    std::string name;
    auto endName = [&] {
        if (!name.empty() && names.size() < kMaxRoomTypes) names.push_back(name);
        name.clear();
    };
    for (char c : text) {
        if (c == '\n' || c == '\r') endName();
        else if (Kept(c) && name.size() < kMaxNameChars) name += c;
        if (names.size() == kMaxRoomTypes) break;
    }
    endName();
    return names;
}

std::vector<std::string> ReadRoomTypes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    // A room-type list is a few hundred bytes; a larger file is read up to this size.
    constexpr std::size_t kMaxBytes = 1 << 20;
    std::string text(kMaxBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ParseRoomTypes(text);
}
