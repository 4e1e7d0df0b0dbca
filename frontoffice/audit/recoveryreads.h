// Reads the recovery tasks share on the calling thread's connection: whether a booking has
// invoices or sound room-day records. 0, or the code of a failed read.
#pragma once
#include <cstdint>

// Whether an invoice (FARE) names the locator.
[[nodiscard]] int HayFacturaDe(int32_t localizador, bool& hay);
// Whether the locator has a room-day record dated below 32768 (EDREFE).
[[nodiscard]] int HayDiaDe(int32_t localizador, bool& hay);
