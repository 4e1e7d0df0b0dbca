// IR_RECORD: one internet booking request, data file INTRES (617 bytes); records are only added.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
// Byte image of one booking request, holding the guest, the stay, up to ten room lines, the
// amounts, the card data and the outcome in a single record. The room lines are embedded, so a
// request needs no second record for them. One-byte packing puts many integers at odd offsets;
// copy them by value instead of taking plain pointers to them. The asserts pin the layout, because
// a shifted field would misread records already on file.
struct IrLinea {
    uint8_t Tipo;            // +0 room type
    int16_t Habitaciones;    // +1
    // Fills each line up to 13 bytes, so ten lines take 120..249 and Localizador starts at 250; a
    // new line field has to come out of these ten bytes.
    uint8_t Reservado3[10];  // +3
};

struct IR_RECORD {
    char Estado;                  // +0 ' ' live, anything else deleted
    double Sello;                 // +1 change stamp, written by the record store only
    uint16_t Fecha;               // +9
    int32_t Hora;                 // +11
    // A ZStr<30> takes 31 bytes, one more than its length, hence the step from 15 to 46 and on to
    // 77.
    ZStr<30> Apellido1;           // +15
    ZStr<30> Apellido2;           // +46
    ZStr<30> Nombre;              // +77
    uint16_t Llegada;             // +108
    uint16_t Salida;              // +110
    int32_t Regimen;              // +112
    int32_t ComidaEntradaSalida;  // +116
    IrLinea Lineas[10];           // +120
    int32_t Localizador;          // +250
    // Because 0 is the accepted value, a zero-filled record already reads as accepted until some
    // other result is set.
    int32_t Resultado;            // +254 0 = accepted
    ZStr<15> Documento;           // +258
    int32_t Personas;             // +274
    int32_t Ninos;                // +278
    ZStr<15> Telefono;            // +282
    ZStr<15> Fax;                 // +298
    int32_t Agencia;              // +314
    int32_t Cliente;              // +318
    ZStr<40> EMail;               // +322
    int32_t Base;                 // +363
    int32_t Iva;                  // +367
    int32_t Total;                // +371
    int32_t Prepago;              // +375
    uint8_t SoloPrecio;           // +379
    int32_t Intermediario;        // +380
    ZStr<16> TarjetaNumero;       // +384
    ZStr<25> TarjetaTitular;      // +401
    ZStr<5> TarjetaCaducidad;     // +427
    // The field keeps its 5 bytes although it stays blank: dropping it would move Autorizacion
    // from 438 to 433 and shift everything after it.
    ZStr<4> TarjetaCodigo;        // +433 security code: never stored, left blank
    ZStr<10> Autorizacion;        // +438 empty = not authorised
    ZStr<10> Transaccion;         // +449
    int32_t FacturaPrepago;       // +460
    // Invoices carry a number and a one-character series, as in FA_RECORD, so read this together
    // with FacturaPrepago.
    char SeriePrepago;            // +464
    ZStr<150> Observaciones;      // +465
    uint8_t ServiciosIncluidos;   // +616
};
#pragma pack(pop)

static_assert(sizeof(IrLinea) == 13 && std::is_trivially_copyable_v<IrLinea>);
static_assert(offsetof(IrLinea, Tipo) == 0);
static_assert(offsetof(IrLinea, Habitaciones) == 1);
// Trivially copyable means the record can be copied as raw bytes, so no field may own memory or
// need a constructor.
static_assert(sizeof(IR_RECORD) == 617 && std::is_trivially_copyable_v<IR_RECORD>);
static_assert(offsetof(IR_RECORD, Fecha) == 9);
static_assert(offsetof(IR_RECORD, Hora) == 11);
static_assert(offsetof(IR_RECORD, Apellido1) == 15);
static_assert(offsetof(IR_RECORD, Apellido2) == 46);
static_assert(offsetof(IR_RECORD, Nombre) == 77);
static_assert(offsetof(IR_RECORD, Llegada) == 108);
static_assert(offsetof(IR_RECORD, Salida) == 110);
static_assert(offsetof(IR_RECORD, Regimen) == 112);
static_assert(offsetof(IR_RECORD, ComidaEntradaSalida) == 116);
static_assert(offsetof(IR_RECORD, Lineas) == 120);
static_assert(offsetof(IR_RECORD, Localizador) == 250);
static_assert(offsetof(IR_RECORD, Resultado) == 254);
static_assert(offsetof(IR_RECORD, Documento) == 258);
static_assert(offsetof(IR_RECORD, Personas) == 274);
static_assert(offsetof(IR_RECORD, Ninos) == 278);
static_assert(offsetof(IR_RECORD, Telefono) == 282);
static_assert(offsetof(IR_RECORD, Fax) == 298);
static_assert(offsetof(IR_RECORD, Agencia) == 314);
static_assert(offsetof(IR_RECORD, Cliente) == 318);
static_assert(offsetof(IR_RECORD, EMail) == 322);
static_assert(offsetof(IR_RECORD, Base) == 363);
static_assert(offsetof(IR_RECORD, Iva) == 367);
static_assert(offsetof(IR_RECORD, Total) == 371);
static_assert(offsetof(IR_RECORD, Prepago) == 375);
static_assert(offsetof(IR_RECORD, SoloPrecio) == 379);
static_assert(offsetof(IR_RECORD, Intermediario) == 380);
static_assert(offsetof(IR_RECORD, TarjetaNumero) == 384);
static_assert(offsetof(IR_RECORD, TarjetaTitular) == 401);
static_assert(offsetof(IR_RECORD, TarjetaCaducidad) == 427);
static_assert(offsetof(IR_RECORD, TarjetaCodigo) == 433);
static_assert(offsetof(IR_RECORD, Autorizacion) == 438);
static_assert(offsetof(IR_RECORD, Transaccion) == 449);
static_assert(offsetof(IR_RECORD, FacturaPrepago) == 460);
static_assert(offsetof(IR_RECORD, SeriePrepago) == 464);
static_assert(offsetof(IR_RECORD, Observaciones) == 465);
// Observaciones takes 151 bytes from 465, leaving this flag as the last byte of the 617.
static_assert(offsetof(IR_RECORD, ServiciosIncluidos) == 616);
