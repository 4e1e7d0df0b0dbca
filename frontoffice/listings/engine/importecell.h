// A sum of money into a listing's cell: one that does not fit a money cell is told to the user and
// left out, never wrapped.
#pragma once
#include <cstdint>
#include <string_view>

#include "frontoffice/listings/engine/linedef.h"

// `listado` names the listing in the message.
void SetImporteCell(TLineDef& line, int32_t column, int64_t value, std::string_view listado);
