// XC_RECORD: data file EXPCONTA (file 45, 13 bytes), the lock of the accounting export. Its
// records are never written: an open export holds the file's lock from opening to closing or
// discarding, so only one export runs at a time over the whole database.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct XC_RECORD {
    char Estado;     // +0 ' ' live, anything else deleted
    double Sello;    // +1 change stamp, written by the record store only
    int32_t Numero;  // +9 key
};
#pragma pack(pop)

static_assert(sizeof(XC_RECORD) == 13 && std::is_trivially_copyable_v<XC_RECORD>);
static_assert(offsetof(XC_RECORD, Numero) == 9);
