// FA_RECORD: one invoice of the data file FACTURAS (235 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct FaTipo {
    uint8_t Tipo;  // +0 concept type, 0 ends the list
    int32_t Neto;  // +1
};

struct FA_RECORD {
    char Estado;               // +0 ' ' live, anything else deleted
    double Sello;              // +1 change stamp, written by the record store only
    int32_t Numero;            // +9 (year mod 100) * 100000 + sequence; 0 = not numbered
    char Serie;                // +13 'C' 'T' 'S' 'R' 'N'
    int16_t Agencia;           // +14
    int32_t Localizador;       // +16
    uint16_t Fecha;            // +20
    int32_t Base[5];           // +22 net base, VAT classes 0..4
    int32_t Cuota[4];          // +42 VAT of classes 1..4
    int32_t Total;             // +58
    int32_t BaseComision;      // +62
    int32_t IvaComision;       // +66
    int32_t Neto;              // +70 total - commission
    int32_t Pendiente;         // +74 still to collect
    uint8_t ConPendiente;      // +78 1 when +74 != 0
    int32_t ImporteAgencia;    // +79
    int16_t Habitacion;        // +83
    int16_t FormaPago;         // +85 0 cash, else TARJETA code
    int16_t Copias;            // +87 copies printed so far
    uint8_t Acumular;          // +89
    uint8_t Parcial;           // +90 partial invoice (extras only)
    int16_t Traspaso;          // +91 accounting transfer number, 0 = not transferred
    int32_t ImporteFormaPago;  // +93 cash part of a mixed payment
    int32_t Prepago;           // +97
    ZStr<15> Cif;              // +101 tax id of the payer
    char TipoPagador;          // +117 'A' 'C' 'E'
    int32_t Pagador;           // +118
    int32_t Intermediario;     // +122 CENTRAL
    uint8_t EsPrepago;         // +126
    int32_t Operador;          // +127
    int32_t Sociedad;          // +131
    FaTipo Tipos[20];          // +135 VAT accumulator lines, 0-terminated
};
#pragma pack(pop)

static_assert(sizeof(FaTipo) == 5 && std::is_trivially_copyable_v<FaTipo>);
static_assert(offsetof(FaTipo, Tipo) == 0);
static_assert(offsetof(FaTipo, Neto) == 1);
static_assert(sizeof(FA_RECORD) == 235 && std::is_trivially_copyable_v<FA_RECORD>);
static_assert(offsetof(FA_RECORD, Numero) == 9);
static_assert(offsetof(FA_RECORD, Serie) == 13);
static_assert(offsetof(FA_RECORD, Agencia) == 14);
static_assert(offsetof(FA_RECORD, Localizador) == 16);
static_assert(offsetof(FA_RECORD, Fecha) == 20);
static_assert(offsetof(FA_RECORD, Base) == 22);
static_assert(offsetof(FA_RECORD, Cuota) == 42);
static_assert(offsetof(FA_RECORD, Total) == 58);
static_assert(offsetof(FA_RECORD, BaseComision) == 62);
static_assert(offsetof(FA_RECORD, IvaComision) == 66);
static_assert(offsetof(FA_RECORD, Neto) == 70);
static_assert(offsetof(FA_RECORD, Pendiente) == 74);
static_assert(offsetof(FA_RECORD, ConPendiente) == 78);
static_assert(offsetof(FA_RECORD, ImporteAgencia) == 79);
static_assert(offsetof(FA_RECORD, Habitacion) == 83);
static_assert(offsetof(FA_RECORD, FormaPago) == 85);
static_assert(offsetof(FA_RECORD, Copias) == 87);
static_assert(offsetof(FA_RECORD, Acumular) == 89);
static_assert(offsetof(FA_RECORD, Parcial) == 90);
static_assert(offsetof(FA_RECORD, Traspaso) == 91);
static_assert(offsetof(FA_RECORD, ImporteFormaPago) == 93);
static_assert(offsetof(FA_RECORD, Prepago) == 97);
static_assert(offsetof(FA_RECORD, Cif) == 101);
static_assert(offsetof(FA_RECORD, TipoPagador) == 117);
static_assert(offsetof(FA_RECORD, Pagador) == 118);
static_assert(offsetof(FA_RECORD, Intermediario) == 122);
static_assert(offsetof(FA_RECORD, EsPrepago) == 126);
static_assert(offsetof(FA_RECORD, Operador) == 127);
static_assert(offsetof(FA_RECORD, Sociedad) == 131);
static_assert(offsetof(FA_RECORD, Tipos) == 135);
