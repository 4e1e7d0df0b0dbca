// AT_RECORD: the summary of one agency, replicated table AGTABLA (table 15, 104 bytes), built from AGENCIA.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct AT_RECORD {
    char Estado;                // +0 ' ' live, anything else deleted
    double Sello;               // +1 change stamp, written by the record store only
    int32_t Numero;             // +9 agency number (AGENCIA +13); key
    ZStr<51> Nombre;            // +13 AGENCIA +15
    uint8_t PrecioModo;         // +65 +269; non-zero = voucher mark
    uint8_t PrecioModoAntiguo;  // +66 +270
    int16_t EstadoCuenta;       // +67 +272; 4 = cash only
    int32_t Dato275;            // +69 +275
    ZStr<10> Cuenta;            // +73 +258 ledger account
    uint8_t Dato280;            // +84 +280
    uint8_t Dato281;            // +85 +281
    ZStr<15> Cif;               // +86 +242 tax id
    uint8_t Propia;             // +102 +466 house flags, bit value 2 = internal use
    uint8_t ExtrasCredito;      // +103 +551
};
#pragma pack(pop)

static_assert(sizeof(AT_RECORD) == 104 && std::is_trivially_copyable_v<AT_RECORD>);
static_assert(offsetof(AT_RECORD, Numero) == 9);
static_assert(offsetof(AT_RECORD, Nombre) == 13);
static_assert(offsetof(AT_RECORD, PrecioModo) == 65);
static_assert(offsetof(AT_RECORD, PrecioModoAntiguo) == 66);
static_assert(offsetof(AT_RECORD, EstadoCuenta) == 67);
static_assert(offsetof(AT_RECORD, Dato275) == 69);
static_assert(offsetof(AT_RECORD, Cuenta) == 73);
static_assert(offsetof(AT_RECORD, Dato280) == 84);
static_assert(offsetof(AT_RECORD, Dato281) == 85);
static_assert(offsetof(AT_RECORD, Cif) == 86);
static_assert(offsetof(AT_RECORD, Propia) == 102);
static_assert(offsetof(AT_RECORD, ExtrasCredito) == 103);
