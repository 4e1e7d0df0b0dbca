// SO_RECORD: one company of the replicated table SOCIEDAD (table 47, 192 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct SO_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    uint32_t Numero;           // +9 company; key
    PStr<35> Nombre;           // +13
    PStr<35> Direccion;        // +49
    PStr<5> CodigoPostal;      // +85
    PStr<25> Poblacion;        // +91
    PStr<10> Cif;              // +117
    char LetraCredito;         // +128
    char LetraCaja;            // +129
    char LetraFactura;         // +130
    PStr<60> CarpetaContable;  // +131 accounting folder
};
#pragma pack(pop)

static_assert(sizeof(SO_RECORD) == 192 && std::is_trivially_copyable_v<SO_RECORD>);
static_assert(offsetof(SO_RECORD, Numero) == 9);
static_assert(offsetof(SO_RECORD, Nombre) == 13);
static_assert(offsetof(SO_RECORD, Direccion) == 49);
static_assert(offsetof(SO_RECORD, CodigoPostal) == 85);
static_assert(offsetof(SO_RECORD, Poblacion) == 91);
static_assert(offsetof(SO_RECORD, Cif) == 117);
static_assert(offsetof(SO_RECORD, LetraCredito) == 128);
static_assert(offsetof(SO_RECORD, LetraCaja) == 129);
static_assert(offsetof(SO_RECORD, LetraFactura) == 130);
static_assert(offsetof(SO_RECORD, CarpetaContable) == 131);
