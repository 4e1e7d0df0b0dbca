// SCAN_RECORD: one identity document as the document scanner read it (308 bytes, zero-filled
// before every reading; texts length-prefixed in code page 850, dates day numbers).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct SCAN_RECORD {
    PStr<40> Apellido1;        // +0
    PStr<40> Apellido2;        // +41
    PStr<40> Nombre;           // +82
    PStr<40> Direccion;        // +123
    PStr<40> Poblacion;        // +164
    PStr<40> Provincia;        // +205 as read; empty when recognised as a Spanish province
    int32_t NumProvincia;      // +246 Spanish province 1..50, 0 = none
    int32_t PaisDomicilio;     // +250 country of the address
    int32_t Comunidad;         // +254 autonomous community of the province
    int32_t Nacionalidad;      // +258 country of the nationality
    PStr<15> Documento;        // +262
    uint16_t FechaNacimiento;  // +278
    int32_t TipoDocumento;     // +280 1 identity card, 2 passport, 4 other card, 5 foreigner's card
    uint16_t FechaCaducidad;   // +284
    uint16_t FechaExpedicion;  // +286
    int32_t Sexo;              // +288 0 not read, 1 male, 2 female
    PStr<15> NumPersonal;      // +292 personal number of a passport
};
#pragma pack(pop)

static_assert(sizeof(SCAN_RECORD) == 308 && std::is_trivially_copyable_v<SCAN_RECORD>);
static_assert(offsetof(SCAN_RECORD, Apellido2) == 41);
static_assert(offsetof(SCAN_RECORD, Nombre) == 82);
static_assert(offsetof(SCAN_RECORD, Direccion) == 123);
static_assert(offsetof(SCAN_RECORD, Poblacion) == 164);
static_assert(offsetof(SCAN_RECORD, Provincia) == 205);
static_assert(offsetof(SCAN_RECORD, NumProvincia) == 246);
static_assert(offsetof(SCAN_RECORD, PaisDomicilio) == 250);
static_assert(offsetof(SCAN_RECORD, Comunidad) == 254);
static_assert(offsetof(SCAN_RECORD, Nacionalidad) == 258);
static_assert(offsetof(SCAN_RECORD, Documento) == 262);
static_assert(offsetof(SCAN_RECORD, FechaNacimiento) == 278);
static_assert(offsetof(SCAN_RECORD, TipoDocumento) == 280);
static_assert(offsetof(SCAN_RECORD, FechaCaducidad) == 284);
static_assert(offsetof(SCAN_RECORD, FechaExpedicion) == 286);
static_assert(offsetof(SCAN_RECORD, Sexo) == 288);
static_assert(offsetof(SCAN_RECORD, NumPersonal) == 292);
