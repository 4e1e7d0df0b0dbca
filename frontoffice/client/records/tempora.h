// TM_RECORD: one season of the replicated table TEMPORA (table 49, 30 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct TM_RECORD {
    char Estado;          // +0 ' ' live, anything else deleted
    double Sello;         // +1 change stamp, written by the record store only
    int32_t Numero;       // +9 season 1..4; key
    ZStr<10> Nombre;      // +13
    ZStr<5> NombreCorto;  // +24
};
#pragma pack(pop)

static_assert(sizeof(TM_RECORD) == 30 && std::is_trivially_copyable_v<TM_RECORD>);
static_assert(offsetof(TM_RECORD, Numero) == 9);
static_assert(offsetof(TM_RECORD, Nombre) == 13);
static_assert(offsetof(TM_RECORD, NombreCorto) == 24);
