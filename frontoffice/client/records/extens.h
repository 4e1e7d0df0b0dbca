// EX_RECORD: one extension of the local-only table EXTENS (table 11, 21 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct EX_RECORD {
    char Estado;         // +0 ' ' live, anything else deleted
    double Sello;        // +1 change stamp, written by the record store only
    int32_t Extension;   // +9 key
    int32_t Habitacion;  // +13 0 for a hall
    int32_t Salon;       // +17 0 for a room
};
#pragma pack(pop)

static_assert(sizeof(EX_RECORD) == 21 && std::is_trivially_copyable_v<EX_RECORD>);
static_assert(offsetof(EX_RECORD, Extension) == 9);
static_assert(offsetof(EX_RECORD, Habitacion) == 13);
static_assert(offsetof(EX_RECORD, Salon) == 17);
