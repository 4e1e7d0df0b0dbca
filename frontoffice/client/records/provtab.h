// PT_RECORD: the summary of one supplier, replicated table PROVTAB (table 39, 66 bytes), refilled from PROVE.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct PT_RECORD {
    char Estado;      // +0 ' ' live, anything else deleted
    double Sello;     // +1 change stamp, written by the record store only
    int32_t Numero;   // +9 supplier number; key
    ZStr<30> Nombre;  // +13
    ZStr<10> Cif;     // +44
    ZStr<10> Cuenta;  // +55 ledger account
};
#pragma pack(pop)

static_assert(sizeof(PT_RECORD) == 66 && std::is_trivially_copyable_v<PT_RECORD>);
static_assert(offsetof(PT_RECORD, Numero) == 9);
static_assert(offsetof(PT_RECORD, Nombre) == 13);
static_assert(offsetof(PT_RECORD, Cif) == 44);
static_assert(offsetof(PT_RECORD, Cuenta) == 55);
