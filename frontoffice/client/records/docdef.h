// DD_RECORD: one document layout of the replicated table DOCDEF (table 34, 215 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct DdElemento {
    uint8_t Elemento;  // +0 1..32
    uint8_t Linea;     // +1
    uint8_t Columna;   // +2
};

struct DD_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    int32_t Numero;            // +9 document type 3 traveller entry form, 4 admission document; key
    PStr<25> Logo;             // +13 logo file name
    PStr<25> Fondo;            // +39 background file name
    DdElemento Elementos[50];  // +65 packed
};
#pragma pack(pop)

static_assert(sizeof(DdElemento) == 3 && std::is_trivially_copyable_v<DdElemento>);
static_assert(offsetof(DdElemento, Elemento) == 0);
static_assert(offsetof(DdElemento, Linea) == 1);
static_assert(offsetof(DdElemento, Columna) == 2);
static_assert(sizeof(DD_RECORD) == 215 && std::is_trivially_copyable_v<DD_RECORD>);
static_assert(offsetof(DD_RECORD, Numero) == 9);
static_assert(offsetof(DD_RECORD, Logo) == 13);
static_assert(offsetof(DD_RECORD, Fondo) == 39);
static_assert(offsetof(DD_RECORD, Elementos) == 65);
