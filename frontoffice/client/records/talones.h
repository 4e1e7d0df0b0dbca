// TA_RECORD: one collection of the data file TALONES (90 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frontoffice/foundation/recfields.h"

#pragma pack(push, 1)
struct TA_RECORD {
    char Estado;              // +0 ' ' live, anything else deleted
    double Sello;             // +1 change stamp, written by the record store only
    int16_t Agencia;          // +9 0 = written by the invoice computation
    uint16_t Fecha;           // +11 collection date
    int16_t Numero;           // +13 number within the date, from 1
    uint16_t Vencimiento;     // +15
    int32_t Importe;          // +17
    int32_t Asignado;         // +21 sum of its PAGOS amounts
    uint16_t FechaTraspaso;   // +25 0 = not transferred
    ZStr<15> Cif;             // +27
    int32_t Banco;            // +43
    int32_t Contable;         // +47 accounting number
    uint8_t EnRecepcion;      // +51 1 paid at the reception
    int32_t FormaPago;        // +52
    int32_t ImporteContado;   // +56
    int32_t Sociedad;         // +60
    ZStr<25> Identificacion;  // +64 cheque or transfer reference
};
#pragma pack(pop)

static_assert(sizeof(TA_RECORD) == 90 && std::is_trivially_copyable_v<TA_RECORD>);
static_assert(offsetof(TA_RECORD, Agencia) == 9);
static_assert(offsetof(TA_RECORD, Fecha) == 11);
static_assert(offsetof(TA_RECORD, Numero) == 13);
static_assert(offsetof(TA_RECORD, Vencimiento) == 15);
static_assert(offsetof(TA_RECORD, Importe) == 17);
static_assert(offsetof(TA_RECORD, Asignado) == 21);
static_assert(offsetof(TA_RECORD, FechaTraspaso) == 25);
static_assert(offsetof(TA_RECORD, Cif) == 27);
static_assert(offsetof(TA_RECORD, Banco) == 43);
static_assert(offsetof(TA_RECORD, Contable) == 47);
static_assert(offsetof(TA_RECORD, EnRecepcion) == 51);
static_assert(offsetof(TA_RECORD, FormaPago) == 52);
static_assert(offsetof(TA_RECORD, ImporteContado) == 56);
static_assert(offsetof(TA_RECORD, Sociedad) == 60);
static_assert(offsetof(TA_RECORD, Identificacion) == 64);
