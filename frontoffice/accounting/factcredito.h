// The rules of the agencies' batch credit invoicing, without controls: the dates the page presets
// and bounds, which departing booking a run invoices and in which order, and the last
// credit-invoicing date of the general data, which only moves forward.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/synctable.h"

// The page's two dates and their bounds (0 = no bound).
struct TFechasCredito {
    uint16_t Desde = 0, DesdeMin = 0, DesdeMax = 0;
    uint16_t Hasta = 0, HastaMin = 0, HastaMax = 0;
    bool operator==(const TFechasCredito&) const = default;
};

// Presets and bounds the dates from the last credit-invoicing date `ultima` (0 = never run) and
// the business date: a run over all agencies starts the day after the last one (never after the
// business date; free in debug mode) and ends at the latest on the business date; a run for one
// agency ends on the last one; with option 107 ("Facturación masiva por agencia") the start
// defaults to the last one. Bounds not named stay as they were.
void SetFechasCredito(TFechasCredito& f, uint16_t ultima, uint16_t hoy, bool conAgencia, bool porAgencia, bool debug);

// One departure a run invoices: the booking and the room of its departure day.
struct TSalidaCredito {
    int32_t Localizador = 0;
    uint16_t Fecha = 0;
    int16_t Habitacion = 0;
};

// The cursors a run reads through (its own clones).
struct TCursoresCredito {
    TDbIndex& Egre;       // ENGRUPO by EGRE
    TDbIndex& Fare;       // FACTURAS by FARE
    TSyncTable& Agtabla;  // AGTABLA
};

// Whether the departure's booking is invoiced by a run (agencia 0: over all agencies): never a
// booking of the hotel's own agencies, paid in cash ('O') or of an agency marked without credit
// (AGTABLA +65), nor one that no longer exists; over all agencies only a booking without a
// series-'T' invoice; for one agency only its bookings, those that have one unless porAgencia.
// 0 with the answer in `debe`, or the code of a read that failed (not "no such booking").
[[nodiscard]] int MustInvoice(const ED_RECORD& ed, int32_t agencia, bool porAgencia, TCursoresCredito& c, bool& debe);

// The departures from desde to hasta that the run invoices, day by day in EDFETI order (departure
// days and day uses), each tested when it is reached; `invoice` answers false to stop the walk.
// No cursor is open while `invoice` runs: each day's departures are read first. 0, or the code of
// a read that failed, which ends the walk (the departures after it not reached).
[[nodiscard]] int ForEachSalidaCredito(uint16_t desde, uint16_t hasta, int32_t agencia, bool porAgencia,
                                       const std::function<bool(const TSalidaCredito&)>& invoice);

// The last credit-invoicing date (GENDAT +249) set to `hasta` on the record as read; a record
// changed meanwhile is read again and the date written onto it, no other field touched. A date
// not after the stored one changes nothing. 0 or the table's result code.
[[nodiscard]] int AvanzarFacturacionCredito(uint16_t hasta);
