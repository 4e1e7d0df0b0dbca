// ReconstruirRack: the live rack HABRACK rebuilt from the rooms (HABDEF, HATIPO), the booking
// headers, the business day's room-day records and today's planning; the rooms' rack colours from
// their types when no room has one; the planning days (HABPLAN) and the room occupation (HABOCU)
// cleaned against HABDEF. Runs on the calling thread's connection (a task thread's own).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "frontoffice/client/records/habrack.h"

class TDbIndex;
class TRecoverProgress;

// The rack's rules on copies of its entries, nothing written: rooms HABDEF lacks get an entry,
// entries of rooms it no longer defines go, every entry's state from its booking's header and
// today's planning slot, then today's stay and departure days (EDFETI). One progress step per room
// and per entry.
struct TRackNuevo {
    std::map<int32_t, HR_RECORD> rack;  // the new entries by room
    std::vector<int32_t> borradas;      // rooms whose entry goes
};
[[nodiscard]] int CalcularRack(const std::vector<HR_RECORD>& leido, TRecoverProgress& progress, TRackNuevo& out);

// The planning day in the cursor's buffer brought in line with HABDEF: a day written with 78-byte
// slots converted, slots of rooms no longer defined or out of order removed, then one slot per room
// in HABDEF order and zeros after them. True when a byte changed; nothing is written.
bool LimpiarDiaPlanning(TDbIndex& hpfecha);

enum class TRackFin {
    Hecho,          // the rack rebuilt, CONTROL given busy 0 and today's date
    CambioDeFecha,  // a date change held CONTROL record 1 or its busy flag: the rack left alone
};

// The whole task. 0, or the first failure: a failure of the rack's group (an entry changed at
// another workstation meanwhile: 9017) leaves the rack, HABDEF and CONTROL as they were and stops
// the task. onStep (may be empty) is called with "antes del grupo" once the new rack is computed
// and with "fin del grupo" when its group has ended.
[[nodiscard]] int ReconstruirRack(TRecoverProgress& progress, TRackFin* fin = nullptr,
                                  const std::function<void(const char* step)>& onStep = {});
