// HabitacionesPorTipo: the rooms table counted by room type.
#include "frontoffice/helpers/habitaciones.h"

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/synctable.h"

std::map<int32_t, int32_t> HabitacionesPorTipo()
{
    std::map<int32_t, int32_t> cuenta;
    OwnTable habdef("HABDEF");
    for (bool found = habdef->First(); found; found = habdef->Next()) {
        const int32_t tipo = habdef->Rec<HD_RECORD>().Tipo;  // packed: copied before use
        // operator[] starts a type not met before at 0, so its first room makes the count 1.
        ++cuenta[tipo];
    }
    return cuenta;
}

int32_t HabitacionesDeTipo(int32_t tipo)
{
    // This reads the whole rooms table on each call; for several types, call HabitacionesPorTipo
    // once and look them up there.
    const auto cuenta = HabitacionesPorTipo();
    const auto it = cuenta.find(tipo);
    return it == cuenta.end() ? 0 : it->second;
}
