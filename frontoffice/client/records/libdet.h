// LD_RECORD: one line of a received supplier invoice, data file LIBDET (39 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct LD_RECORD {
    char Estado;            // +0 ' ' live, anything else deleted
    double Sello;           // +1 change stamp, written by the record store only
    uint16_t Fecha;         // +9 LIBCAJA creation date
    uint32_t Hora;          // +11 LIBCAJA creation time
    int32_t Cuenta;         // +15 GCUENTAS
    int32_t Cantidad;       // +19
    int16_t Linea;          // +23
    int32_t Importe;        // +25
    uint16_t FechaFactura;  // +29
    int32_t ClaseIva;       // +31
    int32_t Precio;         // +35
};
#pragma pack(pop)

static_assert(sizeof(LD_RECORD) == 39 && std::is_trivially_copyable_v<LD_RECORD>);
static_assert(offsetof(LD_RECORD, Fecha) == 9);
static_assert(offsetof(LD_RECORD, Hora) == 11);
static_assert(offsetof(LD_RECORD, Cuenta) == 15);
static_assert(offsetof(LD_RECORD, Cantidad) == 19);
static_assert(offsetof(LD_RECORD, Linea) == 23);
static_assert(offsetof(LD_RECORD, Importe) == 25);
static_assert(offsetof(LD_RECORD, FechaFactura) == 29);
static_assert(offsetof(LD_RECORD, ClaseIva) == 31);
static_assert(offsetof(LD_RECORD, Precio) == 35);
