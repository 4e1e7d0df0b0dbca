// HR_RECORD: the live rack entry of one room, replicated table HABRACK (table 17, 70 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct HR_RECORD {
    char Estado;             // +0 ' ' live, anything else deleted
    double Sello;            // +1 change stamp, written by the record store only
    int32_t HR_NUMERO;       // +9 room; key
    int32_t HR_LOCALIZADOR;  // +13 booking in the room tonight; 0 = none
    int32_t HR_LOCSALIDA;    // +17 booking of last night; 0 = none
    int16_t HR_ESTADO;       // +21 0 Libre 1 Bloqu. 2 Salida 3 Entrada 4 Estancia 5 Cambio 6 Pre-as
    int32_t HR_TIPO;         // +23 room type (HATIPO)
    uint8_t HR_LIMPIA;       // +27 1 clean
    uint16_t HR_SALIDA;      // +28 departure
    ZStr<35> HR_NOMBRE;      // +30 guest name
    int16_t HR_PERSONAS;     // +66 0 = the room type's capacity
    uint16_t HR_LLEGADA;     // +68 arrival
};
#pragma pack(pop)

static_assert(sizeof(HR_RECORD) == 70 && std::is_trivially_copyable_v<HR_RECORD>);
static_assert(offsetof(HR_RECORD, HR_NUMERO) == 9);
static_assert(offsetof(HR_RECORD, HR_LOCALIZADOR) == 13);
static_assert(offsetof(HR_RECORD, HR_LOCSALIDA) == 17);
static_assert(offsetof(HR_RECORD, HR_ESTADO) == 21);
static_assert(offsetof(HR_RECORD, HR_TIPO) == 23);
static_assert(offsetof(HR_RECORD, HR_LIMPIA) == 27);
static_assert(offsetof(HR_RECORD, HR_SALIDA) == 28);
static_assert(offsetof(HR_RECORD, HR_NOMBRE) == 30);
static_assert(offsetof(HR_RECORD, HR_PERSONAS) == 66);
static_assert(offsetof(HR_RECORD, HR_LLEGADA) == 68);
