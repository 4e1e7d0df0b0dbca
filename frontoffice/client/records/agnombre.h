// AN_RECORD: one agency in name order, local-only table AGNOMBRE (table 18, 69 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct AN_RECORD {
    char Estado;             // +0 ' ' live, anything else deleted
    double Sello;            // +1 change stamp, written by the record store only
    int32_t Posicion;        // +9 running position in name order; key
    int32_t Agencia;         // +13
    PStr<50> Nombre;         // +17 agency name cut before its last "-"
    uint8_t Reservado68[1];  // +68 not described
};
#pragma pack(pop)

static_assert(sizeof(AN_RECORD) == 69 && std::is_trivially_copyable_v<AN_RECORD>);
static_assert(offsetof(AN_RECORD, Posicion) == 9);
static_assert(offsetof(AN_RECORD, Agencia) == 13);
static_assert(offsetof(AN_RECORD, Nombre) == 17);
