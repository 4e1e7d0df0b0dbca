// PC_RECORD: one client origin of the replicated table PROCEDEN (table 37, 39 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct PC_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Numero;        // +9 origin 1..25; key
    ZStr<25> Descripcion;  // +13
};
#pragma pack(pop)

static_assert(sizeof(PC_RECORD) == 39 && std::is_trivially_copyable_v<PC_RECORD>);
static_assert(offsetof(PC_RECORD, Numero) == 9);
static_assert(offsetof(PC_RECORD, Descripcion) == 13);
