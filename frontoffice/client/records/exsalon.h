// ES_RECORD: one hall concept of the replicated table EXSALON (table 31, 49 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct ES_RECORD {
    char Estado;            // +0 ' ' live, anything else deleted
    double Sello;           // +1 change stamp, written by the record store only
    int32_t Numero;         // +9 hall concept; key
    PStr<25> Descripcion;   // +13
    int32_t Cuenta;         // +39 CCONT account, concept type of the hall invoice
    int32_t Precio;         // +43
    uint8_t ListadoCocina;  // +47 kitchen listing
    uint8_t Comisionable;   // +48
};
#pragma pack(pop)

static_assert(sizeof(ES_RECORD) == 49 && std::is_trivially_copyable_v<ES_RECORD>);
static_assert(offsetof(ES_RECORD, Numero) == 9);
static_assert(offsetof(ES_RECORD, Descripcion) == 13);
static_assert(offsetof(ES_RECORD, Cuenta) == 39);
static_assert(offsetof(ES_RECORD, Precio) == 43);
static_assert(offsetof(ES_RECORD, ListadoCocina) == 47);
static_assert(offsetof(ES_RECORD, Comisionable) == 48);
