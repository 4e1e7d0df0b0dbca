/*
 * Decides whether an operation is to be logged and, if so, adds a record to the LOG table. The
 * connection and disconnection helpers go through WriteLogEntry, which asks LogEntryDue first;
 * that check combines the operator, the general logging option and, through SwitchOn, the LOGOP
 * record of the operation's group. Nothing is kept between calls, so a changed option or switch
 * counts as soon as the table reads show it.
 */
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/operador.h"

#include <array>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/tablerecords_p.h"

namespace {

// Indexed by operation code, so the order must match OperacionLog; the empty first text fills the
// unused code 0.
constexpr std::array<const char*, 16> kOperaciones = {"",
                                                      "Conexión",
                                                      "Desconexión",
                                                      "Creación",
                                                      "Modificación",
                                                      "Anulación",
                                                      "Eliminación",
                                                      "Facturación",
                                                      "Anular factura",
                                                      "Check-in",
                                                      "Crear extra",
                                                      "Modificar extra",
                                                      "Anular extra",
                                                      "Borrar extra",
                                                      "Conectar extra a factura",
                                                      "Desconectar extra de factura"};

bool SwitchOn(int32_t operacion, int interruptor)
{
    if (interruptor == 0) return true;
    if (interruptor < 1 || interruptor > 25) return false;
    bool found = false;  // a missing record reads as all switches off
    const LO_RECORD lo = helpers_p::TableRecord<LO_RECORD>("LOGOP", GrupoLog(operacion), &found);
    // Switches are numbered from 1, the array from 0: switch 25 is element 24.
    return found && lo.Interruptores[interruptor - 1] != 0;
}

}  // namespace

// A plain threshold: 9 gives group 1, 10 gives 2, and so does anything above 15.
int32_t GrupoLog(int32_t operacion) { return operacion >= kLogCrearExtra ? 2 : 1; }

std::string GetNombreOperacion(int32_t operacion)
{
    return operacion >= 0 && operacion < static_cast<int32_t>(kOperaciones.size()) ? kOperaciones[operacion] : "";
}

bool LogEntryDue(int32_t operador, int32_t operacion, int interruptor)
{
    // The cheap tests on the operator come first, so technicians (-1), nobody (0) and the master
    // code cause no table reads.
    return operador > 0 && operador != kOperadorMaestro && OptLogging() && SwitchOn(operacion, interruptor);
}

bool WriteLogEntry(int32_t operador, int32_t operacion, int interruptor, const LG_RECORD& entry)
{
    if (!LogEntryDue(operador, operacion, interruptor)) return false;
    LG_RECORD lg{};
    // Only these three fields are taken from the caller's entry; anything else set there is
    // ignored.
    lg.Localizador = entry.Localizador;
    lg.Factura = entry.Factura;
    lg.Serie = entry.Serie;
    lg.Fecha = TodaysDate();
    lg.Hora = TimeOfDay();
    lg.Operador = operador;
    lg.Operacion = operacion;
    lg.Conexion = static_cast<int32_t>(ConnectionId());
    const auto bytes = RecordBytes(lg);
    std::vector<uint8_t> rec(bytes.begin(), bytes.end());
    int32_t result = 0, recno = 0;
    return AddRecord(DbEngine(), "LOG", rec, result, recno);
}

// Reads the operator at the time of the call, so it must run before ClearOperador, after which the
// operator is 0 and nothing is written.
bool LogDesconexion() { return LogDesconexion(GetOperador()); }
bool LogDesconexion(int32_t operador) { return WriteLogEntry(operador, kLogDesconexion); }
bool LogConexion(int32_t operador) { return WriteLogEntry(operador, kLogConexion); }
