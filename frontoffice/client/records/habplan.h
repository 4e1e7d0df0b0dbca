// HP_RECORD: the room plan of one date, data file HABPLAN (24611 bytes, 300 slots).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct HpSlot {
    int16_t Habitacion;           // +0 0 ends the list
    int32_t Localizador;          // +2 tonight, 0 = free
    int32_t LocalizadorAnterior;  // +6 last night
    int16_t Estado;               // +10 0 free, 3 arrival, 4 staying
    int16_t EstadoAnterior;       // +12 2 leaves, 4 still staying
    uint16_t Salida;              // +14
    uint16_t SalidaAnterior;      // +16
    PStr<25> Nombre;              // +18
    PStr<25> NombreAnterior;      // +44
    int16_t Personas;             // +70
    int16_t PersonasAnterior;     // +72
    int32_t TipoHabitacion;       // +74
    uint16_t Llegada;             // +78
    uint16_t LlegadaAnterior;     // +80
};

struct HP_RECORD {
    char Estado;        // +0 ' ' live, anything else deleted
    double Sello;       // +1 change stamp, written by the record store only
    uint16_t Fecha;     // +9
    HpSlot Slots[300];  // +11 one per room in HABDEF order
};
#pragma pack(pop)

static_assert(sizeof(HpSlot) == 82 && std::is_trivially_copyable_v<HpSlot>);
static_assert(offsetof(HpSlot, Habitacion) == 0);
static_assert(offsetof(HpSlot, Localizador) == 2);
static_assert(offsetof(HpSlot, LocalizadorAnterior) == 6);
static_assert(offsetof(HpSlot, Estado) == 10);
static_assert(offsetof(HpSlot, EstadoAnterior) == 12);
static_assert(offsetof(HpSlot, Salida) == 14);
static_assert(offsetof(HpSlot, SalidaAnterior) == 16);
static_assert(offsetof(HpSlot, Nombre) == 18);
static_assert(offsetof(HpSlot, NombreAnterior) == 44);
static_assert(offsetof(HpSlot, Personas) == 70);
static_assert(offsetof(HpSlot, PersonasAnterior) == 72);
static_assert(offsetof(HpSlot, TipoHabitacion) == 74);
static_assert(offsetof(HpSlot, Llegada) == 78);
static_assert(offsetof(HpSlot, LlegadaAnterior) == 80);
static_assert(sizeof(HP_RECORD) == 24611 && std::is_trivially_copyable_v<HP_RECORD>);
static_assert(offsetof(HP_RECORD, Fecha) == 9);
static_assert(offsetof(HP_RECORD, Slots) == 11);
