// The forecast of one room's invoice: what the booking would be invoiced for the room now,
// computed in memory and thrown away, less what is already invoiced for the room. The invoicing
// forecast listing and the group's check-out check both ask it.
#pragma once
#include <cstdint>

class TRedodid;

struct TPrevisionHabitacion {
    int64_t Base = 0;       // the five bases of the computed invoice
    int64_t Iva = 0;        // its four VAT amounts
    int64_t Talones = 0;    // its agency amount
    int64_t Prepago = 0;    // the prepayment taken off (0 with "Facturas de prepagos")
    int64_t Importe = 0;    // base + VAT - prepayment
    int64_t Facturado = 0;  // the amounts to pay of the room's invoices issued so far
    int64_t Pendiente = 0;  // Importe - Facturado
};

// The invoice type of the room: '4' a room that is not the booking's room on its departure day,
// '3' an agency of the house, '5' an agency with a price mode (AGTABLA), '2' a cash booking, else
// '4'. The booking's days are loaded.
char TipoFacturaHabitacion(TRedodid& redodid, int32_t habitacion);

// The forecast of the room in one pass: the hotel's (or the only one), or with "Restaurante
// separado" the restaurant's. With "Restaurante separado" each pass takes off only the invoices of
// its own issuer (hotel C, N, T; restaurant R, S); the walk of the booking's invoices ends at its
// first credit ('T') or prepayment invoice. Nothing is written. False when the booking, its billing or
// its invoices cannot be read (the computation tells its own failures).
bool PrevisionHabitacion(int32_t localizador, int32_t habitacion, bool restaurante, TPrevisionHabitacion& prevision);
