// Cash closings (LIBCIER) as the cash desk makes, deletes and recalculates them: a closing ends the
// current cash period at a moment, with the balances of TSaldoPeriodo, and writes the running
// cash into the period's cash movements. Each change takes the cash book's lock (CajaLock, which
// every writer of a line takes too) and makes one write group (lock, group, commit, unlock), so two
// workstations closing at once make one closing and a closing counts exactly the lines committed
// before it.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/libcier.h"

inline constexpr int kNoHayMovimientosCaja = 9656;    // "No hay movimientos de caja"
inline constexpr int kHayCierresPosteriores = 9657;   // "No se puede borrar,\r\nhay cierres posteriores"
inline constexpr int kHayMovimientosActuales = 9658;  // "No se puede borrar,\r\nhay movimientos en el periodo actual."

// The closing that would be made now, written nowhere: previous closing date and time those of the
// last closing, its own date and time now, opening and final cash the last closing's final cash,
// the other balances 0; the operator field stays the last closing's.
LR_RECORD CierreProvisional();

// The definitive closing of the current period by `operador`, made now. Under the cash book's lock the
// last closing is read again; the period's movements get their running cash and the closing is
// added, all in one write group. kNoHayMovimientosCaja when no movement of the till lies in the
// period (nothing written, nothing reported: the caller shows the message); otherwise 0 with
// `hecho` (when given) the stored closing, or the failed step's code (reported; nothing written).
[[nodiscard]] int CerrarCaja(int32_t operador, LR_RECORD* hecho = nullptr);

// Deletes the closing `cierre` (found by its date and time). Refused when a later closing exists
// (kHayCierresPosteriores) or, unless `debug`, when a movement is dated at or after the closing
// (kHayMovimientosActuales); the refusals are left to the caller to show. 0 or the code.
[[nodiscard]] int BorrarCierre(const LR_RECORD& cierre, bool debug);

// Recalculates the stored closing `cierre` (found by its date and time) from the closing before it
// and the movements of its period, as a closing counts them, writing the running cash and the
// closing where they differ, in one write group; later closings are left as they are. On success
// `cierre` holds the stored closing. 0 or the failed step's code.
[[nodiscard]] int RecalcularCierre(LR_RECORD& cierre);

// The texts of the refusals above; empty for any other code.
const char* TextoCierre(int rc);
