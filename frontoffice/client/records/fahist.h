// FH_RECORD: the previous record of an issued invoice, append-only data file FAHIST (file 43, 263 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/client/records/facturas.h"

#pragma pack(push, 1)
struct FH_RECORD {
    char Estado;        // +0 ' ' live, anything else deleted
    double Sello;       // +1 change stamp, written by the record store only
    int32_t Numero;     // +9 the invoice's number (FA_RECORD +9)
    char Serie;         // +13 its series (FA_RECORD +13)
    uint16_t Fecha;     // +14 date the record was archived
    int32_t Hora;       // +16 time of day it was archived
    int32_t Operador;   // +20 operator who rewrote or deleted the invoice
    uint32_t Puesto;    // +24 workstation, ConnectionId()
    FA_RECORD Factura;  // +28 the invoice as it was before the change
};
#pragma pack(pop)

static_assert(sizeof(FH_RECORD) == 263 && std::is_trivially_copyable_v<FH_RECORD>);
static_assert(offsetof(FH_RECORD, Numero) == 9);
static_assert(offsetof(FH_RECORD, Serie) == 13);
static_assert(offsetof(FH_RECORD, Fecha) == 14);
static_assert(offsetof(FH_RECORD, Hora) == 16);
static_assert(offsetof(FH_RECORD, Operador) == 20);
static_assert(offsetof(FH_RECORD, Puesto) == 24);
static_assert(offsetof(FH_RECORD, Factura) == 28);
