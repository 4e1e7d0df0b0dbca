// Deletion of finished bookings with their invoices.
#include "frontoffice/audit/redodiddeletion.h"

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/redodidtion/redodid.h"

namespace {

// A read that failed, not one that ran out of records.
bool ReadFailed(const TDbIndex& ix) { return !ix.OK() && !IsNoRecord(ix.Result); }

// Whether header h is of the kind and gone by the limit; rc takes a failed read.
bool DebeBorrarse(const EG_RECORD& h, int32_t kind, uint16_t limite, TDbIndex& fa, TDbIndex& ed, int& rc)
{
    // With limit 100, a departure on day 100 is still considered and one on day 101 is kept. The
    // test comes first because it needs no reads.
    if (h.Salida > limite) return false;
    bool serieN = false;
    fa.Clear();
    fa.Rec<FA_RECORD>().Localizador = h.Localizador;
    bool ok = fa.Search();
    // An invoice with a pending amount keeps the booking whatever the kind. For kBorrarAnuladas
    // any invoice at all keeps it.
    for (; ok && fa.Rec<FA_RECORD>().Localizador == h.Localizador; ok = fa.Next()) {
        const FA_RECORD& f = fa.Rec<FA_RECORD>();
        if (f.ConPendiente != 0 || kind == kBorrarNinguna || kind == kBorrarAnuladas) return false;
        // One invoice of series N is enough, whatever the series of the others.
        serieN = serieN || f.Serie == 'N';
    }
    // The loop also ends when a read fails. Without this test, invoices that could not be read
    // would count as absent and the booking could be chosen.
    if (ReadFailed(fa)) {
        rc = fa.Result;
        return false;
    }
    switch (kind) {
    case kBorrarAnuladas: {
        // One day with persons keeps the booking; a booking without any day records passes.
        ed.Clear();
        ed.Rec<ED_RECORD>().Localizador = h.Localizador;
        for (bool day = ed.Search(); day && ed.Rec<ED_RECORD>().Localizador == h.Localizador; day = ed.Next())
            if (ed.Rec<ED_RECORD>().Personas != 0) return false;
        if (ReadFailed(ed)) rc = ed.Result;
        return rc == 0;
    }
    case kBorrarContado: return h.FormaPago == 'O';
    case kBorrarCredito: return h.FormaPago == 'R';
    case kBorrarTodas: return true;
    case kBorrarSerieN: return serieN;
    // kBorrarNinguna ends here, so it chooses nothing even among bookings without invoices.
    default: return false;
    }
}

// The locator of the booking whose invoice the line pays; 0 when the invoice is not found.
int32_t LocalizadorDelPago(const PA_RECORD& p, TDbIndex& fa)
{
    // A failed read gives 0 just like a missing invoice. The caller has to check the cursor
    // afterwards, as the loop in RevisarCobros does after each line.
    fa.Clear();
    fa.Rec<FA_RECORD>().Numero = p.Factura;
    fa.Rec<FA_RECORD>().Serie = p.Serie;
    return fa.Find() ? fa.Rec<FA_RECORD>().Localizador : 0;
}

// A collection dated up to the limit with a line not paying a candidate keeps every candidate it
// pays.
int RevisarCobros(uint16_t limite, TLongIntList& candidatos)
{
    OwnCursor ta("TAFECHA"), pa("PAAGFE"), fa("FANUMERO");
    // Runs a callback over the payment lines of one collection, found by agency, date and number.
    // The callback returns false to stop early; the lambda itself returns 0 or the code of a
    // failed read.
    const auto lines = [&](const TA_RECORD& c, const auto& each) {
        pa->Clear();
        PA_RECORD& key = pa->Rec<PA_RECORD>();
        key.Agencia = c.Agencia;
        key.Fecha = c.Fecha;
        key.Numero = c.Numero;
        for (bool ok = pa->Search(); ok; ok = pa->Next()) {
            const PA_RECORD p = pa->Rec<PA_RECORD>();
            if (p.Agencia != c.Agencia || p.Fecha != c.Fecha || p.Numero != c.Numero) break;
            const bool seguir = each(p);
            if (ReadFailed(*fa)) return int{fa->Result};  // an invoice unread is not "no booking"
            if (!seguir) break;
        }
        return ReadFailed(*pa) ? int{pa->Result} : 0;
    };
    bool ok = ta->First();
    // The index is walked by date, so the first collection past the limit ends the loop.
    for (; ok && ta->Rec<TA_RECORD>().Fecha <= limite; ok = ta->Next()) {
        const TA_RECORD c = ta->Rec<TA_RECORD>();
        // Two passes per collection. If it pays bookings 10, 11 and 12 and only 10 and 11 are
        // candidates, the first pass stops at 12 and the second takes 10 and 11 off the list. A
        // collection without lines stays covered and removes nothing.
        bool cubierto = true;
        if (const int rc = lines(c,
                                 [&](const PA_RECORD& p) {
                                     const int32_t loc = LocalizadorDelPago(p, *fa);
                                     cubierto = loc != 0 && candidatos.Contains(loc);
                                     return cubierto;
                                 });
            rc != 0)
            return rc;
        if (cubierto) continue;
        if (const int rc = lines(c,
                                 [&](const PA_RECORD& p) {
                                     const int32_t loc = LocalizadorDelPago(p, *fa);
                                     if (loc != 0 && candidatos.Contains(loc)) candidatos.Delete(loc);
                                     return true;
                                 });
            rc != 0)
            return rc;
    }
    return ReadFailed(*ta) ? ta->Result : 0;
}

}  // namespace

// Picks the candidates header by header, then lets the collections strike some out. On a failure
// rc is set and the list returned is empty, so a partial choice never reaches the caller.
std::vector<int32_t> ElegirRedodids(int32_t kind, uint16_t limite, TRecoverProgress& progress, int& rc)
{
    rc = 0;
    TLongIntList candidatos;
    OwnCursor eg("EGRE"), ed("EDREFE"), fa("FARE");
    bool ok = eg->First();
    for (; ok && rc == 0; ok = eg->Next()) {
        progress.Step();
        if (DebeBorrarse(eg->Rec<EG_RECORD>(), kind, limite, *fa, *ed, rc)) candidatos.Add(eg->Rec<EG_RECORD>().Localizador);
    }
    if (rc == 0 && ReadFailed(*eg)) rc = eg->Result;
    // Collections are examined only for the kinds kBorrarCredito and kBorrarTodas; the other kinds
    // keep the list as the headers gave it.
    if (rc == 0 && (kind == kBorrarCredito || kind == kBorrarTodas)) rc = RevisarCobros(limite, candidatos);
    std::vector<int32_t> out;
    if (rc != 0) return out;
    // The list counts from 1, hence the loop up to and including Count.
    for (int32_t i = 1; i <= candidatos.Count(); ++i) out.push_back(candidatos.Get(i));
    return out;
}

int BorrarRedodids(int32_t kind, uint16_t limite, TRecoverProgress& progress)
{
    const int32_t headers = DbCatalog().File("ENGRUPO").UsedRecs();
    progress.SetTotal(2 * headers);
    int rc = 0;
    const std::vector<int32_t> candidatos = ElegirRedodids(kind, limite, progress, rc);
    if (rc != 0) return rc;
    // Corrects the first estimate now that the number of deletions is known. With 1000 headers and
    // 50 candidates the total goes from 2000 to 1050: 1000 steps already made and 50 to come.
    progress.SetTotal(2 * headers + static_cast<int32_t>(candidatos.size()) - DbCatalog().File("ENGRUPO").UsedRecs());
    for (int32_t loc : candidatos) {
        progress.Step();
        TRedodid r;
        const int load = r.LoadByLocalizador(loc);
        // A booking that has disappeared since it was chosen is skipped; any other load error ends
        // the task.
        if (load == recordstore::kNotFound) continue;
        if (load != 0) return load;
        r.WaitEdThread();
        // A deletion that fails without leaving a code is reported as kWriteFailed, because 0
        // would read as success.
        if (!r.EliminarConFacturas()) return r.LastResult() != 0 ? r.LastResult() : recordstore::kWriteFailed;
    }
    return 0;
}
