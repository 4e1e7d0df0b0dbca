// CS_RECORD: one intermediary of the replicated table CENTRAL (table 27, 207 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct CS_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Numero;        // +9 intermediary number; key
    ZStr<30> Nombre;       // +13
    ZStr<35> Direccion;    // +44
    ZStr<5> CodigoPostal;  // +80
    ZStr<25> Poblacion;    // +86
    ZStr<20> Provincia;    // +112 province or country
    ZStr<10> Cif;          // +133
    ZStr<10> Telefono;     // +144
    ZStr<10> Fax;          // +155
    ZStr<40> EMail;        // +166
};
#pragma pack(pop)

static_assert(sizeof(CS_RECORD) == 207 && std::is_trivially_copyable_v<CS_RECORD>);
static_assert(offsetof(CS_RECORD, Numero) == 9);
static_assert(offsetof(CS_RECORD, Nombre) == 13);
static_assert(offsetof(CS_RECORD, Direccion) == 44);
static_assert(offsetof(CS_RECORD, CodigoPostal) == 80);
static_assert(offsetof(CS_RECORD, Poblacion) == 86);
static_assert(offsetof(CS_RECORD, Provincia) == 112);
static_assert(offsetof(CS_RECORD, Cif) == 133);
static_assert(offsetof(CS_RECORD, Telefono) == 144);
static_assert(offsetof(CS_RECORD, Fax) == 155);
static_assert(offsetof(CS_RECORD, EMail) == 166);
