// The planning of one day (HABPLAN, one slot per room in HABDEF order, at most 300): an empty day,
// a day brought in line with the room table, and the rooms a booking holds on a day. The callers
// bring their own cursor on HPFECHA (a worker thread its own clone or connection).
#pragma once
#include <cstdint>

class TDbIndex;

constexpr int kHabPlanSlots = 300;

// Clears the slots of the cursor's record, sets its date and gives slots 1, 2, … the rooms of
// HABDEF in table order (number and room type). Nothing is written.
void InitHabPlanDia(TDbIndex& hpfecha, uint16_t date);

// Brings the slots of the day in the cursor's record in line with HABDEF: slots of rooms that no
// longer exist are removed (their followers move down), rooms the day lacks get a cleared slot in
// their place (followers move up, the 300th is dropped), rooms added after the day's last slot
// are appended. Slots of rooms that stay keep their contents. A full day whose insert would push
// out a room that still exists keeps its slots (one debug-log line). True when a slot was removed
// or added: the caller then rewrites the day.
bool SyncHabPlanDia(TDbIndex& hpfecha);

// Rooms the booking holds on date: on the working date the HABRACK entries of the booking that are
// not pre-assigned (state 6); after it the slots of the HABPLAN day holding the booking; 0 before
// the working date, for locator 0 and for a day not planned yet.
int CountHabitacionesRedodid(int32_t localizador, uint16_t date);
