// ConceptSlot: one concept of a day (13 bytes), fifteen of them in ENDIA and FBBASE records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct ConceptSlot {
    uint8_t Codigo;             // +0 0 = empty; 1..20 room types, 51..95 fixed concepts
    int16_t Cantidad;           // +1
    int32_t Precio;             // +3 unit price
    int16_t CantidadReservada;  // +7
    int32_t PrecioReservado;    // +9
};
#pragma pack(pop)

static_assert(sizeof(ConceptSlot) == 13 && std::is_trivially_copyable_v<ConceptSlot>);
static_assert(offsetof(ConceptSlot, Codigo) == 0);
static_assert(offsetof(ConceptSlot, Cantidad) == 1);
static_assert(offsetof(ConceptSlot, Precio) == 3);
static_assert(offsetof(ConceptSlot, CantidadReservada) == 7);
static_assert(offsetof(ConceptSlot, PrecioReservado) == 9);
