// The writes of the lines window of a received invoice: a line stored or deleted together with
// the invoice's line sums per VAT class (made again from the stored lines), in one write group,
// and the VAT arithmetic the window shows (64-bit, halves away from zero).
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libdet.h"

// The invoice was never stored: it has no creation date and time to link lines to.
constexpr int kFacturaSinGuardar = 9653;

// The VAT of a net amount at percentage p, rounded to a cent with halves away from zero.
int64_t IvaDe(int64_t neto, double porcentaje);
// The gross sum of the lines: net + VAT of each at its class's rate on `fechaFactura`.
int64_t SumaBrutaLineas(const std::vector<LD_RECORD>& lineas, uint16_t fechaFactura);

// Stores `linea` (added with the next number when never stored, else updated) and the invoice's
// line sums, which `factura` (read at record number `recno`) then holds with its new stamp, all
// or nothing. The invoice is re-found by its creation date and time and record number. On any
// failure nothing is written and `factura` is read again from the store (so it carries the stored
// stamp). 0, kFacturaSinGuardar (reported), kMovimientoNoEncontrado or the failed step's code.
[[nodiscard]] int GuardarLineaFactura(LC_RECORD& factura, int32_t recno, LD_RECORD& linea);
// Deletes the stored line with that number and stores the sums, all or nothing, as above. A line
// no longer stored writes nothing (its result code is returned).
[[nodiscard]] int BorrarLineaFactura(LC_RECORD& factura, int32_t recno, int16_t linea);
