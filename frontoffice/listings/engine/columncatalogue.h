// The column catalogue: 148 kinds of listing column, each with a title, a short title and a
// picture; per listing number the catalogue columns it offers, in line order, and for some the
// columns chosen before a hotel saved its own choice. Fixed data: saved column choices and the
// cell numbers of every listing rely on the ids and positions never changing.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr int32_t kColumnKinds = 148;        // ids 1..148
inline constexpr int32_t kListingNumbers = 93;      // listings 1..93
inline constexpr int32_t kMaxDefaultColumns = 20;   // a listing's columns, numbered 1..20
inline constexpr int32_t kSeasonColumnFirst = 113;  // 113..116 are headed by seasons 1..4
inline constexpr int32_t kSeasonColumnLast = 116;

struct TColumnKind {
    std::string_view Title;       // names the column in the column chooser
    std::string_view ShortTitle;  // the column's heading when not empty
    std::string_view Picture;
};

// The kind of id 1..148; an empty kind for other ids.
const TColumnKind& ColumnKind(int32_t id);

// The catalogue ids a listing offers, in line order: the position of an id (from 1) is the column
// number its cells are set under. Empty for a listing without catalogue columns or outside 1..93.
std::span<const int32_t> DefaultColumnSet(int32_t listing);
// The ids chosen before a saved choice exists, by position of the default set (0 at a position
// chooses nothing there); empty when every default column is chosen.
std::span<const int32_t> InitialSelection(int32_t listing);
