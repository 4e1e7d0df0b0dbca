// ML_RECORD: one mailing list of the replicated table MAILING (table 41, 39 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct ML_RECORD {
    char Estado;      // +0 ' ' live, anything else deleted
    double Sello;     // +1 change stamp, written by the record store only
    int32_t Numero;   // +9 list 1..32; key
    ZStr<25> Nombre;  // +13
};
#pragma pack(pop)

static_assert(sizeof(ML_RECORD) == 39 && std::is_trivially_copyable_v<ML_RECORD>);
static_assert(offsetof(ML_RECORD, Numero) == 9);
static_assert(offsetof(ML_RECORD, Nombre) == 13);
