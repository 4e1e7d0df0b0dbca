// TN_RECORD: one technician of the replicated table TECNICO (table 29, 50 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct TN_RECORD {
    char Estado;      // +0 ' ' live, anything else deleted
    double Sello;     // +1 change stamp, written by the record store only
    int32_t Numero;   // +9 technician 1..50; key
    ZStr<25> Nombre;  // +13
    ZStr<10> Clave;   // +39 kept blank: the password lives hashed in the credential file
};
#pragma pack(pop)

static_assert(sizeof(TN_RECORD) == 50 && std::is_trivially_copyable_v<TN_RECORD>);
static_assert(offsetof(TN_RECORD, Numero) == 9);
static_assert(offsetof(TN_RECORD, Nombre) == 13);
static_assert(offsetof(TN_RECORD, Clave) == 39);
