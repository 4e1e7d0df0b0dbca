// The version numbers of the front office, defined once: the program's own (shown through
// "LZZ.ZZ9" as "2.527"), the client's and the database definition's, which an existing
// database must carry exactly.
#pragma once
#include <cstdint>

inline constexpr int32_t kProgramVersion = 2527;
inline constexpr int32_t kClientVersion = 1011;
inline constexpr int32_t kDefinitionVersion = 2099;
