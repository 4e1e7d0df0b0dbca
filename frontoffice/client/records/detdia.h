// DT_RECORD: the counts of the business date, replicated table DETDIA (table 12, one record, 75 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/client/records/fecha.h"

#pragma pack(push, 1)
struct DT_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    int32_t Numero;            // +9 always 1; key
    uint16_t Fecha;            // +13 business date
    FeConcepto Conceptos[20];  // +15 a copy of the FECHA pairs of the business date
};
#pragma pack(pop)

static_assert(sizeof(DT_RECORD) == 75 && std::is_trivially_copyable_v<DT_RECORD>);
static_assert(offsetof(DT_RECORD, Numero) == 9);
static_assert(offsetof(DT_RECORD, Fecha) == 13);
static_assert(offsetof(DT_RECORD, Conceptos) == 15);
