// The checks of stored booking data against the agencies, the tariff kinds and the price periods:
// the VAT-included mark, discount concepts, release dates and notes memos. Each runs on the calling
// thread's connection, records written only when a field changes; 0 or the first failure (reported
// by the cursor layer), which stops the check with the units before it written.
#pragma once
#include <cstdint>

class TRecoverProgress;
struct ED_RECORD;

// Every agency selling VAT included gets the mark on its agency periods ('A'); when one of them
// lacked it, the billing days of every booking invoiced to the agency get it too, all in one group
// per agency. Tariff periods are never marked. One step per agency.
[[nodiscard]] int PropagarIvaIncluido(TRecoverProgress& progress);

// The day's discount concepts that do not belong to the tariff kind removed, the slots after each
// moved down: 91 to 94 unless the kind is 'G', 56 unless it is 'P'. True when a slot went.
bool QuitarDescuentosAjenos(ED_RECORD& dia, char tipoTarifa);

// Every booking's days cleared of discounts of another tariff kind and, unless the kind is 'G',
// the header's discount code cleared when it has a day; a booking with its days in one group. One
// step per header.
[[nodiscard]] int ComprobarDescuentos(TRecoverProgress& progress);

// Every header without a release date given the arrival less the release days (concept 58) of the
// price detail of its agency, or its tariff, for its segment at its arrival; none when there is no
// such detail or no such concept. The headers changed are written in groups of up to about 5,000.
// One step per header.
[[nodiscard]] int ComprobarRelease(TRecoverProgress& progress);

// Notes memos shared by several headers: every one but the last in locator order gets a memo of its
// own holding a copy of the text; then a header whose memo cannot be read loses its memo number.
// Each header's change is one group; the debug log gets "End execute" at the end. One step per
// header of the first walk.
[[nodiscard]] int ComprobarMemos(TRecoverProgress& progress);
