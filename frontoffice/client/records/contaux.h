// CX_RECORD: the accounting settings, replicated table CONTAUX (table 23, one record, 108 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct CX_RECORD {
    char Estado;                 // +0 ' ' live, anything else deleted
    double Sello;                // +1 change stamp, written by the record store only
    int32_t Numero;              // +9 always 1; key
    int16_t Programa;            // +13 accounting program 0..18
    int16_t Diario;              // +15 journal number
    uint8_t AsientosPorAgencia;  // +17 stored inverted
    uint8_t AsientoAcumulado;    // +18
    uint8_t AsientosCobros;      // +19 collection entries
    PStr<40> Carpeta;            // +20 export folder
    uint8_t AsientosDiarios;     // +61
    char LetraCaja;              // +62
    char LetraCredito;           // +63
    int32_t DigitosCuenta;       // +64 digits of a ledger account
    char LetraCobros;            // +68
    uint8_t Detallado;           // +69
    uint8_t AsientosPagos;       // +70
    PStr<5> Usuario;             // +71
    PStr<5> PrefijoAgencias;     // +77 agency-account prefix
    PStr<5> PrefijoEmpresas;     // +83 company-account prefix
    PStr<2> DigitoInsertar;      // +89 digit to insert
    int32_t PosicionDigito;      // +92
    uint8_t IdentClientes;       // +96 "Ident. clientes"
    uint8_t IdentIngresos;       // +97
    uint8_t IdentIva;            // +98
    uint8_t Reservado99[9];      // +99 kept as read
};
#pragma pack(pop)

static_assert(sizeof(CX_RECORD) == 108 && std::is_trivially_copyable_v<CX_RECORD>);
static_assert(offsetof(CX_RECORD, Numero) == 9);
static_assert(offsetof(CX_RECORD, Programa) == 13);
static_assert(offsetof(CX_RECORD, Diario) == 15);
static_assert(offsetof(CX_RECORD, AsientosPorAgencia) == 17);
static_assert(offsetof(CX_RECORD, AsientoAcumulado) == 18);
static_assert(offsetof(CX_RECORD, AsientosCobros) == 19);
static_assert(offsetof(CX_RECORD, Carpeta) == 20);
static_assert(offsetof(CX_RECORD, AsientosDiarios) == 61);
static_assert(offsetof(CX_RECORD, LetraCaja) == 62);
static_assert(offsetof(CX_RECORD, LetraCredito) == 63);
static_assert(offsetof(CX_RECORD, DigitosCuenta) == 64);
static_assert(offsetof(CX_RECORD, LetraCobros) == 68);
static_assert(offsetof(CX_RECORD, Detallado) == 69);
static_assert(offsetof(CX_RECORD, AsientosPagos) == 70);
static_assert(offsetof(CX_RECORD, Usuario) == 71);
static_assert(offsetof(CX_RECORD, PrefijoAgencias) == 77);
static_assert(offsetof(CX_RECORD, PrefijoEmpresas) == 83);
static_assert(offsetof(CX_RECORD, DigitoInsertar) == 89);
static_assert(offsetof(CX_RECORD, PosicionDigito) == 92);
static_assert(offsetof(CX_RECORD, IdentClientes) == 96);
static_assert(offsetof(CX_RECORD, IdentIngresos) == 97);
static_assert(offsetof(CX_RECORD, IdentIva) == 98);
