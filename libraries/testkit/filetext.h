// The whole content of a file as bytes, for tests that check what the code wrote; empty when the
// file is missing or cannot be read.
#pragma once
#include <filesystem>
#include <string>

std::string FileText(const std::filesystem::path& file);
