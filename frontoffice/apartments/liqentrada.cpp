// The updaters of collections, payments and charges: one lock, one group, every result checked.
#include "frontoffice/apartments/liqentrada.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/filelock.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// Lock, group, the chain, commit, unlock; the chain's messages are shown after the unlock. The
// chain and the lock (FileLock) report their own failures; the group's and the commit's are
// reported here.
int UnaOperacion(const std::function<int()>& cadena)
{
    TWorkerReports mensajes;  // ends last: nothing is shown while the lock or the group is held
    int rc = 0;
    bool informado = false;
    {
        FileLock lock("LIQUIDA");
        if (!lock.Locked()) {
            rc = lock.Result() != 0 ? lock.Result() : recordstore::kNotFound;
            informado = lock.Result() != 0;  // the lock's refusal is reported where it was asked for
        } else {
            recordstore::WriteGroup group(DbEngine());
            rc = group.Status();
            if (rc == 0) {
                rc = cadena();
                informado = rc != 0;
            }
            if (rc == 0) rc = group.Commit();
        }
    }
    if (rc != 0 && !informado)
        DbReport(DbReportKind::Message,
                 WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " grabando la liquidación; no se ha grabado nada"));
    return rc;
}

// A record that the caller read is gone from its key or was changed since: reported as a stale
// update, with the stored record when there is one.
int Cambiado(const char* file, DbWrite op, const uint8_t* stored = nullptr)
{
    ReportWriteFailure(recordstore::kChanged, op, file, stored);
    return recordstore::kChanged;
}

// The exact find of the buffer's key: 1 found, 0 no such record, else minus the failing code.
int Encontrar(TDbIndex& ix)
{
    if (ix.Find()) return 1;
    return IsNoRecord(ix.Result) ? 0 : -ix.Result;
}

bool LeerLq(int32_t propietario, uint16_t fecha, LQ_RECORD& lq, int& rc)
{
    OwnCursor ix("LQCLFE");
    ix->Clear();
    ix->Rec<LQ_RECORD>().Propietario = propietario;
    ix->Rec<LQ_RECORD>().Fecha = fecha;
    const int f = Encontrar(*ix);
    rc = f < 0 ? -f : 0;
    if (f == 1) lq = ix->Rec<LQ_RECORD>();
    return f == 1;
}

// The payment `old` at its key and record number (0: the first of its key) into the cursor: 1
// found, 0 not there (gone or moved to another key), else minus the failing code.
int LeerLp(TDbIndex& ix, const LP_RECORD& old, int32_t recno)
{
    ix.Clear();
    ix.Rec<LP_RECORD>() = old;
    ix.RecNo = recno;
    const bool leido = recno != 0 ? ix.SearchRecRef() && ix.RecNo == recno : ix.Find();
    if (!leido) return ix.Result == 0 || IsNoRecord(ix.Result) ? 0 : -ix.Result;
    const LP_RECORD& r = ix.Rec<LP_RECORD>();
    return r.Propietario == old.Propietario && r.FechaLiquidacion == old.FechaLiquidacion && r.Periodo == old.Periodo &&
                   r.Fecha == old.Fecha
               ? 1
               : 0;
}

// value + d, refused with its message when the sum does not fit its 32-bit field.
int Sumar(int32_t valor, int64_t d, int32_t& suma, const std::string& que) { return ImporteDe(int64_t{valor} + d, suma, que); }

template <typename R> bool LeerPorClave(const char* index, const R& clave, R& rec)
{
    OwnCursor ix(index);
    ix->Clear();
    ix->Rec<R>() = clave;
    if (!ix->Find()) return false;
    rec = ix->Rec<R>();
    return true;
}

}  // namespace

// ---- TUpdateLq ----

int TUpdateLq::Save()
{
    return UnaOperacion([this] { return Write(); });
}

int TUpdateLq::Write()
{
    OwnCursor ix("LQCLFE");
    ix->Clear();
    ix->Rec<LQ_RECORD>() = Old;
    const int f = Encontrar(*ix);
    if (f < 0) return -f;
    if (f == 0 && Old.Sello != 0) return Cambiado("LIQUIDA", DbWrite::Update);
    if (int rc = SumPayments(); rc != 0) return rc;
    if (f == 0) {
        ix->Rec<LQ_RECORD>() = New;
        if (!ix->Add()) return ix->Result;
    } else if (std::memcmp(&New, &Old, sizeof New) != 0) {
        ix->Rec<LQ_RECORD>() = New;
        if (!ix->Update()) return ix->Result;
    }
    New = ix->Rec<LQ_RECORD>();
    return 0;
}

int TUpdateLq::SumPayments()
{
    OwnCursor ix("LPCLPR");
    ix->Clear();
    LP_RECORD& clave = ix->Rec<LP_RECORD>();
    clave.Propietario = Old.Propietario;
    clave.FechaLiquidacion = Old.Fecha;
    clave.Periodo = Old.Periodo;
    int64_t cobrado = 0;
    bool ok = ix->Search();
    for (; ok; ok = ix->Next()) {
        const LP_RECORD& lp = ix->Rec<LP_RECORD>();
        if (lp.Propietario != Old.Propietario || lp.FechaLiquidacion != Old.Fecha || lp.Periodo != Old.Periodo) break;
        cobrado += lp.Importe;
    }
    if (!ok && !IsNoRecord(ix->Result)) return ix->Result;
    int32_t v = 0;
    if (int rc = ImporteDe(cobrado, v, "Liquidación del propietario " + std::to_string(Old.Propietario) + ", cobrado"); rc != 0)
        return rc;
    New.Cobrado = v;
    New.Pendiente = New.Total != New.Cobrado ? 1 : 0;
    return 0;
}

// ---- TUpdateLp ----

int TUpdateLp::Save()
{
    if (Old.Sello == 0 && New.Importe == 0) return 0;  // a new record of amount 0: nothing
    const LP_RECORD nuevo = New;
    const LQ_RECORD liq = Liquidacion;
    const int32_t recno = RecNo;
    const int rc = UnaOperacion([this] { return Write(); });
    if (rc != 0) {
        New = nuevo;
        Liquidacion = liq;
        RecNo = recno;
        Releer();
    }
    return rc;
}

int TUpdateLp::Write()
{
    OwnCursor ix("LPCLPR");
    const bool existia = Old.Sello != 0;
    bool encontrado = false;
    if (existia) {
        const int f = LeerLp(*ix, Old, RecNo);
        if (f < 0) return -f;
        // Moved to another key (assigned, changed) or deleted since it was read: not added again.
        if (f == 0) return Cambiado("LIQPAGO", New.Importe == 0 ? DbWrite::Delete : DbWrite::Update);
        encontrado = true;
    }
    if (New.Importe == 0) {
        if (encontrado) {
            if (ix->Rec<LP_RECORD>().Sello != Old.Sello) return Cambiado("LIQPAGO", DbWrite::Delete, ix->Buffer());
            if (!ix->Delete()) return ix->Result;
        }
        RecNo = 0;
    } else {
        ix->Rec<LP_RECORD>() = New;
        if (!(encontrado ? ix->Update() : ix->Add())) return ix->Result;
        New = ix->Rec<LP_RECORD>();
        RecNo = ix->RecNo;
    }
    if (Old.FechaLiquidacion == 0) return 0;  // on account: no settlement
    if (Liquidacion.Sello == 0) {
        const LP_RECORD& de = existia ? Old : New;
        int rc = 0;
        if (!LeerLq(de.Propietario, static_cast<uint16_t>(de.FechaLiquidacion), Liquidacion, rc) && rc != 0) return rc;
    }
    if (Liquidacion.Sello == 0) return 0;  // not found: not touched
    TUpdateLq lq;
    lq.Old = lq.New = Liquidacion;
    if (int rc = lq.Write(); rc != 0) return rc;
    Liquidacion = lq.New;
    return 0;
}

void TUpdateLp::Releer()
{
    OwnCursor ix("LPCLPR");
    New = Old.Sello != 0 && LeerLp(*ix, Old, RecNo) == 1 ? ix->Rec<LP_RECORD>() : Old;
    if (Liquidacion.Sello != 0) (void)LeerPorClave("LQCLFE", Liquidacion, Liquidacion);
}

// ---- TUpdateQh ----

int TUpdateQh::Save()
{
    return UnaOperacion([this] { return Write(); });
}

int TUpdateQh::Write()
{
    OwnCursor ix("QHHDFE");
    ix->Clear();
    ix->Rec<QH_RECORD>() = Old;
    const int f = Encontrar(*ix);
    if (f < 0) return -f;
    if (f == 0 && Old.Sello != 0) return Cambiado("LIQHAB", DbWrite::Update);
    ix->Rec<QH_RECORD>() = New;
    if (!(f == 1 ? ix->Update() : ix->Add())) return ix->Result;
    New = ix->Rec<QH_RECORD>();
    if (Liquidacion.Sello == 0) {
        int rc = 0;
        if (!LeerLq(Old.Propietario, Old.Fecha, Liquidacion, rc) && rc != 0) return rc;
    }
    if (Liquidacion.Sello == 0) return 0;  // no settlement: not touched
    if (New.Cargos == Old.Cargos && New.Ingresos == Old.Ingresos && New.Total == Old.Total) return 0;
    TUpdateLq lq;
    lq.Old = lq.New = Liquidacion;
    const std::string que = "Liquidación del propietario " + std::to_string(Liquidacion.Propietario);
    int32_t cargos = 0, ingresos = 0, total = 0;
    if (int rc = Sumar(lq.New.Cargos, int64_t{New.Cargos} - Old.Cargos, cargos, que + ", cargos"); rc != 0) return rc;
    if (int rc = Sumar(lq.New.Ingresos, int64_t{New.Ingresos} - Old.Ingresos, ingresos, que + ", ingresos"); rc != 0) return rc;
    if (int rc = Sumar(lq.New.Total, int64_t{New.Total} - Old.Total, total, que + ", total"); rc != 0) return rc;
    lq.New.Cargos = cargos;
    lq.New.Ingresos = ingresos;
    lq.New.Total = total;
    if (int rc = lq.Write(); rc != 0) return rc;
    Liquidacion = lq.New;
    return 0;
}

// ---- TUpdateQc ----

int TUpdateQc::Save()
{
    if (New.TipoCargo == 0 || (Old.Sello == 0 && New.Importe == 0)) return 0;  // nothing to write
    return Run(false);
}

int TUpdateQc::Delete()
{
    if (Old.Sello == 0) return 0;
    return Run(true);
}

int TUpdateQc::Run(bool borrar)
{
    const QC_RECORD nuevo = New;
    const QH_RECORD linea = LiqHab;
    const LQ_RECORD liq = Liquidacion;
    const int rc = UnaOperacion([this, borrar] { return Write(borrar); });
    if (rc != 0) {
        New = nuevo;
        LiqHab = linea;
        Liquidacion = liq;
        Releer();
    }
    return rc;
}

int TUpdateQc::Write(bool borrar)
{
    OwnCursor ix("QCHDFE");
    ix->Clear();
    ix->Rec<QC_RECORD>() = Old;
    const int f = Encontrar(*ix);
    if (f < 0) return -f;
    if (f == 0 && Old.Sello != 0) return Cambiado("LIQCARGO", borrar ? DbWrite::Delete : DbWrite::Update);
    int64_t diferencia = 0;
    if (borrar) {
        if (ix->Rec<QC_RECORD>().Sello != Old.Sello) return Cambiado("LIQCARGO", DbWrite::Delete, ix->Buffer());
        if (!ix->Delete()) return ix->Result;
        diferencia = -int64_t{Old.Importe};
    } else {
        ix->Rec<QC_RECORD>() = New;
        if (!(f == 1 ? ix->Update() : ix->Add())) return ix->Result;
        New = ix->Rec<QC_RECORD>();
        diferencia = int64_t{New.Importe} - Old.Importe;
    }
    if (LiqHab.Sello == 0) {
        QH_RECORD clave{};
        clave.Fecha = Old.Sello != 0 ? Old.Fecha : New.Fecha;
        clave.Apartamento = Old.Sello != 0 ? Old.Apartamento : New.Apartamento;
        OwnCursor qh("QHHDFE");
        qh->Clear();
        qh->Rec<QH_RECORD>() = clave;
        const int g = Encontrar(*qh);
        if (g < 0) return -g;
        if (g == 1) LiqHab = qh->Rec<QH_RECORD>();
    }
    if (diferencia == 0 || LiqHab.Sello == 0) return 0;  // no apartment line: not touched
    TUpdateQh qh;
    qh.Old = qh.New = LiqHab;
    qh.Liquidacion = Liquidacion;
    const std::string que = "Apartamento " + std::to_string(LiqHab.Apartamento);
    int32_t cargos = 0, total = 0;
    if (int rc = Sumar(qh.New.Cargos, diferencia, cargos, que + ", cargos"); rc != 0) return rc;
    if (int rc = Sumar(qh.New.Total, diferencia, total, que + ", total"); rc != 0) return rc;
    qh.New.Cargos = cargos;
    qh.New.Total = total;
    if (int rc = qh.Write(); rc != 0) return rc;
    LiqHab = qh.New;
    Liquidacion = qh.Liquidacion;
    return 0;
}

void TUpdateQc::Releer()
{
    New = Old;
    if (Old.Sello != 0) (void)LeerPorClave("QCHDFE", Old, New);
    if (LiqHab.Sello != 0) (void)LeerPorClave("QHHDFE", LiqHab, LiqHab);
    if (Liquidacion.Sello != 0) (void)LeerPorClave("LQCLFE", Liquidacion, Liquidacion);
}
