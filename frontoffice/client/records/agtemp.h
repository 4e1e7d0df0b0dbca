// AP_RECORD (ApRecord): the season calendar of one agency and year, data file AGTEMP (1845 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct AP_RECORD {
    char Estado;                  // +0 ' ' live, anything else deleted
    double Sello;                 // +1 change stamp, written by the record store only
    int32_t Agencia;              // +9
    uint16_t Anyo;                // +13 1 January of the year
    uint8_t Temporada[366];       // +15 0 normal, 1 low, 2 high, 4 promotion
    int32_t EstanciaMinima[366];  // +381 minimum nights for an arrival that day
};
#pragma pack(pop)

static_assert(sizeof(AP_RECORD) == 1845 && std::is_trivially_copyable_v<AP_RECORD>);
static_assert(offsetof(AP_RECORD, Agencia) == 9);
static_assert(offsetof(AP_RECORD, Anyo) == 13);
static_assert(offsetof(AP_RECORD, Temporada) == 15);
static_assert(offsetof(AP_RECORD, EstanciaMinima) == 381);
