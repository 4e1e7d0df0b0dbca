// The replicated agency and supplier tables refilled from their files, and the production
// statistics emptied.
#include <string>
#include <vector>

#include "frontoffice/audit/consistency.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/provtab.h"
#include "frontoffice/helpers/agtablaentry.h"

namespace {

PT_RECORD ProvTablaEntry(const PV_RECORD& pv)
{
    PT_RECORD pt{};
    pt.Estado = ' ';
    pt.Numero = pv.Numero;
    (void)pt.Nombre.SetRaw(pv.Nombre.Raw());
    (void)pt.Cif.SetRaw(pv.Cif.Raw().substr(0, 10));  // the table keeps the first 10 of 15
    (void)pt.Cuenta.SetRaw(pv.Cuenta.Raw());
    return pt;
}

// Every record of `index` in key order made into its table entry; 0 or the failed read.
template <class R, class E, class Make> int Entries(const char* index, std::vector<E>& out, TRecoverProgress* progress, Make make)
{
    OwnCursor ix(index);
    for (bool ok = ix->First(); ok; ok = ix->Next()) {
        if (progress) progress->Step();
        out.push_back(make(ix->Rec<R>()));
    }
    return IsNoRecord(ix->Result) ? 0 : ix->Result;
}

// The table emptied and given `entries` in one group between the mass-change announcements.
template <class E> int Refill(const char* table, const std::vector<E>& entries)
{
    OwnTable t(table);
    return WriteUnit([&] {
        if (const int rc = t->MassInsert(); rc != 0) return rc;
        if (const int rc = t->Zap(); rc != 0) return rc;
        for (const E& e : entries) {
            t->Rec<E>() = e;
            if (const int rc = t->Add(); rc != 0) return rc;
        }
        return t->EndMassInsert();
    });
}

}  // namespace

int RecuperarTablasAgencias(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("AGENCIA").UsedRecs() + DbCatalog().File("PROVE").UsedRecs());
    std::vector<AT_RECORD> agencias;
    if (const int rc = Entries<AG_RECORD>("AGNUMERO", agencias, &progress, AgTablaEntry); rc != 0) return rc;
    if (const int rc = Refill("AGTABLA", agencias); rc != 0) return rc;
    std::vector<PT_RECORD> proveedores;
    if (const int rc = Entries<PV_RECORD>("PVNUMERO", proveedores, nullptr, ProvTablaEntry); rc != 0) return rc;
    return Refill("PROVTAB", proveedores);
}

int VaciarProduccion()
{
    TDbFile& f = DbCatalog().File("PRODSTAT");
    if (f.Zap()) return 0;
    DbReport(DbReportKind::Message,
             WithEngineText(DbEngine(), "Error " + std::to_string(f.Result) + " vaciando el fichero PRODSTAT"));
    return f.Result;
}
