// The price listing of one period: "~Imprimir" of the price window starts the listing registered
// as "TPreciosList" (listingruns.h) with the period's 145-byte record under the name "periodo".
#pragma once
#include "frontoffice/client/records/precios.h"

inline constexpr char kPreciosListClass[] = "TPreciosList";

// Starts the price listing of `period` on the screen. False, with one DebugLog line, while no
// listing of that name is registered.
bool StartPreciosList(const PrRecord& period);
