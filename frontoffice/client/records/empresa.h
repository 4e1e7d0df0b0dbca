// EM_RECORD: one company of the data file EMPRESA (407 bytes, notes memo at +9).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/client/records/tjrecord.h"
#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
// Fixes the byte image of a company record: with packing at 1, each field starts where the
// previous one ends, so Sello sits at the odd offset +1 and no multi-byte field can be assumed
// aligned. Copy a number to a local rather than taking a typed pointer to it.
struct EM_RECORD {
    char Estado;              // +0 ' ' live, anything else deleted
    double Sello;             // +1 change stamp, written by the record store only
    int32_t Memo;             // +9
    int32_t Numero;           // +13 key of EMNUMERO
    // A ZStr<N> member takes N + 1 bytes: 40 gives 41, so Direccion starts at 17 + 41 = 58.
    // Changing a length moves every later field.
    ZStr<40> Nombre;          // +17 key of EMNOMBRE
    ZStr<35> Direccion;       // +58
    ZStr<5> CodigoPostal;     // +94
    ZStr<25> Poblacion;       // +100
    ZStr<20> Provincia;       // +126 province / country as text
    ZStr<15> Cif;             // +147 key of EMCIF
    ZStr<20> CuentaBancaria;  // +163
    ZStr<10> Cuenta;          // +184
    ZStr<10> Telefono;        // +195
    ZStr<10> Fax;             // +206
    ZStr<40> EMail;           // +217
    ZStr<40> Web;             // +258
    uint8_t Reservado299[4];  // +299
    int32_t ProvinciaNum;     // +303
    // Takes 51 bytes (307 to 358). EG_RECORD embeds the same type, so resizing it breaks both
    // layouts.
    TjRecord Tarjeta;         // +307
    ZStr<40> Contacto;        // +358
    uint32_t Mailing;         // +399
    int32_t EstadoCuenta;     // +403
};
#pragma pack(pop)

static_assert(sizeof(EM_RECORD) == 407 && std::is_trivially_copyable_v<EM_RECORD>);
static_assert(offsetof(EM_RECORD, Memo) == 9);
static_assert(offsetof(EM_RECORD, Numero) == 13);
static_assert(offsetof(EM_RECORD, Nombre) == 17);
static_assert(offsetof(EM_RECORD, Direccion) == 58);
static_assert(offsetof(EM_RECORD, CodigoPostal) == 94);
static_assert(offsetof(EM_RECORD, Poblacion) == 100);
static_assert(offsetof(EM_RECORD, Provincia) == 126);
static_assert(offsetof(EM_RECORD, Cif) == 147);
static_assert(offsetof(EM_RECORD, CuentaBancaria) == 163);
static_assert(offsetof(EM_RECORD, Cuenta) == 184);
// Telefono and Fax both take 11 bytes, so swapping them would keep the total at 407; the offset
// checks catch that, the size check cannot.
static_assert(offsetof(EM_RECORD, Telefono) == 195);
static_assert(offsetof(EM_RECORD, Fax) == 206);
static_assert(offsetof(EM_RECORD, EMail) == 217);
static_assert(offsetof(EM_RECORD, Web) == 258);
static_assert(offsetof(EM_RECORD, ProvinciaNum) == 303);
static_assert(offsetof(EM_RECORD, Tarjeta) == 307);
static_assert(offsetof(EM_RECORD, Contacto) == 358);
static_assert(offsetof(EM_RECORD, Mailing) == 399);
static_assert(offsetof(EM_RECORD, EstadoCuenta) == 403);
