// LC_RECORD: one cash-book movement or received supplier invoice, data file LIBCAJA (174 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
// Fixes the byte layout of one record, with one-byte packing so that fields follow each other
// without padding. The assertions after it stop the build if a field moves or the size changes.
// Many members sit at unaligned addresses, so copy them by value rather than binding an ordinary
// pointer or reference to them.
struct LC_RECORD {
    char Estado;                // +0 ' ' live, anything else deleted
    double Sello;               // +1 change stamp, written by the record store only
    uint16_t Fecha;             // +9 0 = received invoice not yet paid
    int32_t Hora;               // +11
    int32_t Proveedor;          // +15
    int32_t Pago;               // +19
    uint8_t Automatico;         // +23
    int32_t Cobro;              // +24
    int32_t Caja;               // +28 running cash after the movement
    int32_t Factura;            // +32
    char Serie;                 // +36
    int32_t Banco;              // +37 0 = till
    int32_t FormaPago;          // +41
    // Takes 41 bytes, one more than its parameter: 45 + 41 = 86, where Bases starts.
    ZStr<40> Concepto;          // +45
    int32_t Bases[5];           // +86 VAT classes 0..4
    // Holds the gap between Bases, which ends at 86 + 5 * 4 = 106, and FechaFactura at 122;
    // resizing it shifts every later field.
    uint8_t Reservado106[16];   // +106
    uint16_t FechaFactura;      // +122
    uint16_t FechaContable;     // +124
    uint16_t FechaCreacion;     // +126
    int32_t HoraCreacion;       // +128
    ZStr<15> FacturaProveedor;  // +132
    uint16_t FechaTalon;        // +148
    int32_t NumeroTalon;        // +150
    int32_t TotalesIva[5];      // +154 line totals per VAT class
};
#pragma pack(pop)

// Trivial copyability is what permits copying the record as raw bytes. The size also pins the
// tail: 154 + 5 * 4 = 174.
static_assert(sizeof(LC_RECORD) == 174 && std::is_trivially_copyable_v<LC_RECORD>);
// Depends on the packing: 1 + 8 = 9, whereas an 8-byte aligned double would push this field to 16.
static_assert(offsetof(LC_RECORD, Fecha) == 9);
static_assert(offsetof(LC_RECORD, Hora) == 11);
static_assert(offsetof(LC_RECORD, Proveedor) == 15);
static_assert(offsetof(LC_RECORD, Pago) == 19);
static_assert(offsetof(LC_RECORD, Automatico) == 23);
static_assert(offsetof(LC_RECORD, Cobro) == 24);
static_assert(offsetof(LC_RECORD, Caja) == 28);
static_assert(offsetof(LC_RECORD, Factura) == 32);
static_assert(offsetof(LC_RECORD, Serie) == 36);
static_assert(offsetof(LC_RECORD, Banco) == 37);
static_assert(offsetof(LC_RECORD, FormaPago) == 41);
static_assert(offsetof(LC_RECORD, Concepto) == 45);
static_assert(offsetof(LC_RECORD, Bases) == 86);
static_assert(offsetof(LC_RECORD, FechaFactura) == 122);
static_assert(offsetof(LC_RECORD, FechaContable) == 124);
static_assert(offsetof(LC_RECORD, FechaCreacion) == 126);
static_assert(offsetof(LC_RECORD, HoraCreacion) == 128);
static_assert(offsetof(LC_RECORD, FacturaProveedor) == 132);
// Confirms that FacturaProveedor fills 16 bytes, 132 to 147.
static_assert(offsetof(LC_RECORD, FechaTalon) == 148);
static_assert(offsetof(LC_RECORD, NumeroTalon) == 150);
static_assert(offsetof(LC_RECORD, TotalesIva) == 154);
