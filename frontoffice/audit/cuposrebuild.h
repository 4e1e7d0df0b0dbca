// RecalcularCupos: the allotment periods (CUGRUPO) with a zero date completed or removed, then,
// agency by agency, the allotment nights (CUPODET) rebuilt from the release entries (CUPOAG) and
// the bookings charged to the allotment. Runs on the calling thread's connection (a task thread's
// own).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "frontoffice/client/records/cupodet.h"

class TRecoverProgress;

// Periods with a zero date, walked from the last to the first: one that comes just before a sound
// period of its agency ends the day before it, else it takes the last date of its agency's last
// release entry; it takes the first date of the agency's first release entry; it is updated when
// its dates are then in order, else deleted, each in a write of its own. One step per period.
[[nodiscard]] int CorregirPeriodos(TRecoverProgress& progress);

// One night as the rebuild leaves it, and whether a record of it was stored (as read, stamp and all).
struct TCupoNoche {
    CQ_RECORD rec{};
    CQ_RECORD leido{};
    bool stored = false;
};

// The nights of one agency rebuilt in memory from its stored nights, release entries and
// allotment bookings; nothing is written.
[[nodiscard]] int ReconstruirCuposAgencia(int16_t agencia, std::vector<TCupoNoche>& noches);

// The whole task: the periods, then each agency of CUPOAG under the CUPODET file lock (the one the
// booking model's allotment re-check takes): its nights read, rebuilt and the changed ones written
// in one group, committed before the lock goes. A night changed meanwhile (9017) or any failure
// stops the task with nothing of that agency written. onAgency (may be empty) is called under each
// agency's lock with "bloqueo" once taken, "grupo" before its group and "fin" after it.
[[nodiscard]] int RecalcularCupos(TRecoverProgress& progress,
                                  const std::function<void(int16_t agencia, const char* step)>& onAgency = {});
