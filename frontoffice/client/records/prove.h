// PV_RECORD: one supplier of the data file PROVE (380 bytes; +9 is the number, no memo).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct PV_RECORD {
    char Estado;              // +0 ' ' live, anything else deleted
    double Sello;             // +1 change stamp, written by the record store only
    int32_t Numero;           // +9 key of PVNUMERO
    ZStr<30> Nombre;          // +13 key of PVNOMBRE
    ZStr<35> Direccion;       // +44
    ZStr<7> CodigoPostal;     // +80
    ZStr<35> Poblacion;       // +88
    ZStr<20> Provincia;       // +124
    ZStr<15> Telefono;        // +145
    ZStr<15> Telefono2;       // +161
    ZStr<15> Fax;             // +177
    ZStr<15> Fax2;            // +193
    ZStr<40> EMail;           // +209
    ZStr<15> Cif;             // +250 key of PVCIF
    ZStr<10> Cuenta;          // +266 ledger account
    ZStr<20> CuentaBancaria;  // +277
    ZStr<40> Contacto;        // +298
    ZStr<40> Web;             // +339
};
#pragma pack(pop)

static_assert(sizeof(PV_RECORD) == 380 && std::is_trivially_copyable_v<PV_RECORD>);
static_assert(offsetof(PV_RECORD, Numero) == 9);
static_assert(offsetof(PV_RECORD, Nombre) == 13);
static_assert(offsetof(PV_RECORD, Direccion) == 44);
static_assert(offsetof(PV_RECORD, CodigoPostal) == 80);
static_assert(offsetof(PV_RECORD, Poblacion) == 88);
static_assert(offsetof(PV_RECORD, Provincia) == 124);
static_assert(offsetof(PV_RECORD, Telefono) == 145);
static_assert(offsetof(PV_RECORD, Telefono2) == 161);
static_assert(offsetof(PV_RECORD, Fax) == 177);
static_assert(offsetof(PV_RECORD, Fax2) == 193);
static_assert(offsetof(PV_RECORD, EMail) == 209);
static_assert(offsetof(PV_RECORD, Cif) == 250);
static_assert(offsetof(PV_RECORD, Cuenta) == 266);
static_assert(offsetof(PV_RECORD, CuentaBancaria) == 277);
static_assert(offsetof(PV_RECORD, Contacto) == 298);
static_assert(offsetof(PV_RECORD, Web) == 339);
