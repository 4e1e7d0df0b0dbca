// The prepared document of the scanner kit's folder: its field file "document.txt".
//
//   # comment
//   kind=150            document kind that detection answers (150 Spanish identity card)
//   orientation=0       clockwise quarter turns that stand the scanned image upright
//   [front]             fields recognised on the front side: "<number>=<text>"
//   [back]              ... on the back side
//   [passport]          ... in a passport's machine-readable zone
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

struct PreparedDocument {
    using Fields = std::map<int, std::string>;
    int Kind = 0;
    int Orientation = 0;
    std::optional<Fields> Front, Back, Passport;  // nullopt when the section is absent
};

// nullopt when the file is missing, too large or unreadable. UTF-8; lines that are no
// "name=value" are left out.
std::optional<PreparedDocument> ReadPreparedDocument(const std::filesystem::path& file);
