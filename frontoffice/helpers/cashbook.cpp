/*
 * Writes the cash book LIBCAJA so that creation pairs stay unique and the money of a closed period
 * stays as the closing counted it. GrabarLibCaja takes the last closing from a CajaLock, then
 * either adds the record with a free creation pair or compares it with the stored one before
 * updating. The start-up fill-in shares the same search for a free pair. The lock must be held
 * before a write group opens, as the closing is read once, when the lock is taken.
 */
#include "frontoffice/helpers/cashbook.h"

#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/recfields.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// Hundredths of a second in a day, 24 * 3600 * 100, so times of day run from 0 to 8639999.
constexpr int32_t kCentesimasDia = 8640000;
constexpr const char* kTextoPeriodoCerrado = "El movimiento está en un periodo de caja cerrado; no se ha cambiado";

// Gives (fecha, hora) the first creation pair at or after it that no LIBCAJA record holds: the pair
// is the link of a received invoice's lines, so two records must never share it (two movements of
// one hundredth would). 0 or the read's code.
int CreacionLibre(uint16_t& fecha, int32_t& hora)
{
    OwnCursor ix("LCCREA");
    for (;;) {
        ix->Clear();
        ix->Rec<LC_RECORD>().FechaCreacion = fecha;
        ix->Rec<LC_RECORD>().HoraCreacion = hora;
        // Finding no record is the success case here. Another failure is returned, so that no
        // caller stores a pair that was not proved free.
        if (!ix->Find()) return IsNoRecord(ix->Result) ? 0 : ix->Result;
        // The last hundredth of a day is followed by the first of the next: with (d, 8639999)
        // taken, (d + 1, 0) is tried.
        if (++hora >= kCentesimasDia) {
            hora = 0;
            ++fecha;
        }
    }
}

// The last closing: 0 with `cierre` set (all zero when there is none), or the read's code.
int LeerUltimoCierre(LR_RECORD& cierre)
{
    // Cleared before the read, so date 0 means "no closing" to the callers both with an empty
    // table and after a failed read.
    std::memset(&cierre, 0, sizeof cierre);
    OwnCursor ix("LRFECHA");
    ix->Clear();
    if (ix->Last()) {
        cierre = ix->Rec<LR_RECORD>();
        return 0;
    }
    return IsNoRecord(ix->Result) ? 0 : ix->Result;
}

// What a closing counted of a line: a line of a closed period keeps it.
bool MismoDinero(const LC_RECORD& a, const LC_RECORD& b)
{
    // Fields not compared here, such as the creation pair, may differ without the change being
    // refused.
    return a.Fecha == b.Fecha && a.Hora == b.Hora && a.Cobro == b.Cobro && a.Pago == b.Pago && a.FormaPago == b.FormaPago &&
           a.Banco == b.Banco;
}

}  // namespace

bool GetUltimoCierreCaja(LR_RECORD& cierre) { return LeerUltimoCierre(cierre) == 0 && cierre.Fecha != 0; }

CajaLock::CajaLock()
{
    if (!lock_.Locked()) {
        status_ = lock_.Result();
        return;
    }
    status_ = LeerUltimoCierre(cierre_);
    if (status_ != 0)
        DbReport(DbReportKind::Message,
                 WithEngineText(DbEngine(), "Error " + std::to_string(status_) + " leyendo el último cierre de caja"));
}

bool CajaLock::Cerrado(uint16_t fecha, int32_t hora) const
{
    // The comparison is strict: a line stamped at the very moment of the closing is open, which
    // Ahora relies on when it hands out that moment.
    return fecha != 0 && cierre_.Fecha != 0 && IsAntesDe(fecha, hora, cierre_.Fecha, cierre_.Hora);
}

void CajaLock::Ahora(LC_RECORD& linea) const
{
    const uint16_t fecha = TodaysDate();
    const int32_t hora = TimeOfDay();
    const bool cerrado = Cerrado(fecha, hora);
    linea.Fecha = cerrado ? cierre_.Fecha : fecha;
    linea.Hora = cerrado ? cierre_.Hora : hora;
}

int GrabarLibCaja(const CajaLock& caja, LC_RECORD& rec, int32_t& recno)
{
    if (caja.Status() != 0) return caja.Status();
    OwnCursor ix("LCFECHA");
    ix->Clear();
    if (NeverStored(&rec)) {
        // Must come before the creation pair is taken from the movement's moment, or the pair
        // would keep the closed moment the line no longer has.
        if (caja.Cerrado(rec.Fecha, rec.Hora)) caja.Ahora(rec);
        if (rec.Fecha != 0) {
            rec.FechaCreacion = rec.Fecha;
            rec.HoraCreacion = rec.Hora;
        } else {
            rec.FechaCreacion = TodaysDate();
            rec.HoraCreacion = TimeOfDay();
        }
        // Only the creation pair moves on. A second line at 12:00 (4320000) gets creation time
        // 4320001 and keeps 4320000 as its own time.
        uint16_t fecha = rec.FechaCreacion;
        int32_t hora = rec.HoraCreacion;
        if (int rc = CreacionLibre(fecha, hora); rc != 0) return rc;
        rec.FechaCreacion = fecha;
        rec.HoraCreacion = hora;
        ix->Rec<LC_RECORD>() = rec;
        if (!ix->Add()) return ix->Result;
        recno = ix->RecNo;
        rec = ix->Rec<LC_RECORD>();
        return 0;
    }
    LC_RECORD stored;
    if (int rc = DbEngine().GetRec("LIBCAJA", recno, RecordBytes(stored)); rc != 0) {
        ReportWriteFailure(rc, DbWrite::Update, "LIBCAJA");
        return rc;
    }
    // The stored moment is tested first, not the caller's: otherwise a new date in `rec` would be
    // enough to take a line out of its closed period.
    if (caja.Cerrado(stored.Fecha, stored.Hora)) {
        if (!MismoDinero(rec, stored)) {
            DbReport(DbReportKind::Message, kTextoPeriodoCerrado);
            return kMovimientoEnPeriodoCerrado;
        }
    } else if (caja.Cerrado(rec.Fecha, rec.Hora)) {
        caja.Ahora(rec);  // entering the book, or moved into a closed period
    }
    ix->Rec<LC_RECORD>() = rec;
    ix->Rec<LC_RECORD>().FechaCreacion = stored.FechaCreacion;  // set once, at the first store
    ix->Rec<LC_RECORD>().HoraCreacion = stored.HoraCreacion;
    ix->RecNo = recno;
    const bool ok = ix->Update();
    rec = ix->Rec<LC_RECORD>();  // as stored, or the stored record after a stale update
    return ok ? 0 : ix->Result;
}

int GrabarLibCaja(LC_RECORD& rec, int32_t& recno)
{
    const CajaLock caja;
    return GrabarLibCaja(caja, rec, recno);
}

int LeerLibCaja(int32_t recno, LC_RECORD& rec)
{
    // Read into a local record, so `rec` keeps its contents when the read fails.
    LC_RECORD stored{};
    const int rc = DbEngine().GetRec("LIBCAJA", recno, RecordBytes(stored));
    if (rc == 0) rec = stored;
    return rc;
}

int RellenarFechasCreacionCaja(int32_t* rellenados)
{
    if (rellenados) *rellenados = 0;
    {
        OwnCursor crea("LCCREA");
        crea->Clear();
        // LCCREA puts the smallest creation date first, so a first record with a date means that
        // none lacks one and the whole scan is spared.
        if (!crea->First() || crea->Rec<LC_RECORD>().FechaCreacion != 0) return 0;
    }
    struct Pendiente {
        int32_t recno;
        LC_RECORD rec;
    };
    std::vector<Pendiente> pendientes;
    OwnCursor ix("LCFECHA");
    ix->Clear();
    for (bool more = ix->First(); more; more = ix->Next()) {
        const LC_RECORD& r = ix->Rec<LC_RECORD>();
        if (r.FechaCreacion == 0 && r.Fecha != 0) pendientes.push_back({ix->RecNo, r});
    }
    // Next also stops on a failed read. Only the end of the index proves the list complete.
    if (ix->Result != recordstore::kEndOfIndex) return ix->Result;
    if (pendientes.empty()) return 0;

    // Declared before the group, so it is destroyed after it: the lock outlasts the group on each
    // return below.
    const CajaLock caja;
    if (caja.Status() != 0) return caja.Status();
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    for (Pendiente& p : pendientes) {
        uint16_t fecha = p.rec.Fecha;
        int32_t hora = p.rec.Hora;
        if (int rc = CreacionLibre(fecha, hora); rc != 0) return rc;
        p.rec.FechaCreacion = fecha;
        p.rec.HoraCreacion = hora;
        ix->Rec<LC_RECORD>() = p.rec;
        ix->RecNo = p.recno;
        if (!ix->Update()) return ix->Result;
    }
    if (int rc = group.Commit(); rc != 0) return rc;
    if (rellenados) *rellenados = static_cast<int32_t>(pendientes.size());
    return 0;
}
