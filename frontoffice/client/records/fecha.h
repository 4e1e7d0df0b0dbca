// FE_RECORD: the counts of one date, data file FECHA (73 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct FeConcepto {
    uint8_t Codigo;    // +0
    int16_t Cantidad;  // +1
};

struct FE_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    uint16_t Fecha;            // +9
    int16_t Personas;          // +11
    FeConcepto Conceptos[20];  // +13 non-zero codes ascending, rest zero
};
#pragma pack(pop)

static_assert(sizeof(FeConcepto) == 3 && std::is_trivially_copyable_v<FeConcepto>);
static_assert(offsetof(FeConcepto, Codigo) == 0);
static_assert(offsetof(FeConcepto, Cantidad) == 1);
static_assert(sizeof(FE_RECORD) == 73 && std::is_trivially_copyable_v<FE_RECORD>);
static_assert(offsetof(FE_RECORD, Fecha) == 9);
static_assert(offsetof(FE_RECORD, Personas) == 11);
static_assert(offsetof(FE_RECORD, Conceptos) == 13);
