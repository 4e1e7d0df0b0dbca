// TtRecord: one tariff of the replicated table TARIFA (table 24, 47 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct TtRecord {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Numero;        // +9 tariff 1..100; key
    ZStr<25> Nombre;       // +13
    int32_t UmbralNoches;  // +39 room-nights threshold
    int32_t PeriodoMeses;  // +43 period in months
};
#pragma pack(pop)

static_assert(sizeof(TtRecord) == 47 && std::is_trivially_copyable_v<TtRecord>);
static_assert(offsetof(TtRecord, Numero) == 9);
static_assert(offsetof(TtRecord, Nombre) == 13);
static_assert(offsetof(TtRecord, UmbralNoches) == 39);
static_assert(offsetof(TtRecord, PeriodoMeses) == 43);
