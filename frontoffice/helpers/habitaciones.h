// The rooms the hotel has defined (HABDEF), counted by room type: what the free-room counters
// count, whatever quantity the room type's record says.
#pragma once
#include <cstdint>
#include <map>

// Rooms of each room type in the rooms table; a type without rooms is absent.
std::map<int32_t, int32_t> HabitacionesPorTipo();
// Rooms of one room type.
int32_t HabitacionesDeTipo(int32_t tipo);
