// CC_RECORD: one account of the replicated table CCONT (table 2, 56 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct CC_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Numero;        // +9 account 1..20; key
    PStr<25> Descripcion;  // +13
    PStr<10> Cuenta;       // +39 ledger account
    PStr<5> Usali;         // +50 USALI code (option "Sistema USALI")
};
#pragma pack(pop)

static_assert(sizeof(CC_RECORD) == 56 && std::is_trivially_copyable_v<CC_RECORD>);
static_assert(offsetof(CC_RECORD, Numero) == 9);
static_assert(offsetof(CC_RECORD, Descripcion) == 13);
static_assert(offsetof(CC_RECORD, Cuenta) == 39);
static_assert(offsetof(CC_RECORD, Usali) == 50);
