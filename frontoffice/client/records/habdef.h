// HD_RECORD: one room of the replicated table HABDEF (table 8, 54 bytes); table order is the rack order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct HD_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    int32_t Numero;            // +9 room 1..9999; key
    int32_t Tipo;              // +13 HATIPO
    int32_t Extension;         // +17 0 = the room number
    int16_t Color;             // +21 colour role
    ZStr<25> Nombre;           // +23
    uint32_t Caracteristicas;  // +49 bit code - 1 of CARHAB
    uint8_t OcultarNumero;     // +53 hide the room number on invoices
};
#pragma pack(pop)

static_assert(sizeof(HD_RECORD) == 54 && std::is_trivially_copyable_v<HD_RECORD>);
static_assert(offsetof(HD_RECORD, Numero) == 9);
static_assert(offsetof(HD_RECORD, Tipo) == 13);
static_assert(offsetof(HD_RECORD, Extension) == 17);
static_assert(offsetof(HD_RECORD, Color) == 21);
static_assert(offsetof(HD_RECORD, Nombre) == 23);
static_assert(offsetof(HD_RECORD, Caracteristicas) == 49);
static_assert(offsetof(HD_RECORD, OcultarNumero) == 53);
