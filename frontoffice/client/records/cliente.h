// CL_RECORD: one client of the data file CLIENTE (421 bytes, notes memo at +9).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/client/records/tjrecord.h"
#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct CL_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    int32_t Memo;              // +9 notes memo, 0 = none
    int32_t Numero;            // +13 client number; key of CLNUMERO
    ZStr<30> Apellido1;        // +17
    ZStr<30> Apellido2;        // +48
    ZStr<30> Nombre;           // +79
    ZStr<30> Direccion;        // +110
    ZStr<5> CodigoPostal;      // +141
    ZStr<25> Poblacion;        // +147
    ZStr<25> Provincia;        // +173 province as text, outside Spain
    ZStr<15> Telefono;         // +199
    ZStr<15> Documento;        // +215 identity document, also the tax id; key of CLDNI
    int16_t Descuento;         // +231 discount %, written by the import
    int16_t Nacionalidad;      // +233 country number
    uint8_t Reservado235[4];   // +235
    int32_t Empresa;           // +239 company, 0 = none; key of CLEMNO
    uint8_t Reservado243[2];   // +243
    ZStr<30> Observaciones;    // +245
    TjRecord Tarjeta;          // +276
    ZStr<40> EMail;            // +327
    int32_t TipoDocumento;     // +368 1 DNI .. 6 permit of another EU state
    int32_t Sexo;              // +372 1 male, 2 female
    uint16_t FechaNacimiento;  // +376
    uint16_t FechaExpedicion;  // +378
    uint16_t EstadoCuenta;     // +380 0 Normal 1 Prepago 2 Moroso 3 Inactiva
    int32_t TipoCliente;       // +382 TIPOCL
    int32_t Procedencia;       // +386 PROCEDEN
    int32_t Pais;              // +390
    int32_t ProvinciaNum;      // +394
    uint32_t Mailing;          // +398
    ZStr<15> Fax;              // +402
    uint16_t FechaCaducidad;   // +418 document expiry
    uint8_t Propietario;       // +420 1 while the client owns an apartment
};
#pragma pack(pop)

static_assert(sizeof(CL_RECORD) == 421 && std::is_trivially_copyable_v<CL_RECORD>);
static_assert(offsetof(CL_RECORD, Memo) == 9);
static_assert(offsetof(CL_RECORD, Numero) == 13);
static_assert(offsetof(CL_RECORD, Apellido1) == 17);
static_assert(offsetof(CL_RECORD, Apellido2) == 48);
static_assert(offsetof(CL_RECORD, Nombre) == 79);
static_assert(offsetof(CL_RECORD, Direccion) == 110);
static_assert(offsetof(CL_RECORD, CodigoPostal) == 141);
static_assert(offsetof(CL_RECORD, Poblacion) == 147);
static_assert(offsetof(CL_RECORD, Provincia) == 173);
static_assert(offsetof(CL_RECORD, Telefono) == 199);
static_assert(offsetof(CL_RECORD, Documento) == 215);
static_assert(offsetof(CL_RECORD, Descuento) == 231);
static_assert(offsetof(CL_RECORD, Nacionalidad) == 233);
static_assert(offsetof(CL_RECORD, Empresa) == 239);
static_assert(offsetof(CL_RECORD, Observaciones) == 245);
static_assert(offsetof(CL_RECORD, Tarjeta) == 276);
static_assert(offsetof(CL_RECORD, EMail) == 327);
static_assert(offsetof(CL_RECORD, TipoDocumento) == 368);
static_assert(offsetof(CL_RECORD, Sexo) == 372);
static_assert(offsetof(CL_RECORD, FechaNacimiento) == 376);
static_assert(offsetof(CL_RECORD, FechaExpedicion) == 378);
static_assert(offsetof(CL_RECORD, EstadoCuenta) == 380);
static_assert(offsetof(CL_RECORD, TipoCliente) == 382);
static_assert(offsetof(CL_RECORD, Procedencia) == 386);
static_assert(offsetof(CL_RECORD, Pais) == 390);
static_assert(offsetof(CL_RECORD, ProvinciaNum) == 394);
static_assert(offsetof(CL_RECORD, Mailing) == 398);
static_assert(offsetof(CL_RECORD, Fax) == 402);
static_assert(offsetof(CL_RECORD, FechaCaducidad) == 418);
static_assert(offsetof(CL_RECORD, Propietario) == 420);
