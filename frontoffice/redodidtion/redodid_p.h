// Private helpers of the booking model: the cursors of its own (owncursor.h) and the concept
// arithmetic of a day.
#pragma once
#include <cstdint>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"

// By value: record fields are packed and may not be bound to references (std::min, std::max).
inline uint16_t LaterDay(uint16_t a, uint16_t b) { return a > b ? a : b; }
inline uint16_t EarlierDay(uint16_t a, uint16_t b) { return a < b ? a : b; }

inline bool IsTipoHabitacion(uint8_t codigo) { return codigo >= 1 && codigo <= 20; }

// Removes slot i of the day: later slots move up, the last one is zeroed.
void RemoveSlot(ED_RECORD& day, int i);
// Rooms per room type 1..10 of a day (index 0 = type 1).
void HabitacionesPorTipo(const ED_RECORD& day, int32_t out[10]);
