// LL_RECORD: one interface event (call, point of sale, pay TV, room state), data file LLAMADAS (58 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct LL_RECORD {
    char Estado;         // +0 ' ' live, anything else deleted
    double Sello;        // +1 change stamp, written by the record store only
    uint16_t Fecha;      // +9
    int32_t Hora;        // +11
    uint16_t Extension;  // +15
    int32_t Duracion;    // +17 seconds
    uint16_t Pasos;      // +21 pulses or concept code
    PStr<25> Numero;     // +23 number dialled or charge text
    uint16_t Linea;      // +49 external line
    uint8_t NoCargada;   // +51
    int32_t Importe;     // +52
    uint16_t Origen;     // +56 0 exchange, 1 point of sale, 2 pay TV, 3 room state
};
#pragma pack(pop)

static_assert(sizeof(LL_RECORD) == 58 && std::is_trivially_copyable_v<LL_RECORD>);
static_assert(offsetof(LL_RECORD, Fecha) == 9);
static_assert(offsetof(LL_RECORD, Hora) == 11);
static_assert(offsetof(LL_RECORD, Extension) == 15);
static_assert(offsetof(LL_RECORD, Duracion) == 17);
static_assert(offsetof(LL_RECORD, Pasos) == 21);
static_assert(offsetof(LL_RECORD, Numero) == 23);
static_assert(offsetof(LL_RECORD, Linea) == 49);
static_assert(offsetof(LL_RECORD, NoCargada) == 51);
static_assert(offsetof(LL_RECORD, Importe) == 52);
static_assert(offsetof(LL_RECORD, Origen) == 56);
