// What the planning's recovery tasks share: the booking headers read once per run, the capacity of
// a room's type, slots found by room number and a record written in a group of its own.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habplan.h"

namespace planning {

struct TCabecera {
    bool existe = false;
    uint16_t llegada = 0, salida = 0;
    std::string nombre;  // the first 25 characters, as stored
};

// Booking headers by locator through a cursor of the run's own. A missing header is empty (no
// name, dates 0); a failed read other than "not found" is kept in Fallo.
class TCabeceras {
public:
    const TCabecera& Get(int32_t localizador);
    int Fallo = 0;

private:
    OwnCursor eg_{"EGRE"};
    std::unordered_map<int32_t, TCabecera> leidas_;
};

// Room types of HABDEF and capacities of HATIPO; 0 for a room or type the tables lack.
class TCapacidades {
public:
    TCapacidades();
    int16_t DelTipo(int32_t tipo) const;
    int16_t DeHabitacion(int32_t habitacion) const;

private:
    std::unordered_map<int32_t, int32_t> tipos_;
    std::unordered_map<int32_t, int16_t> capacidades_;
};

// The slots of a day by room number (rooms up to the first slot of room 0).
std::unordered_map<int16_t, int> SlotsPorHabitacion(const HP_RECORD& day);

// The cursor's record added or updated in a write group of its own: 0 or the failure.
[[nodiscard]] int Grabar(TDbIndex& ix, bool add);

void SetNombre(PStr<25>& target, const std::string& raw);

}  // namespace planning
