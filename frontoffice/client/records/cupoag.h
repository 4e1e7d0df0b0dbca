// CP_RECORD: one release entry of an allotment, data file CUPOAG (46 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct CP_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    int16_t Agencia;           // +9
    uint16_t Desde;            // +11
    uint16_t Hasta;            // +13
    int16_t Dias;              // +15 release days
    int16_t Nivel;             // +17 1..4
    uint8_t Reservado19[7];    // +19
    int16_t Habitaciones[10];  // +26 per room type 1..10
};
#pragma pack(pop)

static_assert(sizeof(CP_RECORD) == 46 && std::is_trivially_copyable_v<CP_RECORD>);
static_assert(offsetof(CP_RECORD, Estado) == 0);
static_assert(offsetof(CP_RECORD, Sello) == 1);
static_assert(offsetof(CP_RECORD, Agencia) == 9);
static_assert(offsetof(CP_RECORD, Desde) == 11);
static_assert(offsetof(CP_RECORD, Hasta) == 13);
static_assert(offsetof(CP_RECORD, Dias) == 15);
static_assert(offsetof(CP_RECORD, Nivel) == 17);
static_assert(offsetof(CP_RECORD, Reservado19) == 19);
static_assert(offsetof(CP_RECORD, Habitaciones) == 26);
