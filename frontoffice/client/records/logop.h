// LO_RECORD: the logging switches of one group, replicated table LOGOP (table 54, 38 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct LO_RECORD {
    char Estado;                // +0 ' ' live, anything else deleted
    double Sello;               // +1 change stamp, written by the record store only
    int32_t Numero;             // +9 group 1 "Redodids", 2 "Extras", 3..10; key
    uint8_t Interruptores[25];  // +13 switch n at 12 + n; non-zero = log that operation
};
#pragma pack(pop)

static_assert(sizeof(LO_RECORD) == 38 && std::is_trivially_copyable_v<LO_RECORD>);
static_assert(offsetof(LO_RECORD, Numero) == 9);
static_assert(offsetof(LO_RECORD, Interruptores) == 13);
