// LT_RECORD: one call tariff of the replicated table LLAMTAR (table 46, 28 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct LT_RECORD {
    char Estado;              // +0 ' ' live, anything else deleted
    double Sello;             // +1 change stamp, written by the record store only
    int32_t Numero;           // +9 call tariff 1..100; key
    ZStr<6> Prefijo;          // +13 number prefix
    int32_t PrecioMinuto;     // +20 price per minute
    int32_t Establecimiento;  // +24 set-up charge
};
#pragma pack(pop)

static_assert(sizeof(LT_RECORD) == 28 && std::is_trivially_copyable_v<LT_RECORD>);
static_assert(offsetof(LT_RECORD, Numero) == 9);
static_assert(offsetof(LT_RECORD, Prefijo) == 13);
static_assert(offsetof(LT_RECORD, PrecioMinuto) == 20);
static_assert(offsetof(LT_RECORD, Establecimiento) == 24);
