// The room-type file of resweb: one room-type name per line.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxRoomTypes = 10;  // room rows of the request form
inline constexpr const char* kRoomTypeFile = "habtipo.txt";

// The names of the text: a blank, a digit or an ASCII letter is kept; a line feed or carriage
// return ends a name; every other byte (accented letters among them) is dropped. Empty lines
// give nothing; blanks stay part of a name. Names after the tenth are ignored, and a name stops
// growing at 255 characters.
std::vector<std::string> ParseRoomTypes(std::string_view text);

// The names of the file (its first MiB); none when it cannot be read.
std::vector<std::string> ReadRoomTypes(const std::filesystem::path& file);
