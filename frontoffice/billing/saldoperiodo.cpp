/*
 * Adds up cash book movements between two closings, by payment form, and derives the running cash
 * after each cash movement. TSaldoPeriodo::Calcular scans the date index once, keeps the balances
 * in memory and, when asked, stores the changed running cash in one write group; LlenarCierre then
 * copies the result into a closing record, so it must follow a Calcular that returned 0.
 * TCajaCorriente answers for single movements: from the stored value in a closed period, otherwise
 * from a Calcular over the open period that it keeps for later questions.
 */
#include "frontoffice/billing/saldoperiodo.h"

#include <limits>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/cashbook.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// A pending update, held back until the whole period has been read and checked, so that a balance
// out of range found late in the scan leaves the table untouched.
struct CajaNueva {
    int32_t recno;
    LC_RECORD rec;  // as read, with its new running cash
};

std::string Momento(const LC_RECORD& r) { return ShowDate(r.Fecha) + " " + TimeStr(r.Hora); }

}  // namespace

int TSaldoPeriodo::Calcular(const LR_RECORD& anterior, uint16_t hastaFecha, int32_t hastaHora, bool escribirCaja)
{
    fechaAnterior_ = anterior.Fecha;
    horaAnterior_ = anterior.Hora;
    movimientos_ = 0;
    caja_.clear();
    std::array<int64_t, kFormasPago> saldo{};
    saldo[0] = anterior.SaldoFinal[0];
    inicial_.fill(0);
    inicial_[0] = anterior.SaldoFinal[0];
    // Until the last step succeeds the final balances equal the opening ones. After a failure
    // movimientos_ and caja_ may still hold the part already scanned.
    final_ = inicial_;

    std::vector<CajaNueva> nuevas;
    OwnCursor ix("LCFECHA");
    ix->Clear();
    ix->Rec<LC_RECORD>().Fecha = anterior.Fecha;
    ix->Rec<LC_RECORD>().Hora = anterior.Hora;
    for (bool more = ix->Search(); more; more = ix->Next()) {
        const LC_RECORD& r = ix->Rec<LC_RECORD>();
        // The index runs by date and time, so the first movement at or past the end finishes the
        // scan.
        if (!IsAntesDe(r.Fecha, r.Hora, hastaFecha, hastaHora)) break;
        if (r.Fecha == 0 || r.Banco != 0) continue;  // no period, or moved through a bank
        if (r.FormaPago < 0 || r.FormaPago >= kFormasPago) {
            DebugLog("Movimiento de caja del " + Momento(r) + " (registro " + std::to_string(ix->RecNo) + ") con forma de pago " +
                     std::to_string(r.FormaPago) + " fuera de 0..25: no cuenta en los saldos");
            continue;
        }
        const auto forma = static_cast<std::size_t>(r.FormaPago);
        saldo[forma] += int64_t{r.Cobro} - int64_t{r.Pago};
        ++movimientos_;
        // Card movements change only their own balance. For cash, an opening 10000 followed by a
        // Cobro of 2500 and a Pago of 500 gives running cash 12500 and then 12000.
        if (forma != 0) continue;
        int32_t caja = 0;
        if (int rc = ImporteDe(saldo[0], caja, "El saldo de caja tras el movimiento del " + Momento(r)); rc != 0) return rc;
        caja_[ix->RecNo] = caja;
        if (escribirCaja && r.Caja != caja) {
            // The whole record is copied because the cursor moves on before the update is made.
            nuevas.push_back({ix->RecNo, r});
            nuevas.back().rec.Caja = caja;
        }
    }
    // The loop also ends on a failed read. Without this test a partly read period would pass for a
    // complete one.
    if (!ix->OK() && ix->Result != recordstore::kEndOfIndex) {
        DbReport(DbReportKind::Message,
                 WithEngineText(DbEngine(), "Error " + std::to_string(ix->Result) + " leyendo los movimientos de caja"));
        return ix->Result;
    }

    // All the closing balances are narrowed to 32 bits before anything is written, so a card
    // balance that does not fit also prevents the cash update.
    std::array<int32_t, kFormasPago> finales{};
    for (std::size_t f = 0; f < saldo.size(); ++f)
        if (int rc = ImporteDe(saldo[f], finales[f], "El saldo de la forma de pago " + std::to_string(f)); rc != 0) return rc;

    if (!nuevas.empty()) {
        recordstore::WriteGroup group(DbEngine());
        if (group.Status() != 0) return group.Status();
        for (const CajaNueva& n : nuevas) {
            ix->Rec<LC_RECORD>() = n.rec;
            ix->RecNo = n.recno;
            // Leaving here skips Commit, so the updates already made in this group are not kept on
            // their own.
            if (!ix->Update()) return ix->Result;
        }
        if (int rc = group.Commit(); rc != 0) return rc;
    }
    final_ = finales;
    return 0;
}

void TSaldoPeriodo::LlenarCierre(LR_RECORD& cierre) const
{
    for (std::size_t f = 0; f < inicial_.size(); ++f) {
        cierre.SaldoInicial[f] = inicial_[f];
        cierre.SaldoFinal[f] = final_[f];
    }
    cierre.FechaAnterior = fechaAnterior_;
    cierre.HoraAnterior = horaAnterior_;
}

// Both reads happen on demand and once per object. Their error stays in rc_, so after a failure
// later questions about the open period get false without another attempt; a new object is needed
// to read again or to see movements stored since.
bool TCajaCorriente::Caja(const LC_RECORD& mov, int32_t recno, int32_t& caja)
{
    if (mov.Fecha == 0 || mov.Banco != 0 || mov.FormaPago != 0) return false;
    if (!cierreLeido_) {
        cierreLeido_ = true;
        OwnCursor cierres("LRFECHA");
        cierres->Clear();
        // With no closing at all ultimo_ stays all zero, which makes the open period start at the
        // beginning of the book with cash 0.
        if (cierres->Last()) ultimo_ = cierres->Rec<LR_RECORD>();
        else if (!IsNoRecord(cierres->Result)) rc_ = cierres->Result;
    }
    if (rc_ == 0 && ultimo_.Fecha != 0 && IsAntesDe(mov.Fecha, mov.Hora, ultimo_.Fecha, ultimo_.Hora)) {
        caja = mov.Caja;  // written by its closing
        return true;
    }
    if (!abiertoLeido_ && rc_ == 0) {
        abiertoLeido_ = true;
        // The largest date and time stand for "no end". Nothing is written, because this balance
        // is only for display until the next closing.
        rc_ = abierto_.Calcular(ultimo_, std::numeric_limits<uint16_t>::max(), std::numeric_limits<int32_t>::max(), false);
    }
    if (rc_ != 0) {
        if (!avisado_) DebugLog("Saldo de caja: no se ha podido leer el periodo abierto (" + std::to_string(rc_) + ")");
        avisado_ = true;
        return false;
    }
    const auto it = abierto_.CajaPorMovimiento().find(recno);
    if (it == abierto_.CajaPorMovimiento().end()) return false;  // not stored when the period was read
    caja = it->second;
    return true;
}
