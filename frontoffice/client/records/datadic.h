// DI_RECORD: the guest data of a booking in the old layout, data file DATADIC (file 39, 144
// bytes). Only the start-up conversion reads it, to build the guests' client links (ENLACE).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct DI_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    int32_t Localizador;       // +9 key of DIREFE
    int32_t Habitacion;        // +13
    ZStr<30> Apellido1;        // +17
    ZStr<30> Apellido2;        // +48
    ZStr<30> Nombre;           // +79
    uint8_t Reservado110[4];   // +110
    ZStr<15> Documento;        // +114
    uint16_t FechaNacimiento;  // +130
    int16_t Nacionalidad;      // +132
    int32_t TipoDocumento;     // +134 1 DNI
    int32_t Sexo;              // +138
    uint16_t FechaExpedicion;  // +142
};
#pragma pack(pop)

static_assert(sizeof(DI_RECORD) == 144 && std::is_trivially_copyable_v<DI_RECORD>);
static_assert(offsetof(DI_RECORD, Localizador) == 9);
static_assert(offsetof(DI_RECORD, Habitacion) == 13);
static_assert(offsetof(DI_RECORD, Apellido1) == 17);
static_assert(offsetof(DI_RECORD, Apellido2) == 48);
static_assert(offsetof(DI_RECORD, Nombre) == 79);
static_assert(offsetof(DI_RECORD, Documento) == 114);
static_assert(offsetof(DI_RECORD, FechaNacimiento) == 130);
static_assert(offsetof(DI_RECORD, Nacionalidad) == 132);
static_assert(offsetof(DI_RECORD, TipoDocumento) == 134);
static_assert(offsetof(DI_RECORD, Sexo) == 138);
static_assert(offsetof(DI_RECORD, FechaExpedicion) == 142);
