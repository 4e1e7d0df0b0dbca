// The names of the listings 1..93, as the listing menu and the rights page show them.
#pragma once
#include <cstdint>
#include <string_view>

// Empty outside 1..93.
std::string_view ListingName(int32_t listing);
