// MT_RECORD: one breakdown, data file MANTEN (81 bytes, free-text memo at +9).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct MT_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    int32_t Memo;              // +9
    uint16_t Fecha;            // +13 report date
    int32_t Hora;              // +15
    int32_t Habitacion;        // +19 0 = a location
    ZStr<40> Descripcion;      // +23
    uint16_t FechaResolucion;  // +64 0 = not solved
    int16_t HoraResolucion;    // +66
    uint8_t Pendiente;         // +68
    int32_t Ubicacion;         // +69 UBICA
    int32_t Tecnico;           // +73
    int32_t Operador;          // +77
};
#pragma pack(pop)

static_assert(sizeof(MT_RECORD) == 81 && std::is_trivially_copyable_v<MT_RECORD>);
static_assert(offsetof(MT_RECORD, Memo) == 9);
static_assert(offsetof(MT_RECORD, Fecha) == 13);
static_assert(offsetof(MT_RECORD, Hora) == 15);
static_assert(offsetof(MT_RECORD, Habitacion) == 19);
static_assert(offsetof(MT_RECORD, Descripcion) == 23);
static_assert(offsetof(MT_RECORD, FechaResolucion) == 64);
static_assert(offsetof(MT_RECORD, HoraResolucion) == 66);
static_assert(offsetof(MT_RECORD, Pendiente) == 68);
static_assert(offsetof(MT_RECORD, Ubicacion) == 69);
static_assert(offsetof(MT_RECORD, Tecnico) == 73);
static_assert(offsetof(MT_RECORD, Operador) == 77);
