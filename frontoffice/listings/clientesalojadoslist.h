// TClientesAlojadosList: listing 93 "Clientes alojados": the registered guests of the bookings in
// house on the business date, with room and stay, by room (then name) or by name.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoClientesAlojados = 93;

class TClientesAlojadosList : public TListThread {
public:
    TClientesAlojadosList();
    ~TClientesAlojadosList() override;

    static constexpr int32_t kPorNombre = 1;  // any other order: by room
    int32_t Orden = 0;

    struct Huesped {
        int32_t Habitacion = 0;
        std::string Nombre;  // UTF-8, at most 35 characters
        uint16_t Entrada = 0;
        uint16_t Salida = 0;
    };
    // Order 1 compares the names; any other the rooms and, for equal rooms, the names.
    static bool CompareGuests(int32_t orden, const Huesped& a, const Huesped& b);

protected:
    void Execute() override;
};
