// EN_RECORD: the access rights, replicated table ENTRA (table 21, one record, 263 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct EN_RECORD {
    char Estado;                    // +0 ' ' live, anything else deleted
    double Sello;                   // +1 change stamp, written by the record store only
    int32_t Numero;                 // +9 always 1; key
    ZStr<10> ClavesGrupo[10];       // +13 kept blank: group passwords live hashed in the credential file
    int32_t DerechosGrupo[10];      // +123 rights mask of groups 1..10
    int32_t DerechosOperacion[23];  // +163 required rights of operations 1..23 (18: "Visualizar linea alternativa")
    uint8_t Reservado255[8];        // +255 reserved
};
#pragma pack(pop)

static_assert(sizeof(EN_RECORD) == 263 && std::is_trivially_copyable_v<EN_RECORD>);
static_assert(offsetof(EN_RECORD, Numero) == 9);
static_assert(offsetof(EN_RECORD, ClavesGrupo) == 13);
static_assert(offsetof(EN_RECORD, DerechosGrupo) == 123);
static_assert(offsetof(EN_RECORD, DerechosOperacion) == 163);
