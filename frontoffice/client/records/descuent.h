// DS_RECORD: one discount of the replicated table DESCUENT (table 20, 33 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct DS_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    int32_t Numero;            // +9 discount 1..50; key
    int16_t Noches;            // +13 nights of stay
    int16_t NochesFacturadas;  // +15 nights invoiced
    ZStr<15> Descripcion;      // +17
};
#pragma pack(pop)

static_assert(sizeof(DS_RECORD) == 33 && std::is_trivially_copyable_v<DS_RECORD>);
static_assert(offsetof(DS_RECORD, Numero) == 9);
static_assert(offsetof(DS_RECORD, Noches) == 13);
static_assert(offsetof(DS_RECORD, NochesFacturadas) == 15);
static_assert(offsetof(DS_RECORD, Descripcion) == 17);
