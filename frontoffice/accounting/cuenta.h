// CUENTA_RECORD: the account master of one holder (agency, client or company) that an export
// collects and writes in the accounting program's layout when it is closed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
// Zero-filled before it is filled (CUENTA_RECORD c{}): fields not set are empty. Texts are code
// page 850 as the holder records hold them.
struct CUENTA_RECORD {
    PStr<15> Cuenta;     // +0 ledger account: the identity of the record
    PStr<40> Nombre;     // +16
    PStr<40> Domicilio;  // +57 street address
    PStr<6> CodPostal;   // +98
    int32_t Provincia;   // +105 province 1..50, 0 unknown
    PStr<25> Poblacion;  // +109 town
    PStr<15> Telefono;   // +135
    PStr<15> Telefono2;  // +151
    PStr<15> Fax;        // +167
    PStr<15> Nif;        // +183 tax id
    PStr<60> Texto1;     // +199 first free text of the holder (e-mail)
    PStr<60> Texto2;     // +260 second free text of the holder (web)
};
#pragma pack(pop)
static_assert(sizeof(CUENTA_RECORD) == 321 && std::is_trivially_copyable_v<CUENTA_RECORD>);
static_assert(offsetof(CUENTA_RECORD, Nombre) == 16);
static_assert(offsetof(CUENTA_RECORD, Domicilio) == 57);
static_assert(offsetof(CUENTA_RECORD, CodPostal) == 98);
static_assert(offsetof(CUENTA_RECORD, Provincia) == 105);
static_assert(offsetof(CUENTA_RECORD, Poblacion) == 109);
static_assert(offsetof(CUENTA_RECORD, Telefono) == 135);
static_assert(offsetof(CUENTA_RECORD, Telefono2) == 151);
static_assert(offsetof(CUENTA_RECORD, Fax) == 167);
static_assert(offsetof(CUENTA_RECORD, Nif) == 183);
static_assert(offsetof(CUENTA_RECORD, Texto1) == 199);
static_assert(offsetof(CUENTA_RECORD, Texto2) == 260);
