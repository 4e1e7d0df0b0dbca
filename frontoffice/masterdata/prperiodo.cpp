/*
 * Reads, saves and deletes price periods together with their detail records per segment, which
 * belong to a period only through the end date in their key. Periods are reached through PRAGFE
 * and details through PDAGFE. A save first compares the new end with the other periods of the same
 * kind and number and prepares any increased copies in memory, then makes its writes inside one
 * write group. A deletion is grouped in the same way. The early returns after a failed write leave
 * the group without a commit.
 */
#include "frontoffice/masterdata/prperiodo.h"

#include <algorithm>
#include <limits>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/conceptos.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

void SetPeriodKey(TDbIndex& ix, char kind, int16_t number, uint16_t end)
{
    ix.Clear();
    ix.Rec<PrRecord>().Tipo = kind;
    ix.Rec<PrRecord>().Numero = number;
    ix.Rec<PrRecord>().Hasta = end;
}

void SetDetailKey(TDbIndex& ix, char kind, int16_t number, uint16_t end, char segment)
{
    ix.Clear();
    ix.Rec<PdRecord>() = PriceDetailKey(kind, number, end, segment);
}

// True when the key is stored; rc is the cursor's failure when the read failed, else 0.
bool FindOrFail(TDbIndex& ix, int& rc)
{
    // Reset on each call, so a loop can reuse one variable and a missing record leaves it at 0.
    rc = 0;
    if (ix.Find()) return true;
    if (!IsNoRecord(ix.Result)) rc = ix.Result;
    return false;
}

// The copied details of the source period, keyed by the new end, with their prices increased;
// kPrecioFueraDeRango when one no longer fits.
int PrepareCopy(const PrRecord& record, const TCopiaPrecios& copia, std::vector<PdRecord>& out)
{
    OwnCursor ix("PDAGFE");
    for (const char* s = kSegmentosPrecio; *s; ++s) {
        SetDetailKey(*ix, record.Tipo, record.Numero, copia.HastaOrigen, *s);
        int rc = 0;
        // A segment without a stored detail is skipped, so a partly priced period copies just the
        // segments it has.
        if (!FindOrFail(*ix, rc)) {
            if (rc != 0) return rc;
            continue;
        }
        PdRecord detail = ix->Rec<PdRecord>();
        // The copy is added as a new record, so it must not carry the source's stamp.
        detail.Sello = 0;
        detail.Hasta = record.Hasta;
        if (copia.Incremento != 0) {
            for (PdEntrada& e : detail.Precios) {
                if (e.Concepto == 0) continue;
                int32_t price = 0;
                if (!IncrementarPrecio(e.Precio, copia.Incremento, price)) return kPrecioFueraDeRango;
                e.Precio = price;
            }
        }
        out.push_back(detail);
    }
    return 0;
}

}  // namespace

std::string TextoPeriodo(int rc)
{
    switch (rc) {
    case kPeriodoSolapado: return "La fecha final tiene que ser anterior al final del periodo siguiente";
    case kPeriodoRepetido: return "Ya existe un periodo que termina en esa fecha";
    case kPrecioFueraDeRango: return "Un precio incrementado es demasiado grande";
    default: return {};
    }
}

std::vector<PrRecord> PeriodosPrecio(char kind, int16_t number)
{
    std::vector<PrRecord> periods;
    OwnCursor ix("PRAGFE");
    SetPeriodKey(*ix, kind, number, 0);
    // With end 0, the lowest possible value, the search starts ahead of the wanted periods. The
    // walk then follows the index until the kind or number changes.
    for (bool found = ix->Search(); found; found = ix->Next()) {
        const PrRecord& p = ix->Rec<PrRecord>();
        if (p.Tipo != kind || p.Numero != number) break;
        periods.push_back(p);
    }
    return periods;  // a cursor failure was reported by the client
}

bool IncrementarPrecio(int32_t price, int32_t increment, int32_t& result)
{
    // Widened before multiplying, since a 32-bit product would overflow for large prices. The
    // range check below then sees the true value.
    const int64_t product = static_cast<int64_t>(price) * (100 + static_cast<int64_t>(increment));
    const int64_t magnitude = (product < 0 ? -product : product);
    // Integer division drops the fraction, so half the divisor is added to the magnitude and the
    // sign restored afterwards. Price 1250 with increment 3 gives 128750, then 128800 / 100 =
    // 1288; price -1250 gives -1288.
    const int64_t rounded = (magnitude + 50) / 100;
    const int64_t value = product < 0 ? -rounded : rounded;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
    result = static_cast<int32_t>(value);
    return true;
}

int LeerPeriodo(PrRecord& period)
{
    OwnCursor ix("PRAGFE");
    ix->Clear();
    ix->Rec<PrRecord>().Tipo = period.Tipo;
    ix->Rec<PrRecord>().Numero = period.Numero;
    ix->Rec<PrRecord>().Hasta = period.Hasta;
    if (!ix->Find()) return IsNoRecord(ix->Result) ? recordstore::kNotFound : ix->Result;
    // Overwritten only after a hit, so the caller keeps its own record when nothing was found or
    // the read failed.
    period = ix->Rec<PrRecord>();
    return 0;
}

int GuardarPeriodo(PrRecord& record, uint16_t oldEnd, const TCopiaPrecios& copia)
{
    const bool nuevo = record.Sello == 0;
    const std::vector<PrRecord> periods = PeriodosPrecio(record.Tipo, record.Numero);
    const PrRecord* following = nullptr;
    bool repeated = false;
    for (const PrRecord& p : periods) {
        if (!nuevo && p.Hasta == oldEnd) continue;  // the period itself
        if (p.Hasta == record.Hasta) repeated = true;
        // The list runs by end date, so the first end after the old one is the following period.
        // With ends in March, June and September, editing June picks September.
        if (!nuevo && !following && p.Hasta > oldEnd) following = &p;
    }
    // An end reaching the following period's end would leave the two overlapping.
    if (following && record.Hasta >= following->Hasta) return kPeriodoSolapado;
    // An end equal to the following period's was already refused as an overlap. This catches an
    // edited period moved back onto an earlier end, and a new one on a day already taken.
    if (repeated) return kPeriodoRepetido;
    // Prepared before the group opens, so a price that does not fit refuses the save before the
    // first write.
    std::vector<PdRecord> copies;
    if (nuevo && copia.Copiar)
        if (const int rc = PrepareCopy(record, copia, copies); rc != 0) return rc;

    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnCursor pr("PRAGFE");
    int rc = 0;
    if (nuevo) {
        pr->Clear();
        pr->Rec<PrRecord>() = record;
        if (!pr->Add()) return pr->Result;
    } else {
        SetPeriodKey(*pr, record.Tipo, record.Numero, oldEnd);
        if (!FindOrFail(*pr, rc)) return rc != 0 ? rc : recordstore::kChanged;  // deleted elsewhere
        pr->Rec<PrRecord>() = record;  // with the stamp as loaded: a stale one is refused
        if (!pr->Update()) return pr->Result;
    }
    // Taken now because the same cursor may move to the following period below.
    const PrRecord stored = pr->Rec<PrRecord>();

    OwnCursor pd("PDAGFE");
    // The details are found by the end date, so under a changed end they would no longer belong to
    // the period unless they were re-keyed too.
    if (!nuevo && oldEnd != 0 && record.Hasta != oldEnd) {
        for (const char* s = kSegmentosPrecio; *s; ++s) {
            SetDetailKey(*pd, record.Tipo, record.Numero, oldEnd, *s);
            if (!FindOrFail(*pd, rc)) {
                if (rc != 0) return rc;
                continue;
            }
            pd->Rec<PdRecord>().Hasta = record.Hasta;
            if (!pd->Update()) return pd->Result;
        }
        if (following) {
            SetPeriodKey(*pr, record.Tipo, record.Numero, following->Hasta);
            if (!FindOrFail(*pr, rc)) return rc != 0 ? rc : recordstore::kChanged;
            // Keeps the periods contiguous: if June's end moves to 15 July, the following period
            // starts on 16 July.
            pr->Rec<PrRecord>().Desde = NextDate(record.Hasta);
            if (!pr->Update()) return pr->Result;
        }
    }
    for (const PdRecord& copy : copies) {
        pd->Clear();
        pd->Rec<PdRecord>() = copy;
        if (!pd->Add()) return pd->Result;
    }
    if (const int commit = group.Commit(); commit != 0) return commit;
    // Assigned only after the commit, so a failed save leaves the caller's record as it was.
    record = stored;
    return 0;
}

int BorrarPeriodo(const PrRecord& period)
{
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    int rc = 0;
    OwnCursor pd("PDAGFE");
    for (const char* s = kSegmentosPrecio; *s; ++s) {
        SetDetailKey(*pd, period.Tipo, period.Numero, period.Hasta, *s);
        if (FindOrFail(*pd, rc)) {
            if (!pd->Delete()) return pd->Result;
        } else if (rc != 0) {
            return rc;
        }
    }
    OwnCursor pr("PRAGFE");
    SetPeriodKey(*pr, period.Tipo, period.Numero, period.Hasta);
    // A period that is already gone is not a failure, and the deletion of its details is still
    // committed.
    if (FindOrFail(*pr, rc)) {
        if (!pr->Delete()) return pr->Result;
    } else if (rc != 0) {
        return rc;
    }
    return group.Commit();
}
