// SA_RECORD: one hall of the replicated table SALONES (table 30, 79 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct SA_RECORD {
    char Estado;              // +0 ' ' live, anything else deleted
    double Sello;             // +1 change stamp, written by the record store only
    int32_t Numero;           // +9 hall 1..25; key
    ZStr<24> Nombre;          // +13 25 bytes; the page stores at most 20 characters
    int32_t Capacidad;        // +38
    int16_t Extension;        // +42 telephone extension
    uint8_t Reservado44[10];  // +44 kept
    uint8_t Bloqueos[25];     // +54 hall n at 53 + n
};
#pragma pack(pop)

static_assert(sizeof(SA_RECORD) == 79 && std::is_trivially_copyable_v<SA_RECORD>);
static_assert(offsetof(SA_RECORD, Numero) == 9);
static_assert(offsetof(SA_RECORD, Nombre) == 13);
static_assert(offsetof(SA_RECORD, Capacidad) == 38);
static_assert(offsetof(SA_RECORD, Extension) == 42);
static_assert(offsetof(SA_RECORD, Bloqueos) == 54);
