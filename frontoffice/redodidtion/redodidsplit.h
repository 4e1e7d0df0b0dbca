// The arithmetic of a booking split: one room's share of one day moved from the booking's day to
// the new booking's day.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/endia.h"

// A room type (HATIPO number) and its persons per unit.
struct SplitRoomType {
    int32_t tipo;
    int16_t capacidad;
};

// Moves one room of type `tipo` (capacity `capacidad`) with `personas` persons from `origen` to
// `nuevo`: a room unit (of the type, else of a type of that capacity, else any room type), the
// persons and as many units of every board concept 51..55 holding more than that. `personas` is
// lowered to the capacity, then 0, when the day holds fewer persons, and stays so for the later
// days. Both days' slots are rewritten in code order without empty codes, booked figures zero;
// a code already on `nuevo` keeps its unit price. `nuevo` gets the room `habitacion`.
void SplitDay(ED_RECORD& origen, ED_RECORD& nuevo, int16_t& personas, int32_t tipo, int16_t capacidad,
              const std::vector<SplitRoomType>& tipos, int16_t habitacion);
