// UB_RECORD: one location of the replicated table UBICA (table 28, 34 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct UB_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Numero;        // +9 location 1..100; key
    ZStr<20> Descripcion;  // +13
};
#pragma pack(pop)

static_assert(sizeof(UB_RECORD) == 34 && std::is_trivially_copyable_v<UB_RECORD>);
static_assert(offsetof(UB_RECORD, Numero) == 9);
static_assert(offsetof(UB_RECORD, Descripcion) == 13);
