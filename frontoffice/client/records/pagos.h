// PA_RECORD: one assignment of a collection to an invoice, data file PAGOS (24 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct PA_RECORD {
    char Estado;      // +0 ' ' live, anything else deleted
    double Sello;     // +1 change stamp, written by the record store only
    int32_t Factura;  // +9
    char Serie;       // +13
    int16_t Agencia;  // +14 agency of the collection, 0 for the invoice own collection
    uint16_t Fecha;   // +16 collection date
    int16_t Numero;   // +18 collection number within the date
    int32_t Importe;  // +20 0 deletes the record
};
#pragma pack(pop)

static_assert(sizeof(PA_RECORD) == 24 && std::is_trivially_copyable_v<PA_RECORD>);
static_assert(offsetof(PA_RECORD, Factura) == 9);
static_assert(offsetof(PA_RECORD, Serie) == 13);
static_assert(offsetof(PA_RECORD, Agencia) == 14);
static_assert(offsetof(PA_RECORD, Fecha) == 16);
static_assert(offsetof(PA_RECORD, Numero) == 18);
static_assert(offsetof(PA_RECORD, Importe) == 20);
