// The settings file in memory: sections of named entries in INI syntax ("[section]",
// "name=value"), code page 850 on disk and UTF-8 in the program. Comments, blank lines and
// lines that are no entry are kept as they stand, so a rewrite changes only what was set.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
public:
    static constexpr std::size_t kMaxNameChars = 25;
    static constexpr std::size_t kMaxValueChars = 160;

    // Replaces the content by the parsed text (code page 850 bytes).
    void Parse(std::string_view cp850);
    // The whole file as code page 850 bytes, lines ended by CR LF.
    std::string Text() const;

    // A missing file gives empty settings and true; false when it exists but cannot be read.
    [[nodiscard]] bool Read(const std::filesystem::path& file);
    // Writes a temporary file beside the target and renames it over, so a failed write never
    // leaves half a settings file.
    [[nodiscard]] bool Write(const std::filesystem::path& file) const;

    // The stored value (possibly empty); nothing when the entry does not exist.
    // Section and entry names compare without regard to ASCII case.
    std::optional<std::string> Get(std::string_view section, std::string_view name) const;
    // Names are trimmed and cut to 25 characters; the value has control characters blanked,
    // leading and trailing blanks removed and is cut to 160 characters. False (nothing stored)
    // when the section or entry name cannot be written as INI syntax.
    [[nodiscard]] bool Set(std::string_view section, std::string_view name, std::string_view value);
    // Removes every entry of that name in the section.
    void Delete(std::string_view section, std::string_view name);
    // Entry names of a section in file order.
    std::vector<std::string> Names(std::string_view section) const;

    // The forms Set stores, for callers that must compare with what was kept.
    static std::string NormalName(std::string_view name);
    static std::string NormalValue(std::string_view value);

private:
    struct Line {
        bool entry = false;
        std::string name;   // entry name; empty for a kept line
        std::string value;  // entry value, or the whole kept line
    };
    struct Section {
        std::string name;  // "" for the lines before the first section header
        std::vector<Line> lines;
    };

    Section* Find(std::string_view section);
    const Section* Find(std::string_view section) const;

    std::vector<Section> sections_;
};
