// TRackDateChange::ReleaseAllotments: the unsold allotment rooms whose release deadline passed
// between the old control date and the day before the new date, subtracted from FECHA's code 70.
#include <algorithm>
#include <cstring>

#include "frontoffice/audit/rackdatechange.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/foundation/fechas.h"

namespace {
constexpr uint8_t kCupoLibre = 70;  // FECHA's concept of the free allotment
// Levels 1 and 3, then 2 and 4: the first and second level of each day array.
constexpr int kLevelOrder[4] = {0, 2, 1, 3};
}  // namespace

// newDate_ must be set before the call, since the walk and the array size depend on it. Rooms are
// only gathered in releases_, by stay date; ApplyReleases then writes them to FECHA.
int TRackDateChange::ReleaseAllotments(uint16_t oldDate)
{
    oldDate_ = oldDate;
    releases_.clear();
    OwnCursor cg("CGFECHA");
    OwnCursor cd("CDAGFE");
    cg->Clear();
    // A period that ended before the old date has nothing to release: its stays would lie Dias
    // after a deadline that is itself not before the old date.
    cg->Rec<CG_RECORD>().Hasta = oldDate;
    bool ok = cg->Search();
    for (; ok; ok = cg->Next())
        if (const int rc = CollectReleases(cg->Rec<CG_RECORD>(), *cd)) return rc;
    return IsNoRecord(cg->Result) ? 0 : cg->Result;
}

// Only stay dates inside the period are its own: an adjacent period of the agency releases the rest.
int TRackDateChange::CollectReleases(const CG_RECORD& p, TDbIndex& cd)
{
    // Span of the deadlines over the levels in use: Desde 1000, Hasta 1030 and Dias 3 give 997 to
    // 1027. With no level in use highest stays 0 and the range below is empty.
    int lowest = 32767, highest = 0;
    for (const CgEntrada& level : p.Entradas) {
        if (level.Dias == 0) continue;
        GrowReleaseArray(level.Dias);
        lowest = std::min(lowest, p.Desde - level.Dias);
        highest = std::max(highest, p.Hasta - level.Dias);
    }
    const int from = std::max<int>(oldDate_, lowest);
    const int to = std::min<int>(newDate_ - 1, highest);
    if (from > to || from <= 0) return 0;
    bool haveDetail = false;
    uint16_t detailYear = 0;
    for (int d = from; d <= to; ++d) {
        for (int l : kLevelOrder) {
            const int16_t r = p.Entradas[l].Dias;
            if (r == 0) continue;
            // Checked again per level, because from and to span all levels together and a deadline
            // valid for one may put another's stay outside the period.
            const int t = d + r;
            if (t < p.Desde || t > p.Hasta || t <= 0 || t > 0xFFFF) continue;
            const uint16_t stay = static_cast<uint16_t>(t);
            const uint16_t yearEnd = LastDayOfYear(stay);
            // A detail record covers one agency and year, so it is read again only when the stay
            // changes year, as levels with different Dias may do around December. haveDetail also
            // remembers that a year has no record.
            if (detailYear != yearEnd) {
                cd.Clear();
                cd.Rec<CD_RECORD>().Agencia = p.Agencia;
                cd.Rec<CD_RECORD>().FinAnyo = yearEnd;
                haveDetail = cd.Find();
                if (!haveDetail && !IsNoRecord(cd.Result)) return cd.Result;
                detailYear = yearEnd;
            }
            if (!haveDetail) continue;
            const CD_RECORD& detail = cd.Rec<CD_RECORD>();
            const CdDia& day = (l < 2 ? detail.Niveles12 : detail.Niveles34)[stay - FirstDayOfYear(stay)];
            const bool first = l % 2 == 0;
            const int cupo = first ? day.Cupo1 : day.Cupo2;
            const int usadas = first ? day.Usadas1 : day.Usadas2;
            if (cupo > usadas) AddRelease(stay, cupo - usadas);
        }
    }
    return 0;
}

void TRackDateChange::GrowReleaseArray(int16_t days)
{
    // The last deadline is newDate_ - 1, so its stay falls on the last slot: old 100, new 101 and
    // days 3 need 4 slots, with stay 103 at index 3. Growing keeps the rooms of earlier periods.
    const int needed = (newDate_ - oldDate_) + days;
    if (needed > static_cast<int>(releases_.size())) releases_.resize(static_cast<size_t>(needed), 0);
}

void TRackDateChange::AddRelease(uint16_t date, int32_t rooms)
{
    const int i = date - oldDate_;
    if (i < 0 || i >= static_cast<int>(releases_.size())) {
        DbReport(DbReportKind::DebugLog, "Liberación de cupo fuera de plazo ignorada: " + ShowDate(date));
        return;
    }
    releases_[static_cast<size_t>(i)] += rooms;
}

std::vector<uint16_t> TRackDateChange::ReleaseDates() const
{
    std::vector<uint16_t> out;
    for (size_t i = 0; i < releases_.size(); ++i)
        if (releases_[i] != 0) out.push_back(static_cast<uint16_t>(oldDate_ + i));
    return out;
}

// Subtracts from stored quantities without clearing releases_, so it belongs once after each
// ReleaseAllotments. A date with no FECHA record is skipped.
int TRackDateChange::ApplyReleases()
{
    OwnCursor fe("FEFE");
    for (uint16_t date : ReleaseDates()) {
        fe->Clear();
        fe->Rec<FE_RECORD>().Fecha = date;
        if (!fe->Find()) {
            if (IsNoRecord(fe->Result)) continue;
            return fe->Result;
        }
        FE_RECORD& rec = fe->Rec<FE_RECORD>();
        FeConcepto* c = std::find_if(std::begin(rec.Conceptos), std::end(rec.Conceptos),
                                     [](const FeConcepto& e) { return e.Codigo == kCupoLibre; });
        if (c != std::end(rec.Conceptos)) {
            c->Cantidad = static_cast<int16_t>(c->Cantidad - releases_[date - oldDate_]);
            if (c->Cantidad == 0) {
                // A concept that reaches zero gives up its slot: removing slot 3 moves the 16
                // entries from 4 to 19 one place left, and slot 19 is blanked so the last one is
                // not held twice.
                std::memmove(c, c + 1, sizeof(FeConcepto) * static_cast<size_t>(std::end(rec.Conceptos) - c - 1));
                rec.Conceptos[19] = FeConcepto{};
            }
        }
        if (!fe->Update()) return fe->Result;
    }
    return 0;
}
