// Section and listing titles with their letters spaced out.
#pragma once
#include <string>
#include <string_view>

// A blank after every character (UTF-8) but the last: "DE 01" gives "D E   0 1".
std::string SpaceOutTitle(std::string_view text);
