// CA_RECORD: one letter of the replicated table CARTAS (table 26, 753 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct CA_RECORD {
    char Estado;              // +0 ' ' live, anything else deleted
    double Sello;             // +1 change stamp, written by the record store only
    int32_t Numero;           // +9 letter kind 1 payment, 2 claim; key
    ZStr<60> Cabecera[6];     // +13 header lines
    ZStr<60> Cierre[6];       // +379 closing lines
    int32_t SaltoInicial;     // +745 initial skip
    int32_t MargenIzquierdo;  // +749
};
#pragma pack(pop)

static_assert(sizeof(CA_RECORD) == 753 && std::is_trivially_copyable_v<CA_RECORD>);
static_assert(offsetof(CA_RECORD, Numero) == 9);
static_assert(offsetof(CA_RECORD, Cabecera) == 13);
static_assert(offsetof(CA_RECORD, Cierre) == 379);
static_assert(offsetof(CA_RECORD, SaltoInicial) == 745);
static_assert(offsetof(CA_RECORD, MargenIzquierdo) == 749);
