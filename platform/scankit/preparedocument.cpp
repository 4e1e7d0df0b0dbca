// Reading the field file of a prepared document.
#include "platform/scankit/preparedocument.h"

#include <charconv>
#include <fstream>

namespace {

constexpr uintmax_t kMaxFileSizePreparedocument = 64 * 1024;

// The whole text must be a number: "", " 7", "+7", "7x" and values beyond int give nullopt, while
// "-3" is accepted.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<PreparedDocument> ReadPreparedDocument(const std::filesystem::path& file)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileSizePreparedocument) return std::nullopt;
    std::ifstream in(file);
    if (!in) return std::nullopt;

    PreparedDocument doc;
    PreparedDocument::Fields* section = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line == "[front]" || line == "[back]" || line == "[passport]") {
            auto& slot = line == "[front]" ? doc.Front : line == "[back]" ? doc.Back : doc.Passport;
            // A repeated header replaces the earlier section with an empty one. The pointer leads
            // into doc, so it stays valid while the lines that follow are read.
            section = &slot.emplace();
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string_view name = std::string_view(line).substr(0, eq);
        const std::string value = line.substr(eq + 1);
        // Once a section has begun, names must be numbers and a repeated one overwrites the
        // earlier value; kind and orientation count only before the first header.
        if (section != nullptr) {
            if (const auto field = Number(name)) (*section)[*field] = value;
        } else if (name == "kind") {
            doc.Kind = Number(value).value_or(0);
        } else if (name == "orientation") {
            doc.Orientation = Number(value).value_or(0);
        }
    }
    // The loop also stops at the normal end of the file, so only bad() marks a real read error.
    if (in.bad()) return std::nullopt;
    return doc;
}
