// Task "Adjudicar NIF a facturas": tax identifiers cleaned and copied to collections and invoices.
#include <string>

#include "frontoffice/audit/recordwalk.h"
#include "frontoffice/audit/repairtasks.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/helpers/operador.h"

namespace {

// The field cleaned; false when it already was.
template <class Field> bool Clean(Field& field)
{
    // The result tells the caller whether to write the record: a field that is already clean is
    // not set, and a changed one gives SetRaw's own answer.
    const std::string before = field.Raw();
    const std::string after = LimpiarCif(before);
    return after != before && field.SetRaw(after);
}

// Agencies, each with its AGTABLA entry in the same group.
int CleanAgencies(TRecoverProgress& progress)
{
    OwnCursor ag("AGNUMERO");
    OwnTable at("AGTABLA");
    for (bool ok = ag->First(); ok; ok = ag->Next()) {
        progress.Step();
        AG_RECORD& r = ag->Rec<AG_RECORD>();
        // Cleans the identifier in the cursor's own buffer, which the Update below then writes. It
        // has to come before the next line, which compares the table entry with the cleaned value.
        const bool agency = Clean(r.Cif);
        // The entry is checked even when the agency needed no cleaning, so a copy that had drifted
        // is also put right. An agency without an entry is handled alone.
        const bool entry = at->Find(r.Numero) && at->Rec<AT_RECORD>().Cif.Raw() != r.Cif.Raw();
        if (!agency && !entry) continue;
        const int rc = WriteUnit([&] {
            if (agency && !ag->Update()) return ag->Result;
            if (!entry) return 0;
            (void)at->Rec<AT_RECORD>().Cif.SetRaw(r.Cif.Raw());
            return at->Update();
        });
        if (rc != 0) return rc;
    }
    return IsNoRecord(ag->Result) ? 0 : ag->Result;
}

int NormalizarCifs(TRecoverProgress& progress)
{
    // The agencies go first, with their entries; the last pass then cleans the AGTABLA entries
    // that no agency has brought in line. That pass reports no progress.
    if (const int rc = CleanAgencies(progress); rc != 0) return rc;
    if (const int rc = EachRecord<CL_RECORD>("CLNUMERO", &progress, [](CL_RECORD& r) { return Clean(r.Documento); }); rc != 0)
        return rc;
    if (const int rc = EachRecord<EM_RECORD>("EMNUMERO", &progress, [](EM_RECORD& r) { return Clean(r.Cif); }); rc != 0)
        return rc;
    if (const int rc = EachRecord<EG_RECORD>("EGRE", &progress, [](EG_RECORD& r) { return Clean(r.Documento); }); rc != 0)
        return rc;
    return EachEntry<AT_RECORD>("AGTABLA", [](AT_RECORD& r) { return Clean(r.Cif); });
}

// Each agency's collections given its identifier, in one group per agency.
int CifsDeTalones(TRecoverProgress& progress)
{
    OwnCursor ag("AGNUMERO");
    OwnCursor ta("TAAGFE");
    for (bool ok = ag->First(); ok; ok = ag->Next()) {
        progress.Step();
        const AG_RECORD& agency = ag->Rec<AG_RECORD>();
        // An agency with an empty identifier is treated like the others: its collections are
        // emptied too.
        const std::string cif = agency.Cif.Raw();
        ta->Clear();
        ta->Rec<TA_RECORD>().Agencia = agency.Numero;
        bool found = ta->Search();
        bool differs = false;
        // This first pass only reads, and stops at the first collection that differs, so an agency
        // whose collections all match opens no group.
        for (; found && ta->Rec<TA_RECORD>().Agencia == agency.Numero && !differs; found = ta->Next())
            differs = ta->Rec<TA_RECORD>().Cif.Raw() != cif;
        if (!found && !IsNoRecord(ta->Result)) return ta->Result;
        if (!differs) continue;
        const int rc = WriteUnit([&] {
            // The first pass has moved the cursor, so the search is made again from the agency's
            // first collection.
            ta->Clear();
            ta->Rec<TA_RECORD>().Agencia = agency.Numero;
            for (bool on = ta->Search(); on && ta->Rec<TA_RECORD>().Agencia == agency.Numero; on = ta->Next()) {
                if (ta->Rec<TA_RECORD>().Cif.Raw() == cif) continue;
                (void)ta->Rec<TA_RECORD>().Cif.SetRaw(cif);
                if (!ta->Update()) return ta->Result;
            }
            // The loop also ends on another agency's collection, a read that succeeded, so a
            // result of 0 is as good as the end of the index.
            return IsNoRecord(ta->Result) || ta->Result == 0 ? 0 : ta->Result;
        });
        if (rc != 0) return rc;
    }
    return IsNoRecord(ag->Result) ? 0 : ag->Result;
}

// The identifier an invoice's holder has; false when the holder's header, client or company is
// not found (the invoice keeps its own).
bool CifDelTitular(const FA_RECORD& fa, TSyncTable& at, TDbIndex& eg, TDbIndex& cl, TDbIndex& em, std::string& cif)
{
    const bool tabla = at.Find(fa.Agencia);
    // An agency payer takes the identifier from AGTABLA only while the entry's PrecioModo is 0.
    // With no entry the identifier is empty, and with another PrecioModo the code falls through to
    // the empty result below.
    if (fa.TipoPagador == 'A' && (!tabla || at.Rec<AT_RECORD>().PrecioModo == 0)) {
        cif = tabla ? at.Rec<AT_RECORD>().Cif.Raw() : std::string();
        return true;
    }
    cif.clear();
    // True with an empty `cif` means the invoice's identifier is to be blanked, unlike false,
    // which leaves it as it is.
    if (fa.TipoPagador != 'C' && fa.TipoPagador != 'E') return true;
    eg.Clear();
    eg.Rec<EG_RECORD>().Localizador = fa.Localizador;
    if (!eg.Find()) return false;
    const EG_RECORD& h = eg.Rec<EG_RECORD>();
    // A booking without a client number carries the identifier in its own header, so no client is
    // looked up.
    if (fa.TipoPagador == 'C' && h.Cliente == 0) {
        cif = h.Documento.Raw();
        return true;
    }
    if (fa.TipoPagador == 'C') {
        cl.Clear();
        cl.Rec<CL_RECORD>().Numero = h.Cliente;
        if (!cl.Find()) return false;
        cif = cl.Rec<CL_RECORD>().Documento.Raw();
        return true;
    }
    // Only 'E' gets this far; the company is the one in the booking's header.
    em.Clear();
    em.Rec<EM_RECORD>().Numero = h.Empresa;
    if (!em.Find()) return false;
    cif = em.Rec<EM_RECORD>().Cif.Raw();
    return true;
}

}  // namespace

std::string LimpiarCif(const std::string& cif)
{
    std::string out;
    for (char c : cif) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) out += c;
    }
    return out;
}

int AdjudicarCifs(TRecoverProgress& progress)
{
    int32_t total = 0;
    for (const char* file : {"FACTURAS", "AGENCIA", "CLIENTE", "EMPRESA", "ENGRUPO", "TALONES"})
        total += DbCatalog().File(file).UsedRecs();
    progress.SetTotal(total);
    // Cleaning comes before both copying steps, because they take the identifiers as stored and
    // compare them character by character.
    if (const int rc = NormalizarCifs(progress); rc != 0) return rc;
    if (const int rc = CifsDeTalones(progress); rc != 0) return rc;
    OwnTable at("AGTABLA");
    OwnCursor eg("EGRE"), cl("CLNUMERO"), em("EMNUMERO");
    const int32_t operador = GetOperador();
    int leido = 0;  // a holder that could not be read: the task ends failed, to be run again
    const int rc = EachRecord<FA_RECORD>(
        "FANUMERO", &progress,
        [&](FA_RECORD& fa) {
            std::string cif;
            if (!CifDelTitular(fa, *at, *eg, *cl, *em, cif)) {
                // False can mean a missing record or a failed read. Only a failed read is kept,
                // and only the first one; the invoice stays unchanged and the walk goes on to the
                // next.
                for (TDbIndex* ix : {&*eg, &*cl, &*em})
                    if (leido == 0 && ix->Result != 0 && !IsNoRecord(ix->Result)) leido = ix->Result;
                return false;
            }
            // An invoice that already has the right identifier is reported as unchanged.
            if (cif == fa.Cif.Raw()) return false;
            return fa.Cif.SetRaw(cif);
        },
        [operador](const FA_RECORD& before) { return AppendInvoiceHistory(before, operador); });
    // A failure of the walk itself comes before a holder that could not be read.
    return rc != 0 ? rc : leido;
}
