// The list columns: the program-wide column table (title and picture of column codes 1..107),
// the list kinds 1..31 (the column codes of a kind's fields 0..10; a 0 ends the kind) and the
// classes of the lists that show each kind.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TGridColumn {
    const char* Title;    // may be empty
    const char* Picture;  // as the page grid's pictures: the first letter gives the type
};

constexpr int32_t kGridColumnCount = 107;
constexpr int32_t kGridListKindCount = 31;
constexpr int32_t kListKindFields = 11;

using TListKindRow = std::array<int32_t, kListKindFields>;

// Codes 1..107 (index 0 unused).
extern const std::array<TGridColumn, kGridColumnCount + 1> GridColumns;
// Kinds 1..31 (index 0 unused: no columns).
extern const std::array<TListKindRow, kGridListKindCount + 1> GridListKinds;

// The column of a code; null outside 1..107.
const TGridColumn* GridColumn(int32_t code);
// The column code of a kind's field; 0 outside kinds 1..31 or fields 0..10.
int32_t ListKindCode(int32_t kind, int32_t field);
// The classes that show a kind, and the kind a class shows (0 when it shows none).
std::vector<std::string> ListKindClasses(int32_t kind);
int32_t ListKindOfClass(const std::string& className);
