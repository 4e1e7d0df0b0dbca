// LR_RECORD: one cash closing, data file LIBCIER (233 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct LR_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    uint16_t Fecha;            // +9
    int32_t Hora;              // +11
    int32_t SaldoInicial[26];  // +15 per payment form 0..25
    int32_t SaldoFinal[26];    // +119
    uint16_t FechaAnterior;    // +223 0 for the first closing
    int32_t HoraAnterior;      // +225
    int32_t Operador;          // +229
};
#pragma pack(pop)

static_assert(sizeof(LR_RECORD) == 233 && std::is_trivially_copyable_v<LR_RECORD>);
static_assert(offsetof(LR_RECORD, Fecha) == 9);
static_assert(offsetof(LR_RECORD, Hora) == 11);
static_assert(offsetof(LR_RECORD, SaldoInicial) == 15);
static_assert(offsetof(LR_RECORD, SaldoFinal) == 119);
static_assert(offsetof(LR_RECORD, FechaAnterior) == 223);
static_assert(offsetof(LR_RECORD, HoraAnterior) == 225);
static_assert(offsetof(LR_RECORD, Operador) == 229);
