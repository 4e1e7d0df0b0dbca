// FP_RECORD: one settlement layout of the replicated table FORMPAG (table 53, 415 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
// Byte image of one settlement layout: a fixed header with the key, names and line counts, then a
// table of 100 placements, each pairing a code with a line and a column. Packing to one byte
// leaves no padding, so the int32_t counts start at odd offsets such as 95, and a plain int32_t
// pointer to them would be misaligned. The asserts below stop the build as soon as a field moves.
struct FpColocacion {
    uint8_t Codigo;   // +0
    uint8_t Linea;    // +1
    uint8_t Columna;  // +2
};

struct FP_RECORD {
    char Estado;                     // +0 ' ' live, anything else deleted
    double Sello;                    // +1 change stamp, written by the record store only
    uint32_t Numero;                 // +9 layout number; key
    uint32_t TipoDocumento;          // +13 1 Liquidacion
    ZStr<25> Nombre;                 // +17
    ZStr<25> Fondo;                  // +43 background file
    ZStr<25> Logo;                   // +69 logo file
    int32_t LineasCabecera;          // +95
    int32_t LineasDetalle;           // +99
    int32_t SaltoInicial;            // +103
    int32_t LineasPie;               // +107
    int32_t Copias;                  // +111
    // Here n counts from 1, so array index i is entry i + 1: index 0 lies at 115 and index 99 at
    // 412, which ends the record at 415.
    FpColocacion Colocaciones[100];  // +115 entry n at 112 + 3n
};
#pragma pack(pop)

static_assert(sizeof(FpColocacion) == 3 && std::is_trivially_copyable_v<FpColocacion>);
static_assert(offsetof(FpColocacion, Codigo) == 0);
static_assert(offsetof(FpColocacion, Linea) == 1);
static_assert(offsetof(FpColocacion, Columna) == 2);
static_assert(sizeof(FP_RECORD) == 415 && std::is_trivially_copyable_v<FP_RECORD>);
static_assert(offsetof(FP_RECORD, Numero) == 9);
static_assert(offsetof(FP_RECORD, TipoDocumento) == 13);
static_assert(offsetof(FP_RECORD, Nombre) == 17);
static_assert(offsetof(FP_RECORD, Fondo) == 43);
static_assert(offsetof(FP_RECORD, Logo) == 69);
static_assert(offsetof(FP_RECORD, LineasCabecera) == 95);
static_assert(offsetof(FP_RECORD, LineasDetalle) == 99);
static_assert(offsetof(FP_RECORD, SaltoInicial) == 103);
static_assert(offsetof(FP_RECORD, LineasPie) == 107);
static_assert(offsetof(FP_RECORD, Copias) == 111);
static_assert(offsetof(FP_RECORD, Colocaciones) == 115);
