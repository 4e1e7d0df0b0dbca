// TeRecord: the season calendar of one tariff and year, data file TTTEMP (381 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct TeRecord {
    char Estado;             // +0 ' ' live, anything else deleted
    double Sello;            // +1 change stamp, written by the record store only
    int32_t Tarifa;          // +9
    uint16_t Anyo;           // +13 1 January of the year
    uint8_t Temporada[366];  // +15
};
#pragma pack(pop)

static_assert(sizeof(TeRecord) == 381 && std::is_trivially_copyable_v<TeRecord>);
static_assert(offsetof(TeRecord, Tarifa) == 9);
static_assert(offsetof(TeRecord, Anyo) == 13);
static_assert(offsetof(TeRecord, Temporada) == 15);
