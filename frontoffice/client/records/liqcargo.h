// QC_RECORD: one charge line of a settlement, data file LIQCARGO (49 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct QC_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    uint16_t Fecha;        // +9
    int32_t Apartamento;   // +11
    int32_t TipoCargo;     // +15 MPCARGOS
    int32_t Importe;       // +19
    ZStr<25> Descripcion;  // +23
};
#pragma pack(pop)

static_assert(sizeof(QC_RECORD) == 49 && std::is_trivially_copyable_v<QC_RECORD>);
static_assert(offsetof(QC_RECORD, Fecha) == 9);
static_assert(offsetof(QC_RECORD, Apartamento) == 11);
static_assert(offsetof(QC_RECORD, TipoCargo) == 15);
static_assert(offsetof(QC_RECORD, Importe) == 19);
static_assert(offsetof(QC_RECORD, Descripcion) == 23);
