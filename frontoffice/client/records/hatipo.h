// HT_RECORD: one room type of the replicated table HATIPO (table 1, 57 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct HT_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Numero;        // +9 room type 1..10; key
    ZStr<25> Descripcion;  // +13
    int16_t Capacidad;     // +39 persons per unit, 0 = not set
    int16_t Unidades;      // +41 units of this type in the hotel
    int32_t Color;         // +43 colour role 0..10 of the rack
    ZStr<5> DescCorta;     // +47 short description
    int32_t Clase;         // +53 unit kind 0 room, 1 apartment, 2 cave
};
#pragma pack(pop)

static_assert(sizeof(HT_RECORD) == 57 && std::is_trivially_copyable_v<HT_RECORD>);
static_assert(offsetof(HT_RECORD, Numero) == 9);
static_assert(offsetof(HT_RECORD, Descripcion) == 13);
static_assert(offsetof(HT_RECORD, Capacidad) == 39);
static_assert(offsetof(HT_RECORD, Unidades) == 41);
static_assert(offsetof(HT_RECORD, Color) == 43);
static_assert(offsetof(HT_RECORD, DescCorta) == 47);
static_assert(offsetof(HT_RECORD, Clase) == 53);
