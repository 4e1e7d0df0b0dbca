// TV_RECORD: one VAT period of the replicated table TIVA (table 4, 47 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct TV_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Numero;        // +9 period, numbered in date order; key
    uint16_t UltimoDia;    // +13 last day, 65535 = open; a period starts the day after the previous one
    double Porcentaje[4];  // +15 VAT % of classes 1..4
};
#pragma pack(pop)

static_assert(sizeof(TV_RECORD) == 47 && std::is_trivially_copyable_v<TV_RECORD>);
static_assert(offsetof(TV_RECORD, Numero) == 9);
static_assert(offsetof(TV_RECORD, UltimoDia) == 13);
static_assert(offsetof(TV_RECORD, Porcentaje) == 15);
