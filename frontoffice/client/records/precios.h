// PrRecord: one price period, data file PRECIOS (145 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct PrRecord {
    char Estado;                // +0 ' ' live, anything else deleted
    double Sello;               // +1 change stamp, written by the record store only
    char Tipo;                  // +9 'A' agency, 'T' tariff
    int16_t Numero;             // +10
    uint16_t Desde;             // +12
    uint16_t Hasta;             // +14
    uint8_t Reservado16[1];     // +16
    int16_t DiasCobro;          // +17
    int16_t AgenciaVinculada;   // +19
    uint8_t IvaIncluido;        // +21
    ZStr<40> Observaciones[3];  // +22
};
#pragma pack(pop)

static_assert(sizeof(PrRecord) == 145 && std::is_trivially_copyable_v<PrRecord>);
static_assert(offsetof(PrRecord, Tipo) == 9);
static_assert(offsetof(PrRecord, Numero) == 10);
static_assert(offsetof(PrRecord, Desde) == 12);
static_assert(offsetof(PrRecord, Hasta) == 14);
static_assert(offsetof(PrRecord, DiasCobro) == 17);
static_assert(offsetof(PrRecord, AgenciaVinculada) == 19);
static_assert(offsetof(PrRecord, IvaIncluido) == 21);
static_assert(offsetof(PrRecord, Observaciones) == 22);
