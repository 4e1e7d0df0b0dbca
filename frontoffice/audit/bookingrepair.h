// The booking headers (ENGRUPO) and their room-day records (ENDIA) brought back in line: a header
// built for every locator with days but none (RecuperarEngrupo), and every room booking's days made
// to match its header (RecuperarEndia). Each locator's writes are one group on the calling thread's
// connection (a task thread's own); a failure stops the task with that locator as it was.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"

class TRecoverProgress;

// The header a locator's days give (in date order): arrival and agency from the arrival day,
// departure from the last stay or departure day, both from a day-use day; the rest zero.
EG_RECORD CabeceraDeDias(int32_t localizador, const std::vector<ED_RECORD>& dias);

// The day kind of date in a stay: 4 arrival and departure on one day, 1 arrival, 3 departure, 2 between.
uint8_t TipoDeDia(uint16_t llegada, uint16_t salida, uint16_t fecha);

// Every locator of ENDIA without a header gets the one its days give; headers that exist are never
// changed. One progress step per room-day record.
[[nodiscard]] int RecuperarEngrupo(TRecoverProgress& progress);

// Every room booking's days made to match its header: a header with agency 0 or departure before
// arrival goes with all its days (kept, with a debug line, while it has invoices); days outside the
// stay go, missing days are added, each day takes its kind, and the departure day the persons of the
// last arrival or stay day and no room-type slot. Hall bookings are left alone. One step per header.
[[nodiscard]] int RecuperarEndia(TRecoverProgress& progress);
