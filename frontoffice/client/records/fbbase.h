// FB_RECORD: the billing of one booking day, data file FBBASE (221 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/client/records/conceptslot.h"

#pragma pack(push, 1)
struct FB_RECORD {
    char Estado;                // +0 ' ' live, anything else deleted
    double Sello;               // +1 change stamp, written by the record store only
    uint8_t Reservado9[4];      // +9
    int32_t Localizador;        // +13
    uint16_t Fecha;             // +17
    int16_t Personas;           // +19
    int16_t PlazasLibres;       // +21
    int16_t Personas2;          // +23
    uint8_t IvaIncluido;        // +25
    ConceptSlot Conceptos[15];  // +26
};
#pragma pack(pop)

static_assert(sizeof(FB_RECORD) == 221 && std::is_trivially_copyable_v<FB_RECORD>);
static_assert(offsetof(FB_RECORD, Localizador) == 13);
static_assert(offsetof(FB_RECORD, Fecha) == 17);
static_assert(offsetof(FB_RECORD, Personas) == 19);
static_assert(offsetof(FB_RECORD, PlazasLibres) == 21);
static_assert(offsetof(FB_RECORD, Personas2) == 23);
static_assert(offsetof(FB_RECORD, IvaIncluido) == 25);
static_assert(offsetof(FB_RECORD, Conceptos) == 26);
