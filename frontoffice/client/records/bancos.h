// BaRecord: one bank of the replicated table BANCOS (table 32, 98 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct BaRecord {
    char Estado;            // +0 ' ' live, anything else deleted
    double Sello;           // +1 change stamp, written by the record store only
    int32_t Numero;         // +9 bank; key
    PStr<25> Banco;         // +13
    PStr<25> Sucursal;      // +39 branch
    PStr<20> NumeroCuenta;  // +65 account number
    PStr<10> Cuenta;        // +86 ledger account
    uint8_t OcultarEnCaja;  // +97 "Mostrar en caja" stored inverted: 1 = left out of the cash lists
};
#pragma pack(pop)

static_assert(sizeof(BaRecord) == 98 && std::is_trivially_copyable_v<BaRecord>);
static_assert(offsetof(BaRecord, Numero) == 9);
static_assert(offsetof(BaRecord, Banco) == 13);
static_assert(offsetof(BaRecord, Sucursal) == 39);
static_assert(offsetof(BaRecord, NumeroCuenta) == 65);
static_assert(offsetof(BaRecord, Cuenta) == 86);
static_assert(offsetof(BaRecord, OcultarEnCaja) == 97);
