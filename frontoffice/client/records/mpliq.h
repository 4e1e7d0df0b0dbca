// MQ_RECORD: the owners' commission, replicated table MPLIQ (table 51, one record, 17 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct MQ_RECORD {
    char Estado;       // +0 ' ' live, anything else deleted
    double Sello;      // +1 change stamp, written by the record store only
    int32_t Numero;    // +9 always 1; key
    int32_t Comision;  // +13 owners' commission %
};
#pragma pack(pop)

static_assert(sizeof(MQ_RECORD) == 17 && std::is_trivially_copyable_v<MQ_RECORD>);
static_assert(offsetof(MQ_RECORD, Numero) == 9);
static_assert(offsetof(MQ_RECORD, Comision) == 13);
