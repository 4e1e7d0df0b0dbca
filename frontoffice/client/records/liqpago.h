// LP_RECORD: one owner collection or payment, data file LIQPAGO (27 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct LP_RECORD {
    char Estado;                // +0 ' ' live, anything else deleted
    double Sello;               // +1 change stamp, written by the record store only
    uint16_t Fecha;             // +9
    int32_t Propietario;        // +11
    uint32_t FechaLiquidacion;  // +15 0 = not assigned
    int32_t Periodo;            // +19
    int32_t Importe;            // +23 > 0 collection, < 1 payment
};
#pragma pack(pop)

static_assert(sizeof(LP_RECORD) == 27 && std::is_trivially_copyable_v<LP_RECORD>);
static_assert(offsetof(LP_RECORD, Fecha) == 9);
static_assert(offsetof(LP_RECORD, Propietario) == 11);
static_assert(offsetof(LP_RECORD, FechaLiquidacion) == 15);
static_assert(offsetof(LP_RECORD, Periodo) == 19);
static_assert(offsetof(LP_RECORD, Importe) == 23);
