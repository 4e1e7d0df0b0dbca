// HC_RECORD: the occupation of one room over one year, data file HABOCU (1477 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct HC_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    int16_t Habitacion;        // +9
    uint16_t Anyo;             // +11 1 January of the year
    int32_t Localizador[366];  // +13 per day from 1 January, 0 = free
};
#pragma pack(pop)

static_assert(sizeof(HC_RECORD) == 1477 && std::is_trivially_copyable_v<HC_RECORD>);
static_assert(offsetof(HC_RECORD, Habitacion) == 9);
static_assert(offsetof(HC_RECORD, Anyo) == 11);
static_assert(offsetof(HC_RECORD, Localizador) == 13);
