// SK_RECORD: an extension lent to a booking without a room, replicated table SALRACK (table 9, 51 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct SK_RECORD {
    char Estado;             // +0 ' ' live, anything else deleted
    double Sello;            // +1 change stamp, written by the record store only
    int32_t Extension;       // +9 key
    uint8_t Reservado13[6];  // +13 not described
    int32_t Localizador;     // +19
    uint16_t Salida;         // +23 departure; purged at the date change when before the new date
    PStr<25> Nombre;         // +25
};
#pragma pack(pop)

static_assert(sizeof(SK_RECORD) == 51 && std::is_trivially_copyable_v<SK_RECORD>);
static_assert(offsetof(SK_RECORD, Extension) == 9);
static_assert(offsetof(SK_RECORD, Localizador) == 19);
static_assert(offsetof(SK_RECORD, Salida) == 23);
static_assert(offsetof(SK_RECORD, Nombre) == 25);
