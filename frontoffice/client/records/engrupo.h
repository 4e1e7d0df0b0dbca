// EG_RECORD: one booking header of the data file ENGRUPO (366 bytes, notes memo at +9).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/client/records/tjrecord.h"
#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
// Lays out a booking header as one flat, unpadded image in which dates are 16-bit numbers, choices
// are single characters or small codes, and links to other records are plain numbers. Several
// fields give zero a meaning of its own, such as no memo, not confirmed or season by calendar, so
// a zeroed field is not simply missing data. Fields sit at odd offsets, so read them by value
// instead of through typed pointers.
struct EG_RECORD {
    char Estado;                  // +0 ' ' live, anything else deleted
    double Sello;                 // +1 change stamp, written by the record store only
    int32_t Memo;                 // +9 notes memo, 0 = none
    // ED_RECORD, EL_RECORD and FX_RECORD carry a locator of the same 32-bit width, so a change of
    // type here has to reach them too. Test for 0 before treating the header as a booking.
    int32_t Localizador;          // +13 unique; key of EGRE; 0 = empty header
    int16_t Agencia;              // +17
    int32_t Nacionalidad;         // +19 country number
    // PStr<35> takes 36 bytes (23 to 59). It is a different type from the ZStr<40> used for a
    // company's name, so the two cannot be exchanged as raw bytes.
    PStr<35> Nombre;              // +23 guest or group; key of EGNOMBRE
    uint16_t Llegada;             // +59
    // The departure date is exclusive: arrival 100 and departure 103 cover nights 100, 101 and
    // 102, which is 103 - 100 = 3 nights. CG_RECORD instead stores its last night in Hasta, so
    // comparing the two ranges needs a one-day adjustment.
    uint16_t Salida;              // +61 nights run to the day before
    uint16_t Confirmacion;        // +63 0 = not confirmed
    char TipoTarifa;              // +65 'P' individual, 'G' group
    PStr<12> Bono;                // +66 "-" marks the alternative series
    uint8_t Cupo;                 // +79
    PStr<15> Documento;           // +80
    int32_t Cliente;              // +96
    int32_t Prepago;              // +100
    uint16_t FechaPrepago;        // +104
    uint8_t Temporada;            // +106 TEMPORA, 0 = by calendar
    uint8_t Reservado107[4];      // +107
    // These letters differ from those in FX_FORMAPAGO, where 'C' is cash and 'T' is credit, so a
    // value must be translated, not copied, between the two records.
    char FormaPago;               // +111 'R' credit, 'O' cash
    uint16_t Creacion;            // +112
    uint8_t Reservado114[1];      // +114
    int16_t Descuento;            // +115
    uint16_t Liberacion;          // +117 release date of the allotment
    uint8_t ServiciosIncluidos;   // +119
    int16_t Regimen;              // +120 board plan
    int16_t ComidaEntradaSalida;  // +122
    int32_t Operador;             // +124 operator of the last save
    PStr<35> ObsRecepcion;        // +128
    PStr<35> ObsCocina;           // +164
    PStr<35> ObsPisos;            // +200
    uint8_t Reservado236[1];      // +236
    int32_t Paquete;              // +237
    uint8_t Reservado241[2];      // +241
    uint8_t ExtrasPrincipal;      // +243
    int32_t Oferta;               // +244 stay-discount / package-offer code
    uint8_t Reservado248[4];      // +248
    char Titular;                 // +252 invoice holder 'A' 'C' 'E'
    int32_t Empresa;              // +253
    int32_t Intermediario;        // +257
    // Mask before looking up the tariff: a stored 0x00020005 has key 5, while the full value is
    // 131077. Comparing the whole field with a key fails whenever a high bit is set.
    int32_t Tarifa;               // +261 low 16 bits are the key
    uint8_t Salon;                // +265 1 hall booking
    int16_t IntervaloSabanas;     // +266
    int16_t IntervaloToallas;     // +268
    TjRecord Tarjeta;             // +270
    uint8_t PrepagoPedido;        // +321
    uint8_t Reservado322[4];      // +322
    uint8_t Vip;                  // +326
    int16_t IntervaloLimpieza;    // +327
    // The bits combine, so test each with a mask instead of comparing the whole value: 5 means
    // no-show (1) plus owner (4).
    uint32_t Marcas;              // +329 bit 0 no-show, bit 1 internet, bit 2 owner
    PStr<15> LocalizadorAgencia;  // +333
    int32_t Nacionalidad2;        // +349 region / community
    uint8_t CreditoTotal;         // +353
    int32_t HojaViajeros;         // +354 entry-sheet number, 0 = none
    int32_t OperadorCreacion;     // +358
    int32_t HoraCreacion;         // +362
};
#pragma pack(pop)

// Trivial copyability is what lets the record be moved as raw bytes; a member such as std::string
// would break it and stop the build here.
static_assert(sizeof(EG_RECORD) == 366 && std::is_trivially_copyable_v<EG_RECORD>);
static_assert(offsetof(EG_RECORD, Memo) == 9);
static_assert(offsetof(EG_RECORD, Localizador) == 13);
static_assert(offsetof(EG_RECORD, Agencia) == 17);
static_assert(offsetof(EG_RECORD, Nacionalidad) == 19);
static_assert(offsetof(EG_RECORD, Nombre) == 23);
static_assert(offsetof(EG_RECORD, Llegada) == 59);
static_assert(offsetof(EG_RECORD, Salida) == 61);
static_assert(offsetof(EG_RECORD, Confirmacion) == 63);
static_assert(offsetof(EG_RECORD, TipoTarifa) == 65);
static_assert(offsetof(EG_RECORD, Bono) == 66);
static_assert(offsetof(EG_RECORD, Cupo) == 79);
static_assert(offsetof(EG_RECORD, Documento) == 80);
static_assert(offsetof(EG_RECORD, Cliente) == 96);
static_assert(offsetof(EG_RECORD, Prepago) == 100);
static_assert(offsetof(EG_RECORD, FechaPrepago) == 104);
static_assert(offsetof(EG_RECORD, Temporada) == 106);
// The reserved bytes have no check of their own, but the next named field pins them: Temporada at
// 106 takes 1 byte and Reservado107 takes 4, giving 111. Shrinking a reserved block to make room
// for a new field must keep this sum.
static_assert(offsetof(EG_RECORD, FormaPago) == 111);
static_assert(offsetof(EG_RECORD, Creacion) == 112);
static_assert(offsetof(EG_RECORD, Descuento) == 115);
static_assert(offsetof(EG_RECORD, Liberacion) == 117);
static_assert(offsetof(EG_RECORD, ServiciosIncluidos) == 119);
static_assert(offsetof(EG_RECORD, Regimen) == 120);
static_assert(offsetof(EG_RECORD, ComidaEntradaSalida) == 122);
static_assert(offsetof(EG_RECORD, Operador) == 124);
static_assert(offsetof(EG_RECORD, ObsRecepcion) == 128);
static_assert(offsetof(EG_RECORD, ObsCocina) == 164);
static_assert(offsetof(EG_RECORD, ObsPisos) == 200);
static_assert(offsetof(EG_RECORD, Paquete) == 237);
static_assert(offsetof(EG_RECORD, ExtrasPrincipal) == 243);
static_assert(offsetof(EG_RECORD, Oferta) == 244);
static_assert(offsetof(EG_RECORD, Titular) == 252);
// Empresa and Intermediario have the same size, so exchanging them would still total 366 bytes;
// these two offset checks are what stop it.
static_assert(offsetof(EG_RECORD, Empresa) == 253);
static_assert(offsetof(EG_RECORD, Intermediario) == 257);
static_assert(offsetof(EG_RECORD, Tarifa) == 261);
static_assert(offsetof(EG_RECORD, Salon) == 265);
static_assert(offsetof(EG_RECORD, IntervaloSabanas) == 266);
static_assert(offsetof(EG_RECORD, IntervaloToallas) == 268);
static_assert(offsetof(EG_RECORD, Tarjeta) == 270);
static_assert(offsetof(EG_RECORD, PrepagoPedido) == 321);
static_assert(offsetof(EG_RECORD, Vip) == 326);
static_assert(offsetof(EG_RECORD, IntervaloLimpieza) == 327);
static_assert(offsetof(EG_RECORD, Marcas) == 329);
static_assert(offsetof(EG_RECORD, LocalizadorAgencia) == 333);
static_assert(offsetof(EG_RECORD, Nacionalidad2) == 349);
static_assert(offsetof(EG_RECORD, CreditoTotal) == 353);
static_assert(offsetof(EG_RECORD, HojaViajeros) == 354);
static_assert(offsetof(EG_RECORD, OperadorCreacion) == 358);
// The last field ends at 362 + 4 = 366, the full record size, so nothing can be appended without
// making the record longer.
static_assert(offsetof(EG_RECORD, HoraCreacion) == 362);
