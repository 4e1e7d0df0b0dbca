// MP_RECORD: one owner-apartment-period link, data file MULTIPR (22 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct MP_RECORD {
    char Estado;          // +0 ' ' live, anything else deleted
    double Sello;         // +1 change stamp, written by the record store only
    int32_t Propietario;  // +9 client number
    int32_t Apartamento;  // +13 HABDEF room
    int32_t Periodo;      // +17 half-months 1..24
    uint8_t Alquilable;   // +21
};
#pragma pack(pop)

static_assert(sizeof(MP_RECORD) == 22 && std::is_trivially_copyable_v<MP_RECORD>);
static_assert(offsetof(MP_RECORD, Propietario) == 9);
static_assert(offsetof(MP_RECORD, Apartamento) == 13);
static_assert(offsetof(MP_RECORD, Periodo) == 17);
static_assert(offsetof(MP_RECORD, Alquilable) == 21);
