// PQ_RECORD: one package of the replicated table PAQUET (table 14, 105 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct PQ_RECORD {
    char Estado;              // +0 ' ' live, anything else deleted
    double Sello;             // +1 change stamp, written by the record store only
    int32_t Numero;           // +9 package 1..20; key
    ZStr<25> Nombre;          // +13
    int32_t Conceptos[10];    // +39 CEXTRA concepts, 0 = line unused
    int16_t Porcentajes[10];  // +79
    uint8_t Reservado99[4];   // +99 not written
    int16_t Noches;           // +103
};
#pragma pack(pop)

static_assert(sizeof(PQ_RECORD) == 105 && std::is_trivially_copyable_v<PQ_RECORD>);
static_assert(offsetof(PQ_RECORD, Numero) == 9);
static_assert(offsetof(PQ_RECORD, Nombre) == 13);
static_assert(offsetof(PQ_RECORD, Conceptos) == 39);
static_assert(offsetof(PQ_RECORD, Porcentajes) == 79);
static_assert(offsetof(PQ_RECORD, Noches) == 103);
