// LF_RECORD: the columns of one listing, replicated table LISTDEF (table 42, 113 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct LF_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Numero;        // +9 listing number; key
    int32_t Columnas[25];  // +13 column-catalogue ids, 0 = empty
};
#pragma pack(pop)

static_assert(sizeof(LF_RECORD) == 113 && std::is_trivially_copyable_v<LF_RECORD>);
static_assert(offsetof(LF_RECORD, Numero) == 9);
static_assert(offsetof(LF_RECORD, Columnas) == 13);
