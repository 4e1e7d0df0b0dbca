// The settings library: the one settings file of the process, held in memory and written back
// on request. Texts are UTF-8; results are 0 for success.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Loads the settings file (a missing file gives empty settings). 1 when the file exists but
// cannot be read; the settings are then empty and QxIniWriteFile refuses to overwrite it.
int QxIniOpenFile(const std::filesystem::path& file);

// 0 with the entry's value, or with the entry's own name when its value is empty;
// 1 with an empty text when the entry does not exist.
int QxIniGetNameEntry(std::string_view section, std::string_view entry, std::string& text);

// Sets the value, adding the entry when missing (name up to 25 and value up to 160 characters,
// blanks around the value removed); kept in memory until QxIniWriteFile.
// 2 when the section or entry name cannot be written to the file.
int QxIniSetNameEntry(std::string_view section, std::string_view entry, std::string_view value);

int QxIniDeleteNameEntry(std::string_view section, std::string_view entry);

// Writes every section back to the file opened. 1 when no file is open or the write fails.
int QxIniWriteFile();

// Entry names of a section in file order (the settings form lists them).
std::vector<std::string> QxIniEntryNames(std::string_view section);
