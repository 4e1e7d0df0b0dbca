// CH_RECORD: one room characteristic of the replicated table CARHAB (table 43, 39 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct CH_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Numero;        // +9 characteristic 1..32; key
    ZStr<25> Descripcion;  // +13
};
#pragma pack(pop)

static_assert(sizeof(CH_RECORD) == 39 && std::is_trivially_copyable_v<CH_RECORD>);
static_assert(offsetof(CH_RECORD, Numero) == 9);
static_assert(offsetof(CH_RECORD, Descripcion) == 13);
