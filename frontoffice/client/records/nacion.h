// NA_RECORD: one old nationality of the replicated table NACION (table 35, 45 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct NA_RECORD {
    char Estado;      // +0 ' ' live, anything else deleted
    double Sello;     // +1 change stamp, written by the record store only
    int32_t Numero;   // +9 code 1..1000; key
    ZStr<31> Nombre;  // +13 width not stated: the rest of the record
};
#pragma pack(pop)

static_assert(sizeof(NA_RECORD) == 45 && std::is_trivially_copyable_v<NA_RECORD>);
static_assert(offsetof(NA_RECORD, Numero) == 9);
static_assert(offsetof(NA_RECORD, Nombre) == 13);
