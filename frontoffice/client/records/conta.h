// CO_RECORD: the accounts of one group, replicated table CONTA (table 19, 573 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct CoPlaza {
    uint8_t Codigo;         // +0 concept code, 0 = empty; ascending
    int32_t Cuenta;         // +1 CCONT account number
    PStr<10> CuentaPropia;  // +5 own account text (codes >= 200 except 210 and 221)
};

struct CO_RECORD {
    char Estado;         // +0 ' ' live, anything else deleted
    double Sello;        // +1 change stamp, written by the record store only
    int32_t Numero;      // +9 group / stay kind 1..5; key
    CoPlaza Plazas[35];  // +13
};
#pragma pack(pop)

static_assert(sizeof(CoPlaza) == 16 && std::is_trivially_copyable_v<CoPlaza>);
static_assert(offsetof(CoPlaza, Codigo) == 0);
static_assert(offsetof(CoPlaza, Cuenta) == 1);
static_assert(offsetof(CoPlaza, CuentaPropia) == 5);
static_assert(sizeof(CO_RECORD) == 573 && std::is_trivially_copyable_v<CO_RECORD>);
static_assert(offsetof(CO_RECORD, Numero) == 9);
static_assert(offsetof(CO_RECORD, Plazas) == 13);
