/*
 * Decides whether a group still owes anything by forecasting the invoice of each of its rooms.
 * HaySaldosPendientes confirms that the booking exists, collects its rooms from the rack and asks
 * SaldoHabitacion for each room and invoice pass, stopping at the first balance that is not zero
 * or cannot be computed.
 */
#include "frontoffice/billing/saldospendientes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/redodidtion/previsionfactura.h"
#include "frontoffice/stay/roomingpanel.h"

// An empty result means the forecast failed, which callers must keep apart from a balance of 0.
std::optional<int64_t> SaldoHabitacion(int32_t localizador, int32_t habitacion, bool restaurante)
{
    TPrevisionHabitacion prevision;
    if (!PrevisionHabitacion(localizador, habitacion, restaurante, prevision)) return std::nullopt;
    return prevision.Pendiente;
}

namespace {

// A balance that could not be checked counts as pending: the group is not let go on a guess.
bool NoComprobado(int rc = 0)
{
    std::string texto = "No se han podido comprobar los saldos pendientes del grupo";
    if (rc != 0) texto += " (error " + std::to_string(rc) + ")";
    DbReport(DbReportKind::Message, texto);
    return true;
}

}  // namespace

bool HaySaldosPendientes(int32_t localizador)
{
    if (localizador == 0) return false;
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = localizador;
        // Only "no such record" means there is nothing to check; another read error is reported
        // and answers true.
        if (!eg->Find()) return IsNoRecord(eg->Result) ? false : NoComprobado(eg->Result);
    }
    std::vector<int32_t> habitaciones;
    {
        OwnTable rack("HABRACK");
        for (bool ok = rack->First(); ok; ok = rack->Next()) {
            const HR_RECORD& e = rack->Rec<HR_RECORD>();
            // One test per rack entry, so a room held by the group both tonight and last night is
            // listed once.
            if (e.HR_LOCALIZADOR == localizador || e.HR_LOCSALIDA == localizador) habitaciones.push_back(+e.HR_NUMERO);
        }
    }
    const int pasadas = OptRestauranteSeparado() ? 2 : 1;
    for (int32_t habitacion : habitaciones) {
        for (int p = 0; p < pasadas; ++p) {
            // The booking was just read: a forecast that fails is a failed read or computation.
            const std::optional<int64_t> saldo = SaldoHabitacion(localizador, habitacion, p == 1);
            if (!saldo) return NoComprobado();
            // A negative balance counts too, and the sum is never taken over rooms: 5000 in one
            // and -5000 in another still answers true.
            if (*saldo != 0) return true;
        }
    }
    return false;
}

void RegisterSaldosPendientesGrupo()
{
    // The answer is handed to done before the hook returns, so done must be ready to run inside
    // the call.
    RegisterSaldosPendientes([](int32_t localizador, std::function<void(bool)> done) { done(HaySaldosPendientes(localizador)); });
}
