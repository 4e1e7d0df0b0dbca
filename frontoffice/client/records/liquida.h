// LQ_RECORD: one owner settlement, data file LIQUIDA (40 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct LQ_RECORD {
    char Estado;             // +0 ' ' live, anything else deleted
    double Sello;            // +1 change stamp, written by the record store only
    uint16_t Fecha;          // +9 last day of the period
    int32_t Periodo;         // +11
    uint8_t Reservado15[4];  // +15
    int32_t Propietario;     // +19
    int32_t Cargos;          // +23
    int32_t Ingresos;        // +27
    int32_t Total;           // +31
    int32_t Cobrado;         // +35
    uint8_t Pendiente;       // +39
};
#pragma pack(pop)

static_assert(sizeof(LQ_RECORD) == 40 && std::is_trivially_copyable_v<LQ_RECORD>);
static_assert(offsetof(LQ_RECORD, Fecha) == 9);
static_assert(offsetof(LQ_RECORD, Periodo) == 11);
static_assert(offsetof(LQ_RECORD, Propietario) == 19);
static_assert(offsetof(LQ_RECORD, Cargos) == 23);
static_assert(offsetof(LQ_RECORD, Ingresos) == 27);
static_assert(offsetof(LQ_RECORD, Total) == 31);
static_assert(offsetof(LQ_RECORD, Cobrado) == 35);
static_assert(offsetof(LQ_RECORD, Pendiente) == 39);
