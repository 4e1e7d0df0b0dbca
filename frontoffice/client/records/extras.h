// FX_RECORD: one extra charge, data file EXTRAS (79 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct FX_RECORD {
    char Estado;             // +0 ' ' live, anything else deleted
    double Sello;            // +1 change stamp, written by the record store only
    int32_t FX_LOCALIZADOR;  // +9
    uint16_t FX_FECHA;       // +13
    int32_t FX_HORA;         // +15
    int32_t FX_CUENTA;       // +19 CEXTRA account
    ZStr<30> FX_CONCEPTO;    // +23
    int32_t FX_HABITACION;   // +54 0 = halls
    int32_t FX_IMPORTE;      // +58 quantity * unit price; 0 = annulled
    char FX_FORMAPAGO;       // +62 'C' cash, 'T' credit, ' ' none
    int32_t FX_FACTURA;      // +63 0 = not invoiced
    char FX_SERIE;           // +67
    uint8_t Reservado68[5];  // +68
    int16_t FX_CANTIDAD;     // +73
    int32_t FX_PRECIO;       // +75 unit price
};
#pragma pack(pop)

static_assert(sizeof(FX_RECORD) == 79 && std::is_trivially_copyable_v<FX_RECORD>);
static_assert(offsetof(FX_RECORD, FX_LOCALIZADOR) == 9);
static_assert(offsetof(FX_RECORD, FX_FECHA) == 13);
static_assert(offsetof(FX_RECORD, FX_HORA) == 15);
static_assert(offsetof(FX_RECORD, FX_CUENTA) == 19);
static_assert(offsetof(FX_RECORD, FX_CONCEPTO) == 23);
static_assert(offsetof(FX_RECORD, FX_HABITACION) == 54);
static_assert(offsetof(FX_RECORD, FX_IMPORTE) == 58);
static_assert(offsetof(FX_RECORD, FX_FORMAPAGO) == 62);
static_assert(offsetof(FX_RECORD, FX_FACTURA) == 63);
static_assert(offsetof(FX_RECORD, FX_SERIE) == 67);
static_assert(offsetof(FX_RECORD, FX_CANTIDAD) == 73);
static_assert(offsetof(FX_RECORD, FX_PRECIO) == 75);
