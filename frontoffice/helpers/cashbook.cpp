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
#include "frontoffice/helpers/workingdate.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

constexpr int32_t kCentesimasDia = 8640000;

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
        if (!ix->Find()) return IsNoRecord(ix->Result) ? 0 : ix->Result;
        if (++hora >= kCentesimasDia) {
            hora = 0;
            ++fecha;
        }
    }
}

}  // namespace

bool GetUltimoCierreCaja(LR_RECORD& cierre)
{
    OwnCursor ix("LRFECHA");
    ix->Clear();
    const bool found = ix->Last();
    if (found) cierre = ix->Rec<LR_RECORD>();
    else std::memset(&cierre, 0, sizeof cierre);
    return found;
}

bool IsMovimientoCerrado(uint16_t fecha, int32_t hora)
{
    if (fecha == 0) return false;
    LR_RECORD cierre;
    if (!GetUltimoCierreCaja(cierre)) return false;
    return IsAntesDe(fecha, hora, cierre.Fecha, cierre.Hora);
}

bool PuedeCrearMovimientoCaja(uint16_t fechaFactura)
{
    LR_RECORD cierre;
    if (!GetUltimoCierreCaja(cierre)) return fechaFactura == BusinessDate();
    return fechaFactura >= cierre.Fecha;
}

int GrabarLibCaja(LC_RECORD& rec, int32_t& recno)
{
    OwnCursor ix("LCFECHA");
    ix->Clear();
    if (NeverStored(&rec)) {
        // A group of its own (inside the caller's, if any): the add's number is known before the
        // commit, so a save whose commit answer is lost can be looked for by it.
        recordstore::WriteGroup group(DbEngine());
        if (group.Status() != 0) return group.Status();
        if (rec.Fecha != 0) {
            rec.FechaCreacion = rec.Fecha;
            rec.HoraCreacion = rec.Hora;
        } else {
            rec.FechaCreacion = TodaysDate();
            rec.HoraCreacion = TimeOfDay();
        }
        uint16_t fecha = rec.FechaCreacion;
        int32_t hora = rec.HoraCreacion;
        if (int rc = CreacionLibre(fecha, hora); rc != 0) return rc;
        rec.FechaCreacion = fecha;
        rec.HoraCreacion = hora;
        ix->Rec<LC_RECORD>() = rec;
        if (!ix->Add()) return ix->Result;
        const LC_RECORD stored = ix->Rec<LC_RECORD>();
        if (const int rc = group.Commit(); rc != 0) {
            ReportCommitFailure(DbEngine(), rc, "Error " + std::to_string(rc) + " añadiendo registro LIBCAJA");
            return rc;
        }
        recno = ix->RecNo;
        rec = stored;
        return 0;
    }
    LC_RECORD stored;
    if (int rc = DbEngine().GetRec("LIBCAJA", recno, RecordBytes(stored)); rc != 0) {
        ReportWriteFailure(rc, DbWrite::Update, "LIBCAJA");
        return rc;
    }
    ix->Rec<LC_RECORD>() = rec;
    ix->Rec<LC_RECORD>().FechaCreacion = stored.FechaCreacion;  // set once, at the first store
    ix->Rec<LC_RECORD>().HoraCreacion = stored.HoraCreacion;
    ix->RecNo = recno;
    const bool ok = ix->Update();
    rec = ix->Rec<LC_RECORD>();  // as stored, or the stored record after a stale update
    return ok ? 0 : ix->Result;
}

int RellenarFechasCreacionCaja(int32_t* rellenados)
{
    if (rellenados) *rellenados = 0;
    {
        OwnCursor crea("LCCREA");
        crea->Clear();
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
    if (ix->Result != recordstore::kEndOfIndex) return ix->Result;
    if (pendientes.empty()) return 0;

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
