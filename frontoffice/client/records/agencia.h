// AG_RECORD: one agency of the data file AGENCIA (552 bytes, notes memo at +9).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct AG_RECORD {
    char Estado;                 // +0 ' ' live, anything else deleted
    double Sello;                // +1 change stamp, written by the record store only
    int32_t Memo;                // +9 additional-data memo, 0 = none
    int16_t Numero;              // +13 agency 1..32767; key of AGNUMERO
    ZStr<30> Nombre;             // +15 key of AGNOMBRE
    ZStr<35> Direccion;          // +46
    ZStr<7> CodigoPostal;        // +82
    ZStr<25> Poblacion;          // +90
    ZStr<20> Provincia;          // +116 province or country
    ZStr<15> Telefono;           // +137
    ZStr<15> Telefono2;          // +153
    ZStr<15> Fax;                // +169
    ZStr<15> Fax2;               // +185
    ZStr<40> EMail;              // +201
    ZStr<15> Cif;                // +242 tax id; key of AGCIF
    ZStr<10> Cuenta;             // +258 ledger account
    uint8_t PrecioModo;          // +269 voucher-book kind 0, 1, 3, 5
    uint8_t PrecioModoAntiguo;   // +270 old price-mode flag
    uint8_t Comunitaria;         // +271 EU agency
    int16_t EstadoCuenta;        // +272 0 Normal 1 Prepago 2 Moroso 3 Inactiva 4 Solo contado
    uint8_t ContratoEnVigor;     // +274
    int32_t Dato275;             // +275 copied into AGTABLA +69
    uint8_t Cupo;                // +279 works with allotments
    uint8_t Dato280;             // +280 copied into AGTABLA +84
    uint8_t Dato281;             // +281 copied into AGTABLA +85
    ZStr<20> CuentaBancaria;     // +282
    ZStr<30> NombreFiscal;       // +303 used instead of the name when not empty
    ZStr<35> DireccionFiscal;    // +334
    ZStr<7> CodigoPostalFiscal;  // +370
    ZStr<25> ProvinciaFiscal;    // +378 fiscal province or country
    ZStr<20> PoblacionFiscal;    // +404 fiscal city
    ZStr<40> Web;                // +425
    uint8_t Propia;              // +466 1 own agency, 2 internal use
    uint8_t IvaIncluido;         // +467
    ZStr<10> CuentaPrepago;      // +468
    ZStr<10> CuentaComision;     // +479
    int32_t Pais;                // +490 country number
    int32_t ProvinciaNum;        // +494 province number
    uint8_t Reservado498[8];     // +498
    ZStr<40> TextoImportado;     // +506 written by the agency import only
    uint32_t Mailing;            // +547 bit n-1 = mailing list n
    uint8_t ExtrasCredito;       // +551
};
#pragma pack(pop)

static_assert(sizeof(AG_RECORD) == 552 && std::is_trivially_copyable_v<AG_RECORD>);
static_assert(offsetof(AG_RECORD, Memo) == 9);
static_assert(offsetof(AG_RECORD, Numero) == 13);
static_assert(offsetof(AG_RECORD, Nombre) == 15);
static_assert(offsetof(AG_RECORD, Direccion) == 46);
static_assert(offsetof(AG_RECORD, CodigoPostal) == 82);
static_assert(offsetof(AG_RECORD, Poblacion) == 90);
static_assert(offsetof(AG_RECORD, Provincia) == 116);
static_assert(offsetof(AG_RECORD, Telefono) == 137);
static_assert(offsetof(AG_RECORD, Telefono2) == 153);
static_assert(offsetof(AG_RECORD, Fax) == 169);
static_assert(offsetof(AG_RECORD, Fax2) == 185);
static_assert(offsetof(AG_RECORD, EMail) == 201);
static_assert(offsetof(AG_RECORD, Cif) == 242);
static_assert(offsetof(AG_RECORD, Cuenta) == 258);
static_assert(offsetof(AG_RECORD, PrecioModo) == 269);
static_assert(offsetof(AG_RECORD, PrecioModoAntiguo) == 270);
static_assert(offsetof(AG_RECORD, Comunitaria) == 271);
static_assert(offsetof(AG_RECORD, EstadoCuenta) == 272);
static_assert(offsetof(AG_RECORD, ContratoEnVigor) == 274);
static_assert(offsetof(AG_RECORD, Dato275) == 275);
static_assert(offsetof(AG_RECORD, Cupo) == 279);
static_assert(offsetof(AG_RECORD, Dato280) == 280);
static_assert(offsetof(AG_RECORD, Dato281) == 281);
static_assert(offsetof(AG_RECORD, CuentaBancaria) == 282);
static_assert(offsetof(AG_RECORD, NombreFiscal) == 303);
static_assert(offsetof(AG_RECORD, DireccionFiscal) == 334);
static_assert(offsetof(AG_RECORD, CodigoPostalFiscal) == 370);
static_assert(offsetof(AG_RECORD, ProvinciaFiscal) == 378);
static_assert(offsetof(AG_RECORD, PoblacionFiscal) == 404);
static_assert(offsetof(AG_RECORD, Web) == 425);
static_assert(offsetof(AG_RECORD, Propia) == 466);
static_assert(offsetof(AG_RECORD, IvaIncluido) == 467);
static_assert(offsetof(AG_RECORD, CuentaPrepago) == 468);
static_assert(offsetof(AG_RECORD, CuentaComision) == 479);
static_assert(offsetof(AG_RECORD, Pais) == 490);
static_assert(offsetof(AG_RECORD, ProvinciaNum) == 494);
static_assert(offsetof(AG_RECORD, TextoImportado) == 506);
static_assert(offsetof(AG_RECORD, Mailing) == 547);
static_assert(offsetof(AG_RECORD, ExtrasCredito) == 551);
