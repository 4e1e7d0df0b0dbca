// TC_RECORD: one card type of the replicated table TARJETA (table 10, 57 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct TC_RECORD {
    char Estado;              // +0 ' ' live, anything else deleted
    double Sello;             // +1 change stamp, written by the record store only
    int32_t Numero;           // +9 card type 1..25, also the payment-form code; key
    uint8_t Reservado13[11];  // +13 not edited by its page
    PStr<10> Cuenta;          // +24 ledger account
    PStr<20> Nombre;          // +35 card name
    uint8_t Anulada;          // +56 1 = not offered
};
#pragma pack(pop)

static_assert(sizeof(TC_RECORD) == 57 && std::is_trivially_copyable_v<TC_RECORD>);
static_assert(offsetof(TC_RECORD, Numero) == 9);
static_assert(offsetof(TC_RECORD, Cuenta) == 24);
static_assert(offsetof(TC_RECORD, Nombre) == 35);
static_assert(offsetof(TC_RECORD, Anulada) == 56);
