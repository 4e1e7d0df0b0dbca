// PS_RECORD: data file PRODSTAT (file 38, 13 bytes), the production statistics. The front office
// only ever empties it (the recovery task that recomputes production), so its record holds no more
// than a key.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct PS_RECORD {
    char Estado;     // +0 ' ' live, anything else deleted
    double Sello;    // +1 change stamp, written by the record store only
    int32_t Numero;  // +9 key of PSNUMERO
};
#pragma pack(pop)

static_assert(sizeof(PS_RECORD) == 13 && std::is_trivially_copyable_v<PS_RECORD>);
static_assert(offsetof(PS_RECORD, Numero) == 9);
