// CE_RECORD: one extra-charge account of the replicated table CEXTRA (table 3, 60 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct CE_RECORD {
    char Estado;             // +0 ' ' live, anything else deleted
    double Sello;            // +1 change stamp, written by the record store only
    int32_t Numero;          // +9 extra-charge account; key
    PStr<25> Descripcion;    // +13
    uint8_t IvaIncluido;     // +39 price includes VAT
    int32_t Cuenta;          // +40 CCONT account, also the concept type of the VAT breakdown
    int16_t ClaseIva;        // +44 0..4
    uint8_t Comisionable;    // +46
    int32_t Precio;          // +47
    uint8_t Anulada;         // +51 1 = not offered
    uint8_t Restaurante;     // +52 restaurant account
    uint8_t CreditoAgencia;  // +53 goes to the agency's credit
    PStr<5> Usali;           // +54 USALI code
};
#pragma pack(pop)

static_assert(sizeof(CE_RECORD) == 60 && std::is_trivially_copyable_v<CE_RECORD>);
static_assert(offsetof(CE_RECORD, Numero) == 9);
static_assert(offsetof(CE_RECORD, Descripcion) == 13);
static_assert(offsetof(CE_RECORD, IvaIncluido) == 39);
static_assert(offsetof(CE_RECORD, Cuenta) == 40);
static_assert(offsetof(CE_RECORD, ClaseIva) == 44);
static_assert(offsetof(CE_RECORD, Comisionable) == 46);
static_assert(offsetof(CE_RECORD, Precio) == 47);
static_assert(offsetof(CE_RECORD, Anulada) == 51);
static_assert(offsetof(CE_RECORD, Restaurante) == 52);
static_assert(offsetof(CE_RECORD, CreditoAgencia) == 53);
static_assert(offsetof(CE_RECORD, Usali) == 54);
