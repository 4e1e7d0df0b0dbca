// LINEA_RECORD: one line of an invoice document, in memory only. Every producer of lines
// zero-fills it and sets what it needs; the document lays it out as one detail line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct LINEA_RECORD {
    uint16_t Fecha;       // +0 date of the line; 0 = none
    int32_t Dias;         // +2 accumulated days
    int32_t Cantidad;     // +6 units
    PStr<255> Concepto;   // +10 line text (code page 850)
    int32_t Precio;       // +266 unit price
    int32_t Importe;      // +270 amount of the line
    int32_t Saldo;        // +274 running balance
    int32_t Abonos;       // +278 credits
    int32_t Cargos;       // +282 debits
    uint8_t Acumulado;    // +286 the quantity column shows days x quantity
    uint8_t IvaIncluido;  // +287 price and amount include VAT
};
#pragma pack(pop)

static_assert(sizeof(LINEA_RECORD) == 288 && std::is_trivially_copyable_v<LINEA_RECORD>);
static_assert(offsetof(LINEA_RECORD, Fecha) == 0);
static_assert(offsetof(LINEA_RECORD, Dias) == 2);
static_assert(offsetof(LINEA_RECORD, Cantidad) == 6);
static_assert(offsetof(LINEA_RECORD, Concepto) == 10);
static_assert(offsetof(LINEA_RECORD, Precio) == 266);
static_assert(offsetof(LINEA_RECORD, Importe) == 270);
static_assert(offsetof(LINEA_RECORD, Saldo) == 274);
static_assert(offsetof(LINEA_RECORD, Abonos) == 278);
static_assert(offsetof(LINEA_RECORD, Cargos) == 282);
static_assert(offsetof(LINEA_RECORD, Acumulado) == 286);
static_assert(offsetof(LINEA_RECORD, IvaIncluido) == 287);
