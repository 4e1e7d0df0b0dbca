// FI_RECORD: the special days of one year, replicated table FIESTA (table 5, 197 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct FI_RECORD {
    char Estado;             // +0 ' ' live, anything else deleted
    double Sello;            // +1 change stamp, written by the record store only
    uint32_t Anyo;           // +9 year mod 100; key
    uint8_t Festivos[46];    // +13 day d (0 = 1 January) is bit value 128 >> (d mod 8) of byte d div 8
    uint8_t Temporada2[46];  // +59 older season scheme, converted to AGTEMP at start-up
    uint8_t Temporada3[46];  // +105
    uint8_t Temporada4[46];  // +151
};
#pragma pack(pop)

static_assert(sizeof(FI_RECORD) == 197 && std::is_trivially_copyable_v<FI_RECORD>);
static_assert(offsetof(FI_RECORD, Anyo) == 9);
static_assert(offsetof(FI_RECORD, Festivos) == 13);
static_assert(offsetof(FI_RECORD, Temporada2) == 59);
static_assert(offsetof(FI_RECORD, Temporada3) == 105);
static_assert(offsetof(FI_RECORD, Temporada4) == 151);
