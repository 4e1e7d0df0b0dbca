// Tasks "Reconstruir extras" and "Comprobar precios": orphan or incomplete extras, price details
// without their period and the chaining of price periods.
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/audit/repairtasks.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/foundation/fechas.h"

namespace {

// Each repair is a write unit of its own, so a failure later in the walk leaves the earlier
// repairs in place.
int Deleted(TDbIndex& ix)
{
    return WriteUnit([&] { return ix.Delete() ? 0 : ix.Result; });
}
int Updated(TDbIndex& ix)
{
    return WriteUnit([&] { return ix.Update() ? 0 : ix.Result; });
}
// Running out of records is the normal end of a walk and becomes 0; any other result is a failure
// to return.
int EndOfWalk(const TDbIndex& ix) { return IsNoRecord(ix.Result) ? 0 : ix.Result; }

}  // namespace

int ReconstruirExtras(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("EXTRAS").UsedRecs());
    OwnCursor fx("FXREFE"), eg("EGRE");
    // Extras come in locator order, so the header is looked up once per locator and the answer
    // reused for its other extras. `group` is false only before the first extra, whose locator may
    // itself be 0, the starting value of `loc`.
    bool group = false, header = false;
    int32_t loc = 0;
    bool ok = fx->First();
    while (ok) {
        progress.Step();
        FX_RECORD& r = fx->Rec<FX_RECORD>();
        if (!group || r.FX_LOCALIZADOR != loc) {
            group = true;
            loc = r.FX_LOCALIZADOR;
            eg->Clear();
            eg->Rec<EG_RECORD>().Localizador = loc;
            header = eg->Find();
            // A failed read must stop here: taken for a missing header, it would delete the extras
            // of a live booking.
            if (!header && !IsNoRecord(eg->Result)) return eg->Result;
        }
        if (!header || (r.FX_LOCALIZADOR == 0 && r.FX_IMPORTE == 0)) {
            if (const int rc = Deleted(*fx); rc != 0) return rc;
            fx->Key = {};  // from the deleted record, at its record number: the extra after it
            ok = fx->SearchRecRef();
            continue;
        }
        // An amount without a unit price becomes one unit at that amount: amount 50 gives quantity
        // 1, price 50, and the amount itself is unchanged. `r` refers to the cursor's own record,
        // so the update writes these values.
        if (r.FX_PRECIO == 0 && r.FX_IMPORTE != 0) {
            r.FX_CANTIDAD = 1;
            r.FX_PRECIO = r.FX_IMPORTE;
            if (const int rc = Updated(*fx); rc != 0) return rc;
        }
        ok = fx->Next();
    }
    return EndOfWalk(*fx);
}

// Two passes: price details without their period are deleted, then the periods are chained. The
// second pass changes only Desde, while details are matched on Tipo, Numero and Hasta, so it
// cannot orphan a detail the first pass kept.
int ComprobarPrecios(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("PRDETALL").UsedRecs() + DbCatalog().File("PRECIOS").UsedRecs());
    OwnCursor pd("PDAGFE"), pr("PRAGFE");
    bool ok = pd->First();
    while (ok) {
        progress.Step();
        const PdRecord& d = pd->Rec<PdRecord>();
        pr->Clear();
        pr->Rec<PrRecord>().Tipo = d.Tipo;
        pr->Rec<PrRecord>().Numero = d.Numero;
        pr->Rec<PrRecord>().Hasta = d.Hasta;
        if (pr->Find()) {
            ok = pd->Next();
            continue;
        }
        if (!IsNoRecord(pr->Result)) return pr->Result;
        if (const int rc = Deleted(*pd); rc != 0) return rc;
        pd->Key = {};  // from the deleted record: the first detail not below it
        ok = pd->Search();
    }
    if (const int rc = EndOfWalk(*pd); rc != 0) return rc;

    bool group = false;
    int16_t numero = 0;
    uint16_t hasta = 0;
    // The first period of a run keeps its start; each later one must start the day after the
    // previous end. If that end is 12030, a start of 12035 becomes 12031.
    for (ok = pr->First(); ok; ok = pr->Next()) {
        PrRecord& p = pr->Rec<PrRecord>();
        if (!group || p.Numero != numero) {
            progress.Step();
            group = true;
            numero = p.Numero;
        } else if (p.Desde != NextDate(hasta)) {
            p.Desde = NextDate(hasta);
            if (const int rc = Updated(*pr); rc != 0) return rc;
        }
        hasta = p.Hasta;
    }
    return EndOfWalk(*pr);
}
