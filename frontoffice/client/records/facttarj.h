// FJ_RECORD: one card operation of an invoice, data file FACTTARJ (169 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct FJ_RECORD {
    char Estado;                // +0 ' ' live, anything else deleted
    double Sello;               // +1 change stamp, written by the record store only
    int32_t Factura;            // +9
    char Serie;                 // +13
    uint16_t Fecha;             // +14 authorisation date
    int32_t Hora;               // +16 hundredths of a second
    char Operacion;             // +20 'V' sale, 'D' refund, 'T' test
    PStr<20> Comercio;          // +21 merchant number
    PStr<10> Respuesta1;        // +42 reply columns 29..38
    char Aprobada;              // +53 'A' approved
    PStr<10> CodigoRespuesta;   // +54
    PStr<10> Autorizacion;      // +65
    PStr<10> OperacionPayLink;  // +76
    PStr<10> OperacionSistema;  // +87
    int32_t Importe;            // +98
    PStr<20> Tarjeta;           // +102 card number
    PStr<4> Caducidad;          // +123
    PStr<40> Respuesta2;        // +128 reply columns 126..165
};
#pragma pack(pop)

static_assert(sizeof(FJ_RECORD) == 169 && std::is_trivially_copyable_v<FJ_RECORD>);
static_assert(offsetof(FJ_RECORD, Factura) == 9);
static_assert(offsetof(FJ_RECORD, Serie) == 13);
static_assert(offsetof(FJ_RECORD, Fecha) == 14);
static_assert(offsetof(FJ_RECORD, Hora) == 16);
static_assert(offsetof(FJ_RECORD, Operacion) == 20);
static_assert(offsetof(FJ_RECORD, Comercio) == 21);
static_assert(offsetof(FJ_RECORD, Respuesta1) == 42);
static_assert(offsetof(FJ_RECORD, Aprobada) == 53);
static_assert(offsetof(FJ_RECORD, CodigoRespuesta) == 54);
static_assert(offsetof(FJ_RECORD, Autorizacion) == 65);
static_assert(offsetof(FJ_RECORD, OperacionPayLink) == 76);
static_assert(offsetof(FJ_RECORD, OperacionSistema) == 87);
static_assert(offsetof(FJ_RECORD, Importe) == 98);
static_assert(offsetof(FJ_RECORD, Tarjeta) == 102);
static_assert(offsetof(FJ_RECORD, Caducidad) == 123);
static_assert(offsetof(FJ_RECORD, Respuesta2) == 128);
