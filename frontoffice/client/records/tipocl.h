// TP_RECORD: one client type of the replicated table TIPOCL (table 38, 43 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct TP_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Numero;        // +9 client type 1..10; key
    int32_t Tarifa;        // +13 TARIFA, 0 = none
    ZStr<25> Descripcion;  // +17
};
#pragma pack(pop)

static_assert(sizeof(TP_RECORD) == 43 && std::is_trivially_copyable_v<TP_RECORD>);
static_assert(offsetof(TP_RECORD, Numero) == 9);
static_assert(offsetof(TP_RECORD, Tarifa) == 13);
static_assert(offsetof(TP_RECORD, Descripcion) == 17);
