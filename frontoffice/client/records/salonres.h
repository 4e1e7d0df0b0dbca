// SR_RECORD: the halls of one hall booking on one day, data file SALONRES (469 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct SrSalon {
    int32_t Salon;          // +0 SALONES 1..25, 0 = empty
    uint16_t Sesiones;      // +4 bit 0 morning, 1 afternoon, 2 night
    uint8_t Reservado6[8];  // +6
    int32_t Precio;         // +14
};

struct SR_RECORD {
    char Estado;          // +0 ' ' live, anything else deleted
    double Sello;         // +1 change stamp, written by the record store only
    int32_t Localizador;  // +9
    uint16_t Fecha;       // +13
    int32_t Personas;     // +15 0 = cancelled
    SrSalon Salones[25];  // +19 packed from entry 1
};
#pragma pack(pop)

static_assert(sizeof(SrSalon) == 18 && std::is_trivially_copyable_v<SrSalon>);
static_assert(offsetof(SrSalon, Salon) == 0);
static_assert(offsetof(SrSalon, Sesiones) == 4);
static_assert(offsetof(SrSalon, Precio) == 14);
static_assert(sizeof(SR_RECORD) == 469 && std::is_trivially_copyable_v<SR_RECORD>);
static_assert(offsetof(SR_RECORD, Localizador) == 9);
static_assert(offsetof(SR_RECORD, Fecha) == 13);
static_assert(offsetof(SR_RECORD, Personas) == 15);
static_assert(offsetof(SR_RECORD, Salones) == 19);
