// HR_RECORD: the live rack entry of one room, replicated table HABRACK (table 17, 70 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct HR_RECORD {
    char Estado;          // +0 ' ' live, anything else deleted
    double Sello;         // +1 change stamp, written by the record store only
    int32_t Numero;       // +9 room, HR_NUMERO; key
    int32_t Localizador;  // +13 booking in the room tonight, HR_LOCALIZADOR; 0 = none
    int32_t LocSalida;    // +17 booking of last night, HR_LOCSALIDA; 0 = none
    int16_t Situacion;    // +21 0 Libre 1 Bloqu. 2 Salida 3 Entrada 4 Estancia 5 Cambio 6 Pre-as
    int32_t Tipo;         // +23 room type (HATIPO)
    uint8_t Limpia;       // +27 1 clean
    uint16_t Salida;      // +28 departure
    ZStr<35> Nombre;      // +30 guest name
    int16_t Personas;     // +66 0 = the room type's capacity
    uint16_t Llegada;     // +68 arrival
};
#pragma pack(pop)

static_assert(sizeof(HR_RECORD) == 70 && std::is_trivially_copyable_v<HR_RECORD>);
static_assert(offsetof(HR_RECORD, Numero) == 9);
static_assert(offsetof(HR_RECORD, Localizador) == 13);
static_assert(offsetof(HR_RECORD, LocSalida) == 17);
static_assert(offsetof(HR_RECORD, Situacion) == 21);
static_assert(offsetof(HR_RECORD, Tipo) == 23);
static_assert(offsetof(HR_RECORD, Limpia) == 27);
static_assert(offsetof(HR_RECORD, Salida) == 28);
static_assert(offsetof(HR_RECORD, Nombre) == 30);
static_assert(offsetof(HR_RECORD, Personas) == 66);
static_assert(offsetof(HR_RECORD, Llegada) == 68);
