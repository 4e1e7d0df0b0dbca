// KL_RECORD: the colour of one role, replicated table COLORES (table 36, 17 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct KL_RECORD {
    char Estado;      // +0 ' ' live, anything else deleted
    double Sello;     // +1 change stamp, written by the record store only
    uint32_t Numero;  // +9 role 1..53, the r-th record; key
    int32_t Color;    // +13 0x00RRGGBB, or top bit set for a system colour
};
#pragma pack(pop)

static_assert(sizeof(KL_RECORD) == 17 && std::is_trivially_copyable_v<KL_RECORD>);
static_assert(offsetof(KL_RECORD, Numero) == 9);
static_assert(offsetof(KL_RECORD, Color) == 13);
