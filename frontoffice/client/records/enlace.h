// EL_RECORD: one guest of a booking, data file ENLACE (25 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct EL_RECORD {
    char Estado;          // +0 ' ' live, anything else deleted
    double Sello;         // +1 change stamp, written by the record store only
    int32_t Cliente;      // +9
    int32_t Localizador;  // +13
    uint16_t Desde;       // +17 guest arrival
    uint16_t Hasta;       // +19 guest departure
    int32_t Habitacion;   // +21 0 = none
};
#pragma pack(pop)

static_assert(sizeof(EL_RECORD) == 25 && std::is_trivially_copyable_v<EL_RECORD>);
static_assert(offsetof(EL_RECORD, Cliente) == 9);
static_assert(offsetof(EL_RECORD, Localizador) == 13);
static_assert(offsetof(EL_RECORD, Desde) == 17);
static_assert(offsetof(EL_RECORD, Hasta) == 19);
static_assert(offsetof(EL_RECORD, Habitacion) == 21);
