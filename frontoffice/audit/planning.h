// The planning's recovery tasks: the days from the business date on rebuilt from the rooms'
// occupation and the booking headers, and the past days' three records of a room's night (the
// room-day records, the occupation HABOCU and the rack history HABPLAN) made to agree. Each runs on
// the calling thread's connection; a record is written on its own and only when its bytes changed,
// over the record as read, so a record changed at another workstation meanwhile stops the task
// (9017). 0 or the first failure, reported by the cursor layer.
#pragma once
#include <cstdint>
#include <functional>

class TRecoverProgress;

// Tonight's rack into HABOCU; the nights of HABOCU from the business date's year on cleared where
// their booking no longer covers them; tonight's blocks of the days from the business date on
// rebuilt (days left with no occupant deleted); last night's blocks re-linked on every day up to
// the business date and cleared after it.
// `leido` (tests) runs after each HABOCU record of the cleaning is read, before it is written.
[[nodiscard]] int RecalcularPlanning(TRecoverProgress& progress,
                                     const std::function<void(int16_t habitacion, uint16_t anyo)>& leido = {});

// For the days before the business date: HABPLAN's occupants into HABOCU, the room-day records
// into HABOCU's free nights (a record whose night another booking holds loses its room), then
// HABOCU's nights into HABPLAN's empty slots with last night's block.
[[nodiscard]] int RecuperarPlanningHistorico(TRecoverProgress& progress);
