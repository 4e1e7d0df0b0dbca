// GU_RECORD: one expense account of the replicated table GCUENTAS (table 33, 53 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct GU_RECORD {
    char Estado;           // +0 ' ' live, anything else deleted
    double Sello;          // +1 change stamp, written by the record store only
    int32_t Numero;        // +9 expense account; key
    PStr<25> Descripcion;  // +13
    PStr<10> Cuenta;       // +39 ledger account
    uint8_t Anulada;       // +50 cancelled
    int16_t ClaseIva;      // +51
};
#pragma pack(pop)

static_assert(sizeof(GU_RECORD) == 53 && std::is_trivially_copyable_v<GU_RECORD>);
static_assert(offsetof(GU_RECORD, Numero) == 9);
static_assert(offsetof(GU_RECORD, Descripcion) == 13);
static_assert(offsetof(GU_RECORD, Cuenta) == 39);
static_assert(offsetof(GU_RECORD, Anulada) == 50);
static_assert(offsetof(GU_RECORD, ClaseIva) == 51);
