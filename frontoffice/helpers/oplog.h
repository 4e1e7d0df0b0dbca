// Operation log entries (data file LOG) and the names of the logged operations. An entry is
// written only with option "Logging" on, for an identified operator (above 0, not the master code)
// and, where a switch is named, only when that switch of the operation's LOGOP group is on.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/log.h"

constexpr int32_t kOperadorMaestro = 59421;  // the master code: its actions are never logged

// Operation codes of LG_RECORD.Operacion.
enum OperacionLog : int32_t {
    kLogConexion = 1,
    kLogDesconexion = 2,
    kLogCreacion = 3,
    kLogModificacion = 4,
    kLogAnulacion = 5,
    kLogEliminacion = 6,
    kLogFacturacion = 7,
    kLogAnularFactura = 8,
    kLogCheckIn = 9,
    kLogCrearExtra = 10,
    kLogModificarExtra = 11,
    kLogAnularExtra = 12,
    kLogBorrarExtra = 13,
    kLogConectarExtra = 14,
    kLogDesconectarExtra = 15,
};

// The LOGOP group whose switches decide an operation: 2 "Extras" for the extra charges (10..15),
// else 1 "Redodids".
int32_t GrupoLog(int32_t operacion);

// "Conexión" .. "Desconectar extra de factura" for 1..15; empty otherwise.
std::string GetNombreOperacion(int32_t operacion);

// Whether WriteLogEntry would write an entry of `operacion` under switch `interruptor` for
// `operador` (the conditions above), so that a caller inside a write group can tell a suppressed
// entry from a failed one.
bool LogEntryDue(int32_t operador, int32_t operacion, int interruptor = 0);

// Adds a log entry of `operacion` for `operador`: `entry` gives the fields the caller names
// (locator, invoice, series); date and time of day (hundredths) come from the clock and the
// workstation number is ConnectionId(); every other byte is 0. Written only when the conditions
// above hold; switch 0 names no switch (connection entries), 1..25 a LOGOP switch. True when an
// entry was added; a failed addition is reported by the client and the caller goes on.
bool WriteLogEntry(int32_t operador, int32_t operacion, int interruptor = 0, const LG_RECORD& entry = {});

// The disconnection entry of the identified operator (GetOperador): operation 2, no switch.
bool LogDesconexion();
// The disconnection entry of an operator (the one an identification replaces).
bool LogDesconexion(int32_t operador);
// The connection entry: operation 1, no switch.
bool LogConexion(int32_t operador);
