// Stored amounts are signed 32-bit counts of cents; sums of them are made in 64 bits and narrowed
// here, so that a result that does not fit is refused with a message instead of wrapping.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A sum of amounts does not fit the record's 32-bit amount; nothing was stored.
constexpr int kImporteFueraDeRango = 9611;

// The amount as the money pictures show it in euro: "-1.234,56".
std::string TextoImporte(int64_t cents);

// Narrows a 64-bit sum to a stored amount: 0 and `importe` set, or kImporteFueraDeRango with the
// operator told "<what>: <sum> no cabe en un importe (máximo ±21.474.836,47)".
[[nodiscard]] int ImporteDe(int64_t suma, int32_t& importe, std::string_view what);
