/*
 * Makes, deletes and recomputes the records that end a cash period, and builds the closing of the
 * moment without storing it. The three functions that write first open a CierreEnCurso and give up
 * if its Status is not 0, then work through a cursor of their own on LRFECHA and end with Commit.
 * Any return before that Commit leaves the group uncommitted, so the steps already done in it do
 * not count. Making and recomputing both take their figures from TSaldoPeriodo.
 */
#include "frontoffice/billing/cierrecaja.h"

#include <cstring>

#include "frontoffice/billing/saldoperiodo.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/cashbook.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// A change of the closings: the cash book's lock, which every writer of a line takes too, then
// the write group (released in reverse order).
struct CierreEnCurso {
    // Members are constructed in declaration order: the group must not begin before the lock is
    // held, so these two lines cannot be swapped.
    CajaLock caja;
    recordstore::WriteGroup group{DbEngine()};
    int Status() const { return caja.Status() != 0 ? caja.Status() : group.Status(); }
};

// The stored closing of that date and time on `ix` (LRFECHA); false when there is none.
bool BuscarCierre(TDbIndex& ix, uint16_t fecha, int32_t hora)
{
    ix.Clear();
    ix.Rec<LR_RECORD>().Fecha = fecha;
    ix.Rec<LR_RECORD>().Hora = hora;
    return ix.Find();
}

int NoEncontrado(const TDbIndex& ix) { return IsNoRecord(ix.Result) ? recordstore::kNotFound : ix.Result; }

}  // namespace

LR_RECORD CierreProvisional()
{
    LR_RECORD cierre;
    (void)GetUltimoCierreCaja(cierre);
    // The last closing's moment has to move to the previous fields before Fecha and Hora are
    // overwritten with now.
    cierre.FechaAnterior = cierre.Fecha;
    cierre.HoraAnterior = cierre.Hora;
    cierre.Fecha = TodaysDate();
    cierre.Hora = TimeOfDay();
    cierre.SaldoInicial[0] = cierre.SaldoFinal[0];
    for (int f = 1; f < TSaldoPeriodo::kFormasPago; ++f) {
        cierre.SaldoInicial[f] = 0;
        cierre.SaldoFinal[f] = 0;
    }
    return cierre;
}

int CerrarCaja(int32_t operador, LR_RECORD* hecho)
{
    CierreEnCurso cambio;
    if (cambio.Status() != 0) return cambio.Status();

    const LR_RECORD ultimo = cambio.caja.UltimoCierre();  // read again under the lock
    LR_RECORD nuevo{};
    nuevo.Fecha = TodaysDate();
    nuevo.Hora = TimeOfDay();
    // A clock that reads no later than the last closing, even the same day and time, gives no
    // period to close.
    if (!IsAntesDe(ultimo.Fecha, ultimo.Hora, nuevo.Fecha, nuevo.Hora)) return kNoHayMovimientosCaja;

    TSaldoPeriodo saldo;
    if (int rc = saldo.Calcular(ultimo, nuevo.Fecha, nuevo.Hora, true); rc != 0) return rc;
    if (saldo.Movimientos() == 0) return kNoHayMovimientosCaja;
    // LlenarCierre puts the computed balances into the new record; the operator is set separately.
    saldo.LlenarCierre(nuevo);
    nuevo.Operador = operador;

    OwnCursor ix("LRFECHA");
    ix->Clear();
    ix->Rec<LR_RECORD>() = nuevo;
    if (!ix->Add()) return ix->Result;
    if (hecho) *hecho = ix->Rec<LR_RECORD>();
    return cambio.group.Commit();
}

int BorrarCierre(const LR_RECORD& cierre, bool debug)
{
    CierreEnCurso cambio;
    if (cambio.Status() != 0) return cambio.Status();

    OwnCursor ix("LRFECHA");
    if (!BuscarCierre(*ix, cierre.Fecha, cierre.Hora)) return NoEncontrado(*ix);
    const int32_t recno = ix->RecNo;
    // Next leaves the row found, which is why the record number is kept above and the search
    // repeated before Delete.
    if (ix->Next()) return kHayCierresPosteriores;
    if (!debug) {
        OwnCursor mov("LCFECHA");
        mov->Clear();
        // LCFECHA's last movement is enough to test: if it lies before the closing, so do the
        // others.
        if (mov->Last() && !IsAntesDe(mov->Rec<LC_RECORD>().Fecha, mov->Rec<LC_RECORD>().Hora, cierre.Fecha, cierre.Hora))
            return kHayMovimientosActuales;
    }
    if (!BuscarCierre(*ix, cierre.Fecha, cierre.Hora)) return NoEncontrado(*ix);
    if (ix->RecNo != recno || !ix->Delete()) return ix->Result;
    return cambio.group.Commit();
}

int RecalcularCierre(LR_RECORD& cierre)
{
    CierreEnCurso cambio;
    if (cambio.Status() != 0) return cambio.Status();

    OwnCursor ix("LRFECHA");
    if (!BuscarCierre(*ix, cierre.Fecha, cierre.Hora)) return NoEncontrado(*ix);
    LR_RECORD anterior{};
    // Without an earlier closing `anterior` stays zeroed. Prev moves the cursor, so the closing is
    // looked up again for Update.
    if (ix->Prev()) anterior = ix->Rec<LR_RECORD>();
    if (!BuscarCierre(*ix, cierre.Fecha, cierre.Hora)) return NoEncontrado(*ix);
    const LR_RECORD guardado = ix->Rec<LR_RECORD>();

    TSaldoPeriodo saldo;
    if (int rc = saldo.Calcular(anterior, guardado.Fecha, guardado.Hora, true); rc != 0) return rc;
    LR_RECORD nuevo = guardado;
    saldo.LlenarCierre(nuevo);
    if (std::memcmp(&nuevo, &guardado, sizeof nuevo) != 0) {
        ix->Rec<LR_RECORD>() = nuevo;
        if (!ix->Update()) return ix->Result;
    }
    if (int rc = cambio.group.Commit(); rc != 0) return rc;
    // Assigned after the commit, so a failure leaves the caller's record as it was.
    cierre = ix->Rec<LR_RECORD>();
    return 0;
}

const char* TextoCierre(int rc)
{
    switch (rc) {
    case kNoHayMovimientosCaja: return "No hay movimientos de caja";
    case kHayCierresPosteriores: return "No se puede borrar,\r\nhay cierres posteriores";
    case kHayMovimientosActuales: return "No se puede borrar,\r\nhay movimientos en el periodo actual.";
    default: return "";
    }
}
