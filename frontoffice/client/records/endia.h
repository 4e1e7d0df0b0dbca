// ED_RECORD: one booking day of the data file ENDIA (226 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/client/records/conceptslot.h"

#pragma pack(push, 1)
struct ED_RECORD {
    char Estado;                  // +0 ' ' live, anything else deleted
    double Sello;                 // +1 change stamp, written by the record store only
    int32_t Localizador;          // +9
    uint16_t Fecha;               // +13
    uint8_t TipoDia;              // +15 1 arrival, 2 between, 3 departure, 4 day use
    uint8_t Reservado16[1];       // +16
    int16_t Habitacion;           // +17 0 = none
    uint16_t Lista;               // +19 agency on kinds 1 and 4, room on kinds 2 and 3
    int16_t Personas;             // +21 0 = cancelled
    int16_t PersonasReservadas;   // +23
    int16_t Personas2;            // +25
    int16_t Personas2Reservadas;  // +27
    int16_t PlazasLibres;         // +29
    ConceptSlot Conceptos[15];    // +31 used slots first
};
#pragma pack(pop)

static_assert(sizeof(ED_RECORD) == 226 && std::is_trivially_copyable_v<ED_RECORD>);
static_assert(offsetof(ED_RECORD, Localizador) == 9);
static_assert(offsetof(ED_RECORD, Fecha) == 13);
static_assert(offsetof(ED_RECORD, TipoDia) == 15);
static_assert(offsetof(ED_RECORD, Habitacion) == 17);
static_assert(offsetof(ED_RECORD, Lista) == 19);
static_assert(offsetof(ED_RECORD, Personas) == 21);
static_assert(offsetof(ED_RECORD, PersonasReservadas) == 23);
static_assert(offsetof(ED_RECORD, Personas2) == 25);
static_assert(offsetof(ED_RECORD, Personas2Reservadas) == 27);
static_assert(offsetof(ED_RECORD, PlazasLibres) == 29);
static_assert(offsetof(ED_RECORD, Conceptos) == 31);
