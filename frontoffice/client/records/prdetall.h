// PdRecord: the prices of one segment of a price period, data file PRDETALL (467 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct PdEntrada {
    uint8_t Concepto;   // +0 0 = unused
    uint8_t Temporada;  // +1 1..4
    int32_t Precio;     // +2
};

struct PdRecord {
    char Estado;            // +0 ' ' live, anything else deleted
    double Sello;           // +1 change stamp, written by the record store only
    char Tipo;              // +9
    int16_t Numero;         // +10
    uint16_t Hasta;         // +12 end date of its period
    char Segmento;          // +14 'G' 'P' 'A' 'T'
    int16_t Entradas;       // +15 0..75 in use
    PdEntrada Precios[75];  // +17 packed
};
#pragma pack(pop)

static_assert(sizeof(PdEntrada) == 6 && std::is_trivially_copyable_v<PdEntrada>);
static_assert(offsetof(PdEntrada, Concepto) == 0);
static_assert(offsetof(PdEntrada, Temporada) == 1);
static_assert(offsetof(PdEntrada, Precio) == 2);
static_assert(sizeof(PdRecord) == 467 && std::is_trivially_copyable_v<PdRecord>);
static_assert(offsetof(PdRecord, Tipo) == 9);
static_assert(offsetof(PdRecord, Numero) == 10);
static_assert(offsetof(PdRecord, Hasta) == 12);
static_assert(offsetof(PdRecord, Segmento) == 14);
static_assert(offsetof(PdRecord, Entradas) == 15);
static_assert(offsetof(PdRecord, Precios) == 17);
