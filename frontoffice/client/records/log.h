// LG_RECORD: one logged operation of the data file LOG (57 bytes); records are only added.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct LG_RECORD {
    char Estado;              // +0 ' ' live, anything else deleted
    double Sello;             // +1 change stamp, written by the record store only
    uint16_t Fecha;           // +9 the workstation calendar date
    int32_t Operador;         // +11
    uint8_t Reservado15[8];   // +15
    int32_t Localizador;      // +23
    int32_t Factura;          // +27
    char Serie;               // +31
    int32_t Operacion;        // +32 1 Conexion .. 15
    uint8_t Reservado36[13];  // +36
    int32_t Conexion;         // +49 ConnectionId of the workstation
    int32_t Hora;             // +53
};
#pragma pack(pop)

static_assert(sizeof(LG_RECORD) == 57 && std::is_trivially_copyable_v<LG_RECORD>);
static_assert(offsetof(LG_RECORD, Fecha) == 9);
static_assert(offsetof(LG_RECORD, Operador) == 11);
static_assert(offsetof(LG_RECORD, Localizador) == 23);
static_assert(offsetof(LG_RECORD, Factura) == 27);
static_assert(offsetof(LG_RECORD, Serie) == 31);
static_assert(offsetof(LG_RECORD, Operacion) == 32);
static_assert(offsetof(LG_RECORD, Conexion) == 49);
static_assert(offsetof(LG_RECORD, Hora) == 53);
