// TGenLiquidacion::Generar: one period's owner settlements.
#include "frontoffice/apartments/genliquidacion.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/records/mpliq.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/listings/engine/redodidprodu.h"
#include "libraries/recordstore/writegroup.h"

namespace {

constexpr uint32_t kMarcaPropietario = 4;  // EG_RECORD::Marcas: an owner's booking

// The end of a walk: 0 when it ran off its index, else the failing code.
int FinDeLectura(const TDbIndex& ix) { return IsNoRecord(ix.Result) ? 0 : ix.Result; }

// income x percentage / 100 to the nearest unit, halves away from zero.
int64_t Comision(int64_t ingresos, int64_t porcentaje)
{
    const int64_t p = ingresos * porcentaje;
    return p >= 0 ? (p + 50) / 100 : -((-p + 50) / 100);
}

}  // namespace

struct TGenLiquidacion::Cursores {
    explicit Cursores(bool unPropietario) : lq(unPropietario ? "LQCLFE" : "LQFECHA") {}
    OwnCursor mppehd{"MPPEHD"}, mphdpe{"MPHDPE"}, qhhdfe{"QHHDFE"}, qhclfe{"QHCLFE"}, qchdfe{"QCHDFE"};
    OwnCursor lq, lqclfe{"LQCLFE"}, lpclpr{"LPCLPR"}, egre{"EGRE"}, hcnufe{"HCNUFE"};
    std::vector<QT_RECORD> tipos;        // the charge kinds, in table order
    std::map<int32_t, int32_t> tipoHab;  // room -> room type
};

struct TGenLiquidacion::Liquidacion {
    LQ_RECORD guardada{};  // as stored; zero for a new one
    bool encontrada = false;
    int64_t cargos = 0, ingresos = 0, total = 0;
};

TGenLiquidacion::TGenLiquidacion(int32_t periodo, int32_t yearOffset, int32_t propietario)
    : periodo_(periodo), yearOffset_(yearOffset), propietario_(propietario)
{}

TGenLiquidacion::~TGenLiquidacion() = default;

int TGenLiquidacion::Generar()
{
    primero_ = GetInicioPeriodo(periodo_, yearOffset_);
    ultimo_ = GetFinPeriodo(periodo_, yearOffset_);
    int rc = 0;
    {
        // The cursors' messages go to the debug log; the operator gets one message at the end.
        TThreadDbReporter silencio([](DbReportKind, const std::string& text) { DbReport(DbReportKind::DebugLog, text); });
        hechas_.clear();
        rc = primero_ == 0 || ultimo_ == 0 ? recordstore::kNotFound : Run();
        if (rc != 0) hechas_.clear();  // rolled back: none of them stands
        c_.reset();
        liquidaciones_.clear();
    }
    if (rc != 0)
        DbReport(DbReportKind::Message, "No se han podido generar las liquidaciones del periodo " + std::to_string(periodo_) +
                                            "/" + std::to_string(ultimo_ != 0 ? YearNum(ultimo_) : 0) + " (error " +
                                            std::to_string(rc) + "); no se ha grabado nada");
    return rc;
}

int TGenLiquidacion::Run()
{
    c_ = std::make_unique<Cursores>(propietario_ != 0);
    {
        OwnTable mpliq("MPLIQ");
        comision_ = mpliq->Find(1) ? mpliq->Rec<MQ_RECORD>().Comision : 0;
        OwnTable cargos("MPCARGOS");
        for (bool ok = cargos->First(); ok; ok = cargos->Next()) c_->tipos.push_back(cargos->Rec<QT_RECORD>());
        OwnTable habdef("HABDEF");
        for (bool ok = habdef->First(); ok; ok = habdef->Next())
            c_->tipoHab[int32_t{habdef->Rec<HD_RECORD>().Numero}] = habdef->Rec<HD_RECORD>().Tipo;
    }
    if (OnProgreso) OnProgreso(0, static_cast<int>(c_->tipoHab.size()));

    FileLock lock("LIQUIDA");  // the collection and charge updaters take it too
    if (!lock.Locked()) return lock.Result() != 0 ? lock.Result() : recordstore::kNotFound;
    recordstore::WriteGroup group(DbEngine());
    if (int rc = group.Status(); rc != 0) return rc;
    if (int rc = Reset(); rc != 0) return rc;
    if (int rc = Apartamentos(); rc != 0) return rc;
    if (int rc = LineasHuerfanas(); rc != 0) return rc;
    if (int rc = Pagos(); rc != 0) return rc;
    return group.Commit();
}

// The period's settlements (of the owner) start from zero; they are written once, in Pagos.
int TGenLiquidacion::Reset()
{
    TDbIndex& ix = *c_->lq;
    ix.Clear();
    ix.Rec<LQ_RECORD>().Fecha = ultimo_;
    ix.Rec<LQ_RECORD>().Propietario = propietario_;
    bool ok = ix.Search();
    for (; ok; ok = ix.Next()) {
        const LQ_RECORD lq = ix.Rec<LQ_RECORD>();
        if (lq.Fecha != ultimo_ || (propietario_ != 0 && lq.Propietario != propietario_)) return 0;
        Liquidacion& l = liquidaciones_[int32_t{lq.Propietario}];
        l.guardada = lq;
        l.encontrada = true;
        reiniciados_.insert(int32_t{lq.Propietario});
    }
    return FinDeLectura(ix);
}

int TGenLiquidacion::Apartamentos()
{
    int posicion = 0;
    const int maximo = static_cast<int>(c_->tipoHab.size());
    TDbIndex& ix = *c_->mppehd;
    ix.Clear();
    ix.Rec<MP_RECORD>().Periodo = periodo_;
    std::vector<MP_RECORD> enlaces;
    for (bool ok = ix.Search(); ok && ix.Rec<MP_RECORD>().Periodo == periodo_; ok = ix.Next())
        enlaces.push_back(ix.Rec<MP_RECORD>());
    if (int rc = FinDeLectura(ix); rc != 0) return rc;
    for (const MP_RECORD& mp : enlaces) {
        if (OnProgreso) OnProgreso(++posicion, maximo);
        if (propietario_ != 0 && mp.Propietario != propietario_) continue;
        reiniciados_.insert(int32_t{mp.Propietario});  // its settlement is built from zero as well
        QH_RECORD linea{};
        if (int rc = CreateQh(mp.Propietario, mp.Apartamento, linea); rc != 0) return rc;
        if (int rc = AddQhToLq(linea); rc != 0) return rc;
    }
    return 0;
}

// Lines of the reset settlements whose apartment the links did not bring: the apartment's current
// owner takes them over, or, with no link left, they are recomputed for the owner they name.
int TGenLiquidacion::LineasHuerfanas()
{
    std::vector<std::pair<int32_t, int32_t>> lineas;  // owner, apartment
    TDbIndex& ix = *c_->qhclfe;
    for (int32_t propietario : reiniciados_) {
        ix.Clear();
        ix.Rec<QH_RECORD>().Propietario = propietario;
        ix.Rec<QH_RECORD>().Fecha = ultimo_;
        bool ok = ix.Search();
        for (; ok && ix.Rec<QH_RECORD>().Propietario == propietario && ix.Rec<QH_RECORD>().Fecha == ultimo_; ok = ix.Next())
            if (!hechos_.count(int32_t{ix.Rec<QH_RECORD>().Apartamento}))
                lineas.emplace_back(propietario, int32_t{ix.Rec<QH_RECORD>().Apartamento});
        if (!ok)
            if (int rc = FinDeLectura(ix); rc != 0) return rc;
    }
    TDbIndex& hd = *c_->mphdpe;
    for (const auto& [propietario, apartamento] : lineas) {
        hd.Clear();
        hd.Rec<MP_RECORD>().Apartamento = apartamento;
        hd.Rec<MP_RECORD>().Periodo = periodo_;
        int32_t actual = propietario;
        if (hd.Find()) actual = hd.Rec<MP_RECORD>().Propietario;
        else if (!IsNoRecord(hd.Result)) return hd.Result;
        QH_RECORD linea{};
        if (int rc = CreateQh(actual, apartamento, linea); rc != 0) return rc;
        if (reiniciados_.count(actual)) {
            if (int rc = AddQhToLq(linea); rc != 0) return rc;
        } else {
            recalcular_.insert(actual);
        }
    }
    // Settlements that lost or gained a line without being reset: the sums of their stored lines.
    for (int32_t propietario : recalcular_) {
        if (reiniciados_.count(propietario)) continue;
        int rc = 0;
        Liquidacion* l = Cargar(propietario, rc);
        if (l == nullptr) return rc;
        ix.Clear();
        ix.Rec<QH_RECORD>().Propietario = propietario;
        ix.Rec<QH_RECORD>().Fecha = ultimo_;
        bool ok = ix.Search();
        for (; ok && ix.Rec<QH_RECORD>().Propietario == propietario && ix.Rec<QH_RECORD>().Fecha == ultimo_; ok = ix.Next()) {
            l->cargos += ix.Rec<QH_RECORD>().Cargos;
            l->ingresos += ix.Rec<QH_RECORD>().Ingresos;
            l->total += ix.Rec<QH_RECORD>().Total;
        }
        if (!ok)
            if (rc = FinDeLectura(ix); rc != 0) return rc;
    }
    return 0;
}

int TGenLiquidacion::CreateQh(int32_t propietario, int32_t apartamento, QH_RECORD& linea)
{
    DebugLog("CreateQh " + std::to_string(apartamento));
    TDbIndex& ix = *c_->qhhdfe;
    ix.Clear();
    ix.Rec<QH_RECORD>().Apartamento = apartamento;
    ix.Rec<QH_RECORD>().Fecha = ultimo_;
    const bool encontrada = ix.Find();
    if (!encontrada && !IsNoRecord(ix.Result)) return ix.Result;
    const int32_t recno = ix.RecNo;
    const QH_RECORD antes = encontrada ? ix.Rec<QH_RECORD>() : QH_RECORD{};
    hechos_.insert(apartamento);
    if (encontrada && antes.Propietario != propietario && !reiniciados_.count(int32_t{antes.Propietario}))
        recalcular_.insert(int32_t{antes.Propietario});
    linea = antes;
    if (!encontrada) {
        linea.Estado = ' ';
        linea.Fecha = ultimo_;
        linea.Apartamento = apartamento;
    }
    linea.Propietario = propietario;

    const auto tipo = c_->tipoHab.find(apartamento);
    int64_t cargos = 0;
    if (int rc = Cargos(apartamento, tipo == c_->tipoHab.end() ? 0 : tipo->second, cargos); rc != 0) return rc;
    int64_t ingresos = 0;
    if (int rc = Ingresos(apartamento, propietario, ingresos); rc != 0) return rc;
    const std::string que = "Apartamento " + std::to_string(apartamento);
    int32_t v = 0;  // a sum narrowed to its field
    if (int rc = ImporteDe(cargos, v, que + ", cargos"); rc != 0) return rc;
    linea.Cargos = v;
    if (int rc = ImporteDe(ingresos, v, que + ", ingresos"); rc != 0) return rc;
    linea.Ingresos = v;
    linea.PorcentajeComision = comision_;
    if (int rc = ImporteDe(Comision(linea.Ingresos, comision_), v, que + ", comisión"); rc != 0) return rc;
    linea.Comision = v;
    DebugLog("Cargos " + std::to_string(linea.Cargos) + " abonos " + std::to_string(linea.Ingresos) + " comision " +
             std::to_string(linea.Comision));
    const int64_t total = int64_t{linea.Cargos} + linea.Comision - linea.Ingresos;
    if (int rc = ImporteDe(total, v, que + ", total"); rc != 0) return rc;
    linea.Total = v;

    if (encontrada) {
        int rc = 0;
        if (std::memcmp(&linea, &antes, sizeof linea) != 0) {  // an unchanged line keeps its stamp
            ix.Rec<QH_RECORD>() = linea;
            ix.RecNo = recno;
            rc = ix.Update() ? 0 : ix.Result;
        }
        DebugLog("BUpodateRec " + std::to_string(rc));
        if (rc != 0) return rc;
    } else if (linea.Cargos != 0 || linea.Ingresos != 0) {
        ix.Rec<QH_RECORD>() = linea;
        const int rc = ix.Add() ? 0 : ix.Result;
        DebugLog("BAddRec " + std::to_string(rc));
        if (rc != 0) return rc;
    }
    DebugLog("End CreateQh");
    return 0;
}

// The automatic charge lines of the apartment written, and the sum of all its charge lines.
int TGenLiquidacion::Cargos(int32_t apartamento, int32_t tipo, int64_t& suma)
{
    TDbIndex& ix = *c_->qchdfe;
    for (const QT_RECORD& qt : c_->tipos) {
        if (qt.Importe == 0 || (qt.TipoHabitacion != 0 && qt.TipoHabitacion != tipo)) continue;
        ix.Clear();
        ix.Rec<QC_RECORD>().Apartamento = apartamento;
        ix.Rec<QC_RECORD>().Fecha = ultimo_;
        ix.Rec<QC_RECORD>().TipoCargo = qt.Numero;
        const bool encontrada = ix.Find();
        if (!encontrada && !IsNoRecord(ix.Result)) return ix.Result;
        QC_RECORD qc = encontrada ? ix.Rec<QC_RECORD>() : QC_RECORD{};
        const QC_RECORD antes = qc;
        if (!encontrada) {
            qc.Estado = ' ';
            qc.Apartamento = apartamento;
            qc.Fecha = ultimo_;
            qc.TipoCargo = qt.Numero;
        }
        qc.Importe = qt.Importe;
        std::memset(qc.Descripcion.Chars, 0, sizeof qc.Descripcion.Chars);
        std::memcpy(qc.Descripcion.Chars, qt.Descripcion.Chars, strnlen(qt.Descripcion.Chars, 25));
        if (encontrada && std::memcmp(&qc, &antes, sizeof qc) == 0) continue;
        ix.Rec<QC_RECORD>() = qc;
        if (!(encontrada ? ix.Update() : ix.Add())) return ix.Result;
    }
    ix.Clear();
    ix.Rec<QC_RECORD>().Apartamento = apartamento;
    ix.Rec<QC_RECORD>().Fecha = ultimo_;
    bool ok = ix.Search();
    for (; ok && ix.Rec<QC_RECORD>().Apartamento == apartamento && ix.Rec<QC_RECORD>().Fecha == ultimo_; ok = ix.Next())
        suma += ix.Rec<QC_RECORD>().Importe;
    return ok ? 0 : FinDeLectura(ix);
}

// The production of the bookings that occupied the apartment in the period, each counted once:
// 0, or the code of a read that failed.
int TGenLiquidacion::Ingresos(int32_t apartamento, int32_t propietario, int64_t& ingresos)
{
    ingresos = 0;
    // Night index i holds the night of day primero_ - 1 + i: the night before the period and its nights.
    std::vector<int32_t> noches(static_cast<size_t>(ultimo_ - primero_) + 2, 0);
    TDbIndex& hc = *c_->hcnufe;
    // The nights from desde to hasta of the apartment's year of occupancy; none when it has no year.
    auto leer = [&](uint16_t desde, uint16_t hasta, bool& hay) {
        const uint16_t enero = FirstDayOfYear(desde);
        hc.Clear();
        hc.Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(apartamento);
        hc.Rec<HC_RECORD>().Anyo = enero;
        hay = hc.Find();
        if (!hay) return IsNoRecord(hc.Result) ? 0 : int{hc.Result};
        for (uint32_t d = desde; d <= hasta; ++d) noches[d - primero_ + 1] = hc.Rec<HC_RECORD>().Localizador[d - enero];
        return 0;
    };
    bool hay = false;
    if (int rc = leer(primero_, ultimo_, hay); rc != 0 || !hay) return rc;
    const uint16_t anterior = PrevDate(primero_);
    if (FirstDayOfYear(anterior) == FirstDayOfYear(primero_))
        noches[0] = hc.Rec<HC_RECORD>().Localizador[anterior - FirstDayOfYear(primero_)];
    else if (int rc = leer(anterior, anterior, hay); rc != 0)  // the night before 1 January lies in the year before
        return rc;

    std::vector<int32_t> vistas;
    for (size_t i = 0; i < noches.size(); ++i) {
        const int32_t loc = noches[i];
        if (loc == 0 || std::find(vistas.begin(), vistas.end(), loc) != vistas.end()) continue;
        vistas.push_back(loc);
        if (i == 0 && noches[1] != loc) {  // only its departure day may fall in the period
            TDbIndex& eg = *c_->egre;
            eg.Clear();
            eg.Rec<EG_RECORD>().Localizador = loc;
            if (!eg.Find()) {
                if (!IsNoRecord(eg.Result)) return eg.Result;
                continue;
            }
            if (eg.Rec<EG_RECORD>().Salida != primero_) continue;
        }
        int64_t produccion = 0;
        if (int rc = Produccion(loc, apartamento, propietario, noches.data(), produccion); rc != 0) return rc;
        ingresos += produccion;
    }
    return 0;
}

// What booking loc produced in the apartment on the period's days: the days of its nights there and
// its departure day when its last night was there. 0, or the code of a read that failed; a booking
// that no longer exists produced nothing.
int TGenLiquidacion::Produccion(int32_t loc, int32_t apartamento, int32_t propietario, const int32_t* noches, int64_t& resultado)
{
    DebugLog("Produccion " + std::to_string(loc) + " hab " + std::to_string(apartamento));
    resultado = 0;
    TDbIndex& eg = *c_->egre;
    eg.Clear();
    eg.Rec<EG_RECORD>().Localizador = loc;
    const bool leida = eg.Find();
    if (!leida && !IsNoRecord(eg.Result)) return eg.Result;
    const EG_RECORD h = leida ? eg.Rec<EG_RECORD>() : EG_RECORD{};
    if (leida && (h.Marcas & kMarcaPropietario) == 0 && h.Cliente != propietario) {
        const uint16_t desde = std::max(primero_, uint16_t{h.Llegada}), hasta = std::min(ultimo_, uint16_t{h.Salida});
        DebugLog("Desde " + ShowDate(desde) + " hasta " + ShowDate(hasta));
        TRedodidProdu p;
        if (desde <= hasta) {
            const int cargada = p.SetRedodid(loc);
            if (cargada != 0 && !IsNoRecord(cargada)) return cargada;
            if (cargada == 0) {
                p.FDesde = desde;
                p.FHasta = hasta;
                p.FHabitacion = apartamento;
                p.FDesdeFacturas = true;  // the per-room mode
                p.FSinFacturado = true;
                p.FGratuidadesHabitacion = true;
                if (int rc = p.Calculate(); rc != 0) return rc;
                for (uint32_t d = desde; d <= hasta; ++d) {
                    const size_t i = d - primero_ + 1;
                    if (noches[i] == loc || (noches[i - 1] == loc && d == h.Salida))
                        resultado += p.TotalDia(static_cast<uint16_t>(d));
                }
            }
        }
    }
    DebugLog("End Produccion " + std::to_string(resultado));
    return 0;
}

TGenLiquidacion::Liquidacion* TGenLiquidacion::Cargar(int32_t propietario, int& rc)
{
    rc = 0;
    if (auto it = liquidaciones_.find(propietario); it != liquidaciones_.end()) return &it->second;
    TDbIndex& ix = *c_->lqclfe;
    ix.Clear();
    ix.Rec<LQ_RECORD>().Propietario = propietario;
    ix.Rec<LQ_RECORD>().Fecha = ultimo_;
    Liquidacion l;
    l.encontrada = ix.Find();
    if (!l.encontrada && !IsNoRecord(ix.Result)) {
        rc = ix.Result;
        return nullptr;
    }
    if (l.encontrada) {
        l.guardada = ix.Rec<LQ_RECORD>();
    } else {
        l.guardada.Propietario = propietario;
        l.guardada.Fecha = ultimo_;
    }
    return &liquidaciones_.emplace(propietario, l).first->second;
}

int TGenLiquidacion::AddQhToLq(const QH_RECORD& linea)
{
    int rc = 0;
    Liquidacion* l = Cargar(linea.Propietario, rc);
    if (l == nullptr) return rc;
    l->cargos += linea.Cargos;
    l->ingresos += linea.Ingresos;
    l->total += linea.Total;
    return 0;
}

// Every settlement of the run written once, with its collections assigned; an unchanged one is
// not rewritten, and a new one is stored only when it has charges or income.
int TGenLiquidacion::Pagos()
{
    TDbIndex& ix = *c_->lqclfe;
    for (auto& [propietario, l] : liquidaciones_) {
        LQ_RECORD lq = l.guardada;
        const std::string que = "Liquidación del propietario " + std::to_string(propietario);
        int32_t v = 0;
        if (int rc = ImporteDe(l.cargos, v, que + ", cargos"); rc != 0) return rc;
        lq.Cargos = v;
        if (int rc = ImporteDe(l.ingresos, v, que + ", ingresos"); rc != 0) return rc;
        lq.Ingresos = v;
        if (int rc = ImporteDe(l.total, v, que + ", total"); rc != 0) return rc;
        lq.Total = v;
        if (!l.encontrada && lq.Cargos == 0 && lq.Ingresos == 0) continue;
        lq.Estado = ' ';
        lq.Periodo = periodo_;
        if (int rc = AssignLp(lq); rc != 0) return rc;
        hechas_.push_back(lq);
        if (l.encontrada && std::memcmp(&lq, &l.guardada, sizeof lq) == 0) continue;
        // Found by the reset or the load: locate it again, the cursor has moved since.
        ix.Clear();
        ix.Rec<LQ_RECORD>().Propietario = propietario;
        ix.Rec<LQ_RECORD>().Fecha = ultimo_;
        if (l.encontrada) {
            if (!ix.Find()) return ix.Result != 0 ? ix.Result : recordstore::kNotFound;
            ix.Rec<LQ_RECORD>() = lq;
            if (!ix.Update()) return ix.Result;
        } else {
            ix.Rec<LQ_RECORD>() = lq;
            if (!ix.Add()) return ix.Result;
        }
    }
    return 0;
}

// The settlement's collected total from its assigned records, then the owner's unassigned ones,
// oldest first, while it is pending; a record worth more than the rest is split.
int TGenLiquidacion::AssignLp(LQ_RECORD& liq)
{
    TDbIndex& ix = *c_->lpclpr;
    int64_t cobrado = 0;
    ix.Clear();
    ix.Rec<LP_RECORD>().Propietario = liq.Propietario;
    ix.Rec<LP_RECORD>().FechaLiquidacion = liq.Fecha;
    ix.Rec<LP_RECORD>().Periodo = liq.Periodo;
    bool ok = ix.Search();
    for (; ok; ok = ix.Next()) {
        const LP_RECORD& lp = ix.Rec<LP_RECORD>();
        if (lp.Propietario != liq.Propietario || lp.FechaLiquidacion != liq.Fecha || lp.Periodo != liq.Periodo) break;
        cobrado += lp.Importe;
    }
    if (!ok)
        if (int rc = FinDeLectura(ix); rc != 0) return rc;
    const int64_t total = liq.Total;
    while (cobrado != total) {
        ix.Clear();
        ix.Rec<LP_RECORD>().Propietario = liq.Propietario;
        if (!ix.Search()) {
            if (int rc = FinDeLectura(ix); rc != 0) return rc;
            break;
        }
        LP_RECORD lp = ix.Rec<LP_RECORD>();
        if (lp.Propietario != liq.Propietario || lp.FechaLiquidacion != 0) break;
        const int64_t resto = total - cobrado;
        int64_t aparte = 0;
        if ((total >= 0 && lp.Importe > resto) || (total < 0 && lp.Importe < resto)) {
            aparte = lp.Importe - resto;
            lp.Importe = static_cast<int32_t>(resto);  // between 0 and the old amount: fits
            cobrado = total;
        } else {
            cobrado += lp.Importe;
        }
        lp.FechaLiquidacion = liq.Fecha;
        lp.Periodo = liq.Periodo;
        ix.Rec<LP_RECORD>() = lp;
        if (!ix.Update()) return ix.Result;
        if (aparte != 0) {  // the unassigned rest, in the same group as the assigned part
            LP_RECORD resto{};
            resto.Estado = ' ';
            resto.Fecha = lp.Fecha;
            resto.Propietario = lp.Propietario;
            resto.Importe = static_cast<int32_t>(aparte);
            ix.Rec<LP_RECORD>() = resto;
            if (!ix.Add()) return ix.Result;
        }
    }
    int32_t v = 0;
    if (int rc = ImporteDe(cobrado, v, "Liquidación del propietario " + std::to_string(liq.Propietario) + ", cobrado"); rc != 0)
        return rc;
    liq.Cobrado = v;
    liq.Pendiente = cobrado != total ? 1 : 0;
    return 0;
}
