// RecalcularFecha: FECHA and DETDIA rebuilt from ENDIA and the agencies' free allotment.
#include "frontoffice/audit/fecharebuild.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "frontoffice/audit/rackdatechange.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/audit/recoveryreads.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/keylocks.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

constexpr uint16_t kFechaDanada = 0x8000;  // dates from here on read negative as signed 16 bits
// The array of counts has 100 elements so that a code is its own index; element 0 stays unused.
constexpr int kCodigos = 100;              // concept codes counted: 1 .. 99
// Concept entries one date's record can take; codes are stored in ascending order, so the highest
// are the ones left out when there are more.
constexpr int kEntradas = 20;

void DebugLineFecharebuild(const std::string& text) { DbReport(DbReportKind::DebugLog, text); }

// The free allotment of every day of the year that ends on finAnyo (index 0 = 1 January).
int CupoDelAnyo(uint16_t finAnyo, uint16_t business, std::array<int32_t, 366>& libre)
{
    // `libre` has 366 places, enough for a leap year, and is cleared first because the caller
    // reuses the same array for each year.
    libre.fill(0);
    const uint16_t enero = FirstDayOfYear(finAnyo);
    OwnCursor cd("CDFE");
    OwnCursor cg("CGAGFE");
    cd->Clear();
    cd->Rec<CD_RECORD>().FinAnyo = finAnyo;
    bool ok = cd->Search();
    for (; ok && cd->Rec<CD_RECORD>().FinAnyo == finAnyo; ok = cd->Next()) {
        const CD_RECORD& r = cd->Rec<CD_RECORD>();
        CG_RECORD periodo{};
        // Last day for which `periodo` is already known, so the index is searched once per period
        // and not once per day. If the search on 12000 finds a period ending on 12090, the next
        // search is on 12091.
        uint32_t finVisto = 0;
        for (uint32_t x = enero; x <= finAnyo; ++x) {
            if (x > finVisto) {
                cg->Clear();
                cg->Rec<CG_RECORD>().Agencia = r.Agencia;
                cg->Rec<CG_RECORD>().Hasta = static_cast<uint16_t>(x);
                if (cg->Search() && cg->Rec<CG_RECORD>().Agencia == r.Agencia) {
                    periodo = cg->Rec<CG_RECORD>();
                    finVisto = periodo.Hasta;
                } else {
                    if (!IsNoRecord(cg->Result)) return cg->Result;
                    periodo = CG_RECORD{};
                    finVisto = 0xFFFF;  // the agency has no period from here on
                }
            }
            // The search finds the first period ending on or after the day, which may start later;
            // the days in the gap before it have no free allotment.
            if (periodo.Desde > x || x > periodo.Hasta) continue;
            const size_t i = x - enero;
            const int16_t antelacion = DateDiff(business, static_cast<uint16_t>(x));
            const CdDia* pares[2] = {&r.Niveles12[i], &r.Niveles34[i]};
            for (int nivel = 0; nivel < 4; ++nivel) {
                // Two levels share each pair: nivel 0 and 1 come from Niveles12, 2 and 3 from
                // Niveles34, the even one in Cupo1 and Usadas1, the odd one in Cupo2 and Usadas2.
                const CdDia& d = *pares[nivel / 2];
                const int32_t cupo = nivel % 2 == 0 ? d.Cupo1 : d.Cupo2;
                const int32_t usadas = nivel % 2 == 0 ? d.Usadas1 : d.Usadas2;
                // A level of 10 rooms with 4 used adds 6. A full or overbooked level adds nothing,
                // so it never reduces what other levels or agencies leave free.
                if (antelacion >= periodo.Entradas[nivel].Dias && cupo > usadas) libre[i] += cupo - usadas;
            }
        }
    }
    return ok || IsNoRecord(cd->Result) ? 0 : cd->Result;
}

// The locators whose header carries the no-show mark, sorted.
int NoShowsMarcados(std::vector<int32_t>& out)
{
    // Read in locator order, which leaves the list sorted as the binary searches in ContarFechas
    // need.
    OwnCursor eg("EGRE");
    bool ok = eg->First();
    for (; ok; ok = eg->Next())
        if (IsNoShow(eg->Rec<EG_RECORD>())) out.push_back(+eg->Rec<EG_RECORD>().Localizador);
    return IsNoRecord(eg->Result) ? 0 : eg->Result;
}

}  // namespace

// Collects the bookings that have day rows with a damaged date, then handles each in one unit: its
// damaged rows go, and its header too if neither a day nor an invoice remains.
int PurgarDiasDanados()
{
    std::vector<int32_t> locs;
    {
        OwnCursor ed("EDFETI");
        ed->Clear();
        // The index is ordered by date first, so everything from this position to the end is
        // damaged.
        ed->Rec<ED_RECORD>().Fecha = kFechaDanada;
        bool ok = ed->Search();
        for (; ok; ok = ed->Next()) locs.push_back(+ed->Rec<ED_RECORD>().Localizador);
        if (!IsNoRecord(ed->Result)) return ed->Result;
    }
    // A booking appears once per damaged row; the repeats would only process it again.
    std::sort(locs.begin(), locs.end());
    locs.erase(std::unique(locs.begin(), locs.end()), locs.end());
    for (const int32_t loc : locs) {
        const int rc = WriteUnit([loc] {
            OwnCursor ed("EDREFE");
            for (;;) {
                // Each turn seeks the first damaged row still left for the booking, so the loop
                // does not depend on the cursor's position after a delete.
                ed->Clear();
                ed->Rec<ED_RECORD>().Localizador = loc;
                ed->Rec<ED_RECORD>().Fecha = kFechaDanada;
                if (!ed->Search()) break;
                if (ed->Rec<ED_RECORD>().Localizador != loc) break;
                if (!ed->Delete()) return ed->Result;
            }
            if (!IsNoRecord(ed->Result) && !ed->OK()) return ed->Result;
            bool sano = false, factura = false;
            // Asked after the deletions, so that the damaged rows themselves do not count as
            // remaining days.
            if (int rc = HayDiaDe(loc, sano); rc != 0) return rc;
            if (int rc = HayFacturaDe(loc, factura); rc != 0) return rc;
            OwnCursor eg("EGRE");
            eg->Clear();
            eg->Rec<EG_RECORD>().Localizador = loc;
            // A booking already without a header is no failure; the deletion of its rows still
            // stands.
            if (!eg->Find()) return IsNoRecord(eg->Result) ? 0 : eg->Result;
            if (sano || factura) {
                DebugLineFecharebuild("Localizador " + std::to_string(loc) +
                                      ": días con fecha errónea borrados; se conserva su cabecera" +
                                      (factura ? " (tiene facturas)" : ""));
                return 0;
            }
            return eg->Delete() ? 0 : eg->Result;
        });
        if (rc != 0) return rc;
    }
    return 0;
}

// Returns one record per date in ascending order, for dates with at least one nonzero count. On
// failure the list is empty and the code goes to `result`; a caller passing null cannot tell that
// from having no dates.
std::vector<FE_RECORD> ContarFechas(TRecoverProgress& progress, int* result)
{
    std::vector<FE_RECORD> out;
    auto fail = [&](int rc) {
        if (result) *result = rc;
        out.clear();
        return out;
    };
    if (result) *result = 0;
    const uint16_t business = BusinessDate();
    const bool noShow = OptNoShow();
    std::vector<int32_t> marcados;
    std::vector<int32_t> noShows;  // marked bookings whose arrival day has been met, sorted
    if (noShow)
        if (int rc = NoShowsMarcados(marcados); rc != 0) return fail(rc);

    OwnCursor ed("EDFETI");
    // The range runs from the first stored day to the last one, or to the latest allotment year
    // end if that is later, so free allotment beyond the last booking is counted too. With no day
    // rows both ends start at the business date.
    uint16_t first = business, last = business;
    if (ed->Last()) last = ed->Rec<ED_RECORD>().Fecha;
    else if (!IsNoRecord(ed->Result)) return fail(ed->Result);
    // Must follow the read of the last row: it leaves the cursor on the first one, where the day
    // loop picks it up.
    bool fila = ed->First();
    if (fila) first = ed->Rec<ED_RECORD>().Fecha;
    else if (!IsNoRecord(ed->Result)) return fail(ed->Result);
    {
        OwnCursor cd("CDFE");
        if (cd->Last() && cd->Rec<CD_RECORD>().FinAnyo > last) last = cd->Rec<CD_RECORD>().FinAnyo;
        else if (!cd->OK() && !IsNoRecord(cd->Result)) return fail(cd->Result);
    }

    std::array<int32_t, 366> libre{};
    uint32_t finAnyo = 0;
    // A 32-bit counter, so the loop also ends when `last` is the greatest 16-bit date.
    for (uint32_t d = first; d <= last; ++d) {
        const auto fecha = static_cast<uint16_t>(d);
        if (d > finAnyo) {
            finAnyo = LastDayOfYear(fecha);
            if (int rc = CupoDelAnyo(static_cast<uint16_t>(finAnyo), business, libre); rc != 0) return fail(rc);
        }
        std::array<int32_t, kCodigos> cuenta{};
        // The free allotment is the starting count of code 70; rows that carry that code add to
        // it.
        cuenta[70] = libre[d - FirstDayOfYear(fecha)];
        int32_t personas = 0;
        bool perdidos = false;
        // Rows are in date order, so a single cursor advances alongside the days and each row is
        // read once.
        for (; fila && ed->Rec<ED_RECORD>().Fecha == fecha; progress.Step()) {
            const ED_RECORD& row = ed->Rec<ED_RECORD>();
            const int32_t loc = row.Localizador;
            // From its row of TipoDia 1 onwards a marked booking is left out of the counts; rows
            // met before that one are still counted.
            if (noShow && row.TipoDia == 1 && std::binary_search(marcados.begin(), marcados.end(), loc)) {
                const auto at = std::lower_bound(noShows.begin(), noShows.end(), loc);
                if (at == noShows.end() || *at != loc) noShows.insert(at, loc);
            }
            if (!(noShow && std::binary_search(noShows.begin(), noShows.end(), loc))) {
                int32_t habitaciones = 0;
                for (const ConceptSlot& s : row.Conceptos) {
                    // Guests count only when the row has rooms, codes 1 to 20. A row with 2 of
                    // code 3, 1 of code 25 and 4 guests adds 2, 1 and 4; without the code 3 entry
                    // its guests would not be added.
                    if (s.Codigo >= 1 && s.Codigo <= 20) habitaciones += s.Cantidad;
                    if (s.Codigo >= kCodigos) perdidos = true;
                    else if (s.Codigo != 0) cuenta[s.Codigo] += s.Cantidad;
                }
                if (habitaciones != 0) personas += row.Personas;
            }
            fila = ed->Next();
            if (!fila && !IsNoRecord(ed->Result)) return fail(ed->Result);
        }
        FE_RECORD rec{};
        rec.Estado = ' ';
        rec.Fecha = fecha;
        rec.Personas = static_cast<int16_t>(personas);
        int n = 0;
        for (int c = 1; c < kCodigos; ++c) {
            if (cuenta[static_cast<size_t>(c)] == 0) continue;
            // A further nonzero code has no entry left; the date keeps the first 20 and is
            // reported below.
            if (n == kEntradas) {
                perdidos = true;
                break;
            }
            rec.Conceptos[n++] = FeConcepto{static_cast<uint8_t>(c), static_cast<int16_t>(cuenta[static_cast<size_t>(c)])};
        }
        if (perdidos)
            DebugLineFecharebuild("Ocupación del " + ShowDate(fecha) + ": conceptos que no caben en sus totales, no contados");
        if (n > 0) out.push_back(rec);
    }
    return out;
}

int RecalcularFecha(TRecoverProgress& progress)
{
    TDbFile& fecha = DbCatalog().File("FECHA");
    progress.SetTotal(DbCatalog().File("ENDIA").UsedRecs());
    // Must come before the count: a damaged row would become the last day and stretch the range
    // beyond 0x8000.
    if (int rc = PurgarDiasDanados(); rc != 0) return rc;
    int rc = 0;
    const std::vector<FE_RECORD> fechas = ContarFechas(progress, &rc);
    if (rc != 0) return rc;
    std::vector<TKeyLock> claves;
    for (const FE_RECORD& f : fechas) claves.push_back(TKeyLock::Fecha(f.Fecha));
    TKeyLocks locks;  // no other workstation adds a date's record between the zap and the refill
    if (!locks.Lock(std::move(claves))) return locks.Result();
    const uint16_t business = BusinessDate();
    (void)fecha.ResetFlushMode();
    // Emptying, refilling and the business day's detail form one unit, so a failure at any point
    // does not leave FECHA partly filled.
    rc = WriteUnit([&] {
        if (!fecha.Zap()) return fecha.Result;
        OwnCursor fe("FEFE");
        for (const FE_RECORD& f : fechas) {
            fe->Rec<FE_RECORD>() = f;
            if (!fe->Add()) return fe->Result;
        }
        // The business date may have no record when nothing was counted for it; GrabarDetdia is
        // then given null.
        const auto it = std::find_if(fechas.begin(), fechas.end(), [&](const FE_RECORD& f) { return f.Fecha == business; });
        return GrabarDetdia(business, it != fechas.end() ? &*it : nullptr);
    });
    (void)fecha.SetFlushMode();
    if (rc == 0) SyncCatalog().WaitForNotices();
    return rc;
}
