// QH_RECORD: one apartment line of a settlement, data file LIQHAB (39 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct QH_RECORD {
    char Estado;                 // +0 ' ' live, anything else deleted
    double Sello;                // +1 change stamp, written by the record store only
    uint16_t Fecha;              // +9
    int32_t Apartamento;         // +11
    int32_t Propietario;         // +15
    int32_t Cargos;              // +19
    int32_t Ingresos;            // +23
    int32_t PorcentajeComision;  // +27
    int32_t Comision;            // +31
    int32_t Total;               // +35
};
#pragma pack(pop)

static_assert(sizeof(QH_RECORD) == 39 && std::is_trivially_copyable_v<QH_RECORD>);
static_assert(offsetof(QH_RECORD, Fecha) == 9);
static_assert(offsetof(QH_RECORD, Apartamento) == 11);
static_assert(offsetof(QH_RECORD, Propietario) == 15);
static_assert(offsetof(QH_RECORD, Cargos) == 19);
static_assert(offsetof(QH_RECORD, Ingresos) == 23);
static_assert(offsetof(QH_RECORD, PorcentajeComision) == 27);
static_assert(offsetof(QH_RECORD, Comision) == 31);
static_assert(offsetof(QH_RECORD, Total) == 35);
