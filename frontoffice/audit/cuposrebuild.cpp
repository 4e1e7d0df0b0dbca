// RecalcularCupos: the allotment periods repaired, then each agency's allotment nights rebuilt
// under the CUPODET file lock and written in one group.
#include "frontoffice/audit/cuposrebuild.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/keylocks.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/options.h"

namespace {

// Levels of one night. NivelDeReserva stops at the last of them, index 3, so its look at the level
// after never leaves the array.
constexpr int kNiveles = 4;
// Concept codes 1 to 10 are the ones charged to the allotment; code c is held in element c - 1 of
// Reservadas.
constexpr int kTipos = 10;

void DebugLineCuposrebuild(const std::string& text) { DbReport(DbReportKind::DebugLog, text); }

// The levels in ascending order of release date, the empty ones after them, as the allotment
// rewrite of the reception leaves a night (equal dates keep their order).
void OrdenarNiveles(CQ_RECORD& n)
{
    std::stable_sort(std::begin(n.Niveles), std::end(n.Niveles), [](const CqNivel& a, const CqNivel& b) {
        // An empty level, release 0, sorts as 65536, one past the greatest 16-bit date: releases
        // 12010, 0, 12000 come out as 12000, 12010, 0. The whole level moves, so its rooms stay
        // with their release date.
        const uint32_t ka = a.Liberacion == 0 ? 0x10000u : a.Liberacion;
        const uint32_t kb = b.Liberacion == 0 ? 0x10000u : b.Liberacion;
        return ka < kb;
    });
}

// The level a booking created on `creacion` is charged to: the first still open then, or the last
// in use; as the booking model's save charges it.
int NivelDeReserva(const CQ_RECORD& n, uint16_t creacion)
{
    // With releases 12000, 12010, 0, 0, a booking created on 12005 passes level 0 (12000 is not
    // after 12005) and stops at level 1. One created on 12020 also ends at level 1, because the
    // next level is empty. A release equal to the creation date counts as passed, and a night with
    // no levels in use gives 0.
    int nivel = 0;
    while (nivel < kNiveles - 1 && n.Niveles[nivel].Liberacion <= creacion && n.Niveles[nivel + 1].Liberacion != 0) ++nivel;
    return nivel;
}

// Reads the agency's stored nights into `out` and their record numbers into `recnos`, both keyed
// by night. Booked rooms are zeroed in every case, since ContarRedodid counts them again from
// nothing; with `modificar` the release dates and rooms stay as stored, without it they are
// cleared for AplicarRelease to fill.
int CargarDias(int16_t agencia, bool modificar, std::map<uint16_t, TCupoNoche>& out, std::map<uint16_t, int32_t>& recnos)
{
    OwnCursor cq("CQAGFE");
    cq->Clear();
    cq->Rec<CQ_RECORD>().Agencia = agencia;
    bool ok = cq->Search();
    for (; ok && cq->Rec<CQ_RECORD>().Agencia == agencia; ok = cq->Next()) {
        const uint16_t noche = cq->Rec<CQ_RECORD>().Noche;
        if (out.count(noche)) continue;  // a second record of a night is passed over
        TCupoNoche n;
        // `leido` stays as read while `rec` is reworked; GrabarDias compares the two to find the
        // nights that changed.
        n.leido = n.rec = cq->Rec<CQ_RECORD>();
        n.stored = true;
        for (CqNivel& l : n.rec.Niveles) {
            std::memset(l.Reservadas, 0, sizeof l.Reservadas);
            if (modificar) continue;
            l.Liberacion = 0;
            std::memset(l.Cupo, 0, sizeof l.Cupo);
        }
        out[noche] = n;
        recnos[noche] = cq->RecNo;
    }
    // `ok` still true means the walk stopped at another agency's record; false is either the end
    // of the index, which is no failure, or a read error to hand back.
    return ok || IsNoRecord(cq->Result) ? 0 : cq->Result;
}

// One release entry into the nights it covers: the first free level of a new night (or of every
// night, with "Modificar cupo diario" off) takes its release date and rooms.
void AplicarRelease(const CP_RECORD& e, bool modificar, std::map<uint16_t, TCupoNoche>& noches, std::vector<uint16_t>& ordenar)
{
    int llenas = 0;
    uint16_t primera = 0;
    // Dates are compared as signed 16-bit values, and the 32-bit counter can step past 32767
    // without wrapping. An entry whose last date lies before its first covers no night.
    for (int32_t d = static_cast<int16_t>(e.Desde); d <= static_cast<int16_t>(e.Hasta); ++d) {
        const auto fecha = static_cast<uint16_t>(d);
        auto it = noches.find(fecha);
        if (it == noches.end()) {
            TCupoNoche n;
            n.rec.Estado = ' ';
            n.rec.Agencia = e.Agencia;
            n.rec.Noche = fecha;
            it = noches.emplace(fecha, n).first;
        }
        TCupoNoche& n = it->second;
        // With `modificar` a stored night keeps its levels untouched. A night created by an
        // earlier entry of this same rebuild is not `stored`, so later entries still go into its
        // next free level.
        if (n.stored && modificar) continue;
        CqNivel* libre = nullptr;
        for (CqNivel& l : n.rec.Niveles)
            if (l.Liberacion == 0) {
                libre = &l;
                break;
            }
        // The entry is dropped for this night only; its other nights still take it.
        if (!libre) {
            if (llenas++ == 0) primera = fecha;
            continue;
        }
        // Release falls `Dias` days before the night: night 12000 with 14 days gives 11986. A
        // nonzero date is also what marks the level as taken for the next entry.
        libre->Liberacion = DateSum(fecha, -int32_t{e.Dias});
        std::memcpy(libre->Cupo, e.Habitaciones, sizeof libre->Cupo);
        // A night is pushed once for each entry placed on it; Rebuild removes the repeats before
        // sorting.
        ordenar.push_back(fecha);
    }
    // One line per entry however many nights were full, naming the first of them.
    if (llenas > 0)
        DebugLineCuposrebuild("Cupo de la agencia " + std::to_string(e.Agencia) + ": la entrada " + ShowDate(e.Desde) + " " +
                              ShowDate(e.Hasta) + " no cabe en " + std::to_string(llenas) +
                              " noches con los cuatro niveles ocupados, desde el " + ShowDate(primera));
}

// The rooms of one allotment booking into the nights it sleeps.
int ContarRedodid(const EG_RECORD& h, TDbIndex& edrefe, std::map<uint16_t, TCupoNoche>& noches)
{
    const int32_t loc = h.Localizador;
    const uint16_t creacion = h.Creacion;
    edrefe.Clear();
    edrefe.Rec<ED_RECORD>().Localizador = loc;
    bool ok = edrefe.Search();
    for (; ok && edrefe.Rec<ED_RECORD>().Localizador == loc; ok = edrefe.Next()) {
        const ED_RECORD& d = edrefe.Rec<ED_RECORD>();
        const auto it = noches.find(+d.Fecha);
        // A night with neither a stored record nor a release entry has no allotment to charge, so
        // its rooms are not counted.
        if (it == noches.end()) continue;
        CQ_RECORD& n = it->second.rec;
        // Chosen night by night, because each night has its own release dates: one booking can be
        // charged to level 0 on one night and level 1 on the next.
        const int nivel = NivelDeReserva(n, creacion);
        for (const ConceptSlot& s : d.Conceptos) {
            const uint8_t c = s.Codigo;
            // Two rooms of code 3 add 2 to Reservadas[2]; codes outside the range are skipped,
            // which also keeps the index inside the array.
            if (c < 1 || c > kTipos) continue;
            n.Niveles[nivel].Reservadas[c - 1] = static_cast<int16_t>(n.Niveles[nivel].Reservadas[c - 1] + s.Cantidad);
        }
    }
    return ok || IsNoRecord(edrefe.Result) ? 0 : edrefe.Result;
}

// The order matters: stored nights first, then the release entries, then the sorting of levels,
// and the bookings last, since NivelDeReserva reads the levels in ascending release order. Nothing
// is written. `out` comes back in night order, and `recnos` holds only the stored nights.
int Rebuild(int16_t agencia, std::vector<TCupoNoche>& out, std::map<uint16_t, int32_t>& recnos)
{
    const bool modificar = OptModificarCupoDiario();
    std::map<uint16_t, TCupoNoche> noches;
    if (int rc = CargarDias(agencia, modificar, noches, recnos); rc != 0) return rc;
    {
        std::vector<uint16_t> ordenar;
        OwnCursor cp("CPAGFE");
        cp->Clear();
        cp->Rec<CP_RECORD>().Agencia = agencia;
        bool ok = cp->Search();
        for (; ok && cp->Rec<CP_RECORD>().Agencia == agencia; ok = cp->Next())
            AplicarRelease(cp->Rec<CP_RECORD>(), modificar, noches, ordenar);
        if (!ok && !IsNoRecord(cp->Result)) return cp->Result;
        // Only nights that took an entry are sorted, each once; a stored night kept as it was
        // retains its own order of levels.
        std::sort(ordenar.begin(), ordenar.end());
        ordenar.erase(std::unique(ordenar.begin(), ordenar.end()), ordenar.end());
        for (uint16_t f : ordenar) OrdenarNiveles(noches[f].rec);
    }
    OwnCursor eg("EGAGFE");
    OwnCursor ed("EDREFE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Agencia = agencia;
    bool ok = eg->Search();
    for (; ok && eg->Rec<EG_RECORD>().Agencia == agencia; ok = eg->Next())
        if (eg->Rec<EG_RECORD>().Cupo != 0)
            if (int rc = ContarRedodid(eg->Rec<EG_RECORD>(), *ed, noches); rc != 0) return rc;
    if (!ok && !IsNoRecord(eg->Result)) return eg->Result;
    out.clear();
    out.reserve(noches.size());
    for (auto& [fecha, n] : noches) out.push_back(n);
    return 0;
}

// Expects to run inside a write unit, with the keys of the new nights already held: a failure part
// way returns at once and relies on the unit to undo the nights before it.
int GrabarDias(const std::vector<TCupoNoche>& noches, const std::map<uint16_t, int32_t>& recnos)
{
    OwnCursor cq("CQAGFE");
    for (const TCupoNoche& n : noches) {
        // The comparison covers the whole record, so a stored night the rebuild left identical
        // costs no write. A new night is added even if no room is booked on it.
        if (n.stored && std::memcmp(&n.rec, &n.leido, sizeof n.rec) == 0) continue;
        cq->Clear();
        cq->Rec<CQ_RECORD>() = n.rec;  // a stored night over itself as read: changed meanwhile gives 9017
        if (n.stored) {
            // The update goes to the record by its number from the first read, as this cursor has
            // not read the night itself.
            cq->RecNo = recnos.at(+n.rec.Noche);
            if (!cq->Update()) return cq->Result;
        } else if (!cq->Add()) {
            return cq->Result;
        }
    }
    return 0;
}

}  // namespace

// Walks backwards so that, when a damaged period is met, `kept` already describes the nearest
// sound period after it. A repaired period does not become `kept` by itself; only one read with
// both dates set does.
int CorregirPeriodos(TRecoverProgress& progress)
{
    OwnCursor cg("CGAGFE");
    OwnCursor cp("CPAGFE");
    bool kept = false;
    int16_t keptAgencia = 0;
    uint16_t keptDesde = 0;
    bool ok = cg->Last();
    while (ok) {
        progress.Step();
        CG_RECORD p = cg->Rec<CG_RECORD>();
        if (p.Desde != 0 && p.Hasta != 0) {
            kept = true;
            keptAgencia = p.Agencia;
            keptDesde = p.Desde;
            ok = cg->Prev();
            continue;
        }
        DebugLineCuposrebuild("Cg, agencia " + std::to_string(p.Agencia) + " tiene cupo erroneo");
        if (kept && p.Agencia == keptAgencia) {
            // A sound period starting on 12000 makes this one end on 11999.
            p.Hasta = PrevDate(keptDesde);
        } else {
            cp->Clear();
            cp->Rec<CP_RECORD>().Agencia = static_cast<int16_t>(p.Agencia + 1);
            // The agency's last release entry is reached by seeking the next agency and stepping
            // back one. When no higher agency exists the seek finds nothing, and the last entry of
            // the index is taken instead; the test below makes sure it belongs to this agency.
            bool last = cp->Search() ? cp->Prev() : IsNoRecord(cp->Result) && cp->Last();
            if (last && cp->Rec<CP_RECORD>().Agencia == p.Agencia) p.Hasta = cp->Rec<CP_RECORD>().Hasta;
        }
        cp->Clear();
        cp->Rec<CP_RECORD>().Agencia = p.Agencia;
        // Replaces the start even when it was not zero; without any release entry it stays as
        // read, and a zero start then leads to deletion.
        if (cp->Search() && cp->Rec<CP_RECORD>().Agencia == p.Agencia) p.Desde = cp->Rec<CP_RECORD>().Desde;
        if (p.Desde != 0 && static_cast<int16_t>(p.Desde) <= static_cast<int16_t>(p.Hasta)) {
            DebugLineCuposrebuild("Fechas cambiados a  " + ShowDate(p.Desde) + " " + ShowDate(p.Hasta));
            cg->Rec<CG_RECORD>() = p;
            if (int rc = WriteUnit([&] { return cg->Update() ? 0 : cg->Result; }); rc != 0) return rc;
            ok = cg->Prev();  // before the period's new place
            continue;
        }
        if (int rc = WriteUnit([&] { return cg->Delete() ? 0 : cg->Result; }); rc != 0) return rc;
        cg->Clear();
        if (kept) {
            cg->Rec<CG_RECORD>().Agencia = keptAgencia;
            ok = cg->Search() && cg->Prev();  // the walk resumes before the kept agency's first period
        } else {
            // No sound period has been met yet, so the walk starts again from the end; the deleted
            // period is gone, so it is not met twice.
            ok = cg->Last();
        }
    }
    return IsNoRecord(cg->Result) ? 0 : cg->Result;
}

// Runs the same Rebuild as the task but takes no lock and discards the record numbers, which only
// writing needs.
int ReconstruirCuposAgencia(int16_t agencia, std::vector<TCupoNoche>& noches)
{
    std::map<uint16_t, int32_t> recnos;
    return Rebuild(agencia, noches, recnos);
}

int RecalcularCupos(TRecoverProgress& progress, const std::function<void(int16_t, const char*)>& onAgency)
{
    progress.SetTotal(DbCatalog().File("CUPOAG").UsedRecs() + DbCatalog().File("CUGRUPO").UsedRecs());
    if (int rc = CorregirPeriodos(progress); rc != 0) return rc;
    // The index is in agency order, so comparing with the last one pushed is enough to list each
    // agency once. An agency without release entries is not listed and its stored nights stay as
    // they are.
    std::vector<int16_t> agencias;
    {
        OwnCursor cp("CPAGFE");
        bool ok = cp->First();
        for (; ok; ok = cp->Next())
            if (agencias.empty() || agencias.back() != cp->Rec<CP_RECORD>().Agencia)
                agencias.push_back(+cp->Rec<CP_RECORD>().Agencia);
        if (!IsNoRecord(cp->Result)) return cp->Result;
    }
    for (const int16_t agencia : agencias) {
        progress.Step();
        FileLock lock("CUPODET");  // a save re-checked against the allotment waits for this agency
        if (!lock.Locked()) return lock.Result();
        if (onAgency) onAgency(agencia, "bloqueo");
        std::vector<TCupoNoche> noches;
        std::map<uint16_t, int32_t> recnos;
        if (int rc = Rebuild(agencia, noches, recnos); rc != 0) return rc;
        // Stored nights need no key: their update fails if the record changed since it was read.
        std::vector<TKeyLock> nuevas;
        for (const TCupoNoche& n : noches)
            if (!n.stored) nuevas.push_back(TKeyLock::Cupo(agencia, n.rec.Noche));
        TKeyLocks claves;  // a night is added only under its key
        if (!claves.Lock(std::move(nuevas))) return claves.Result();
        if (onAgency) onAgency(agencia, "grupo");
        const int rc = WriteUnit([&] { return GrabarDias(noches, recnos); });
        // Called on failure too, before the result is returned.
        if (onAgency) onAgency(agencia, "fin");
        if (rc != 0) return rc;
    }
    return 0;
}
