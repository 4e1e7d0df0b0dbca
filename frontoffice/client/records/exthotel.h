// EH_RECORD: one hotel extension of the replicated table EXTHOTEL (table 25, 44 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct EH_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Extension;     // +9 key
    ZStr<25> Descripcion;  // +13
    uint8_t Cabina;        // +39 an extension of the hotel itself, never charged
    int32_t Salon;         // +40 hall number
};
#pragma pack(pop)

static_assert(sizeof(EH_RECORD) == 44 && std::is_trivially_copyable_v<EH_RECORD>);
static_assert(offsetof(EH_RECORD, Extension) == 9);
static_assert(offsetof(EH_RECORD, Descripcion) == 13);
static_assert(offsetof(EH_RECORD, Cabina) == 39);
static_assert(offsetof(EH_RECORD, Salon) == 40);
