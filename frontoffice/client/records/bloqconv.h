// BQ_RECORD: data file BLOQCONV (file 46, 13 bytes), the lock of the start-up conversions. Its
// records are never written: a workstation holds the file's lock while it converts old data and
// creates the default records, so two workstations starting together convert once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct BQ_RECORD {
    char Estado;     // +0 ' ' live, anything else deleted
    double Sello;    // +1 change stamp, written by the record store only
    int32_t Numero;  // +9 key
};
#pragma pack(pop)

static_assert(sizeof(BQ_RECORD) == 13 && std::is_trivially_copyable_v<BQ_RECORD>);
static_assert(offsetof(BQ_RECORD, Numero) == 9);
