// The ledger-account tasks.
#include "frontoffice/audit/accountrepair.h"

#include "frontoffice/audit/recordwalk.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

constexpr size_t kFirstFixed = 4;  // the characters an adjustment never touches

// Returns true only if the account really changed and the field took it, which lets a walk leave
// untouched records unwritten.
template <class Field> bool Adjust(Field& field, int digits)
{
    const std::string before = field.Raw();
    const std::string after = AjustarDigitos(before, digits);
    if (after == before) return false;
    return field.SetRaw(after);  // never longer than ten characters
}

// Reads the account settings from the first CONTAUX record or from the one with key 1, as the
// caller asks. If there is none, `cx` is emptied and the digit count falls below both callers'
// minimum, so they end without work.
int Digitos(bool first, CX_RECORD& cx)
{
    OwnTable t("CONTAUX");
    const bool found = first ? t->First() : t->Find(1);
    cx = found ? t->Rec<CX_RECORD>() : CX_RECORD{};
    return cx.DigitosCuenta;
}

}  // namespace

// Brings an account to `digits` characters by working right after the first four, so the end of
// the account keeps its place: "43001234" to 10 gives "4300001234", and back to 8 gives "43001234"
// again. An account already of that length comes back unchanged, so a second run alters nothing.
std::string AjustarDigitos(std::string cuenta, int digits)
{
    // Also keeps zero and negative digit counts away from the casts below, where a negative one
    // would turn into a huge length.
    if (cuenta.size() <= kFirstFixed || digits <= static_cast<int>(kFirstFixed)) return cuenta;
    while (cuenta.size() > static_cast<size_t>(digits)) cuenta.erase(kFirstFixed, 1);
    while (cuenta.size() < static_cast<size_t>(digits)) cuenta.insert(kFirstFixed, 1, '0');
    return cuenta;
}

// Joins the prefix and the first five characters of the number, with zeros between them up to
// `digits`: prefix "4300", number 27 and 8 digits give "43000027". A result that is already longer
// is not cut here; the callers limit it to ten.
std::string CuentaConPrefijo(const std::string& prefijo, int32_t numero, int digits)
{
    std::string cuenta = prefijo + std::to_string(numero).substr(0, 5);
    while (cuenta.size() < static_cast<size_t>(digits)) cuenta.insert(prefijo.size(), 1, '0');
    return cuenta;
}

// Walks the files one after another and stops at the first that reports an error, returning its
// code; the files after it are then not visited.
int AjustarDigitosCuentas(TRecoverProgress& progress)
{
    CX_RECORD cx;
    const int n = Digitos(true, cx);
    // Outside 5 to 10 digits there is nothing to do, and that counts as success. The lower limit
    // leaves at least one place after the four fixed characters.
    if (n < 5 || n > 10) return 0;
    // The total covers the three files walked with `progress`; the table walks further down do not
    // report to it.
    progress.SetTotal(DbCatalog().File("AGENCIA").UsedRecs() + DbCatalog().File("EMPRESA").UsedRecs() +
                      DbCatalog().File("PROVE").UsedRecs());
    if (const int rc = EachRecord<AG_RECORD>("AGNUMERO", &progress,
                                             [n](AG_RECORD& ag) {
                                                 bool changed = Adjust(ag.Cuenta, n);
                                                 // `|=` and not `||`, which would skip the remaining
                                                 // accounts once one had changed.
                                                 changed |= Adjust(ag.CuentaPrepago, n);
                                                 changed |= Adjust(ag.CuentaComision, n);
                                                 return changed;
                                             });
        rc != 0)
        return rc;
    if (const int rc = EachRecord<EM_RECORD>("EMNUMERO", &progress, [n](EM_RECORD& em) { return Adjust(em.Cuenta, n); }); rc != 0)
        return rc;
    if (const int rc = EachRecord<PV_RECORD>("PVNUMERO", &progress, [n](PV_RECORD& pv) { return Adjust(pv.Cuenta, n); }); rc != 0)
        return rc;
    if (const int rc = EachEntry<CO_RECORD>("CONTA",
                                            [n](CO_RECORD& co) {
                                                for (CoPlaza& p : co.Plazas) Adjust(p.CuentaPropia, n);
                                                return true;
                                            });
        rc != 0)
        return rc;
    if (const int rc = EachEntry<AT_RECORD>("AGTABLA",
                                            [n](AT_RECORD& at) {
                                                // An entry without an account is left out; the
                                                // others return true whether or not the account
                                                // changed.
                                                if (at.Cuenta.Raw().empty()) return false;
                                                Adjust(at.Cuenta, n);
                                                return true;
                                            });
        rc != 0)
        return rc;
    // Generic, so that one lambda serves the four record types below, whose account field has the
    // same name.
    const auto all = [n](auto& rec) {
        Adjust(rec.Cuenta, n);
        return true;
    };
    if (const int rc = EachEntry<CC_RECORD>("CCONT", all); rc != 0) return rc;
    if (const int rc = EachEntry<TC_RECORD>("TARJETA", all); rc != 0) return rc;
    if (const int rc = EachEntry<BaRecord>("BANCOS", all); rc != 0) return rc;
    return EachEntry<GU_RECORD>("GCUENTAS", all);
}

// Gives agencies and companies an account made of their prefix and number. An empty prefix leaves
// that whole group alone, both in the work and in the progress total.
int AdjudicarCuentas(TRecoverProgress& progress)
{
    CX_RECORD cx;
    const int n = Digitos(false, cx);
    if (n < 6) return 0;
    const std::string agencias = cx.PrefijoAgencias.Raw(), empresas = cx.PrefijoEmpresas.Raw();
    progress.SetTotal((agencias.empty() ? 0 : DbCatalog().File("AGENCIA").UsedRecs()) +
                      (empresas.empty() ? 0 : DbCatalog().File("EMPRESA").UsedRecs()));
    if (!agencias.empty()) {
        OwnCursor ag("AGNUMERO");
        OwnTable at("AGTABLA");
        for (bool ok = ag->First(); ok; ok = ag->Next()) {
            // Counted before the tests that skip a record, so the progress still reaches its
            // total.
            progress.Step();
            AG_RECORD& r = ag->Rec<AG_RECORD>();
            if (IsAgenciaPropia(r.Numero)) continue;
            const std::string cuenta = CuentaConPrefijo(agencias, r.Numero, n).substr(0, 10);
            // An agency that already has its account is skipped entirely, its AGTABLA entry
            // included.
            if (r.Cuenta.Raw() == cuenta) continue;
            (void)r.Cuenta.SetRaw(cuenta);
            // The agency and its AGTABLA entry are written in one unit because both carry the
            // account. An agency without an entry is no error. The cursor's Update returns true on
            // success, whereas the table's returns a code with 0 for success, hence the two ways
            // of returning.
            const int rc = WriteUnit([&] {
                if (!ag->Update()) return ag->Result;
                if (!at->Find(r.Numero)) return 0;
                (void)at->Rec<AT_RECORD>().Cuenta.SetRaw(cuenta);
                return at->Update();
            });
            if (rc != 0) return rc;
        }
        // The loop ends both at the last record and on a read error; the cursor's result tells
        // them apart.
        if (!IsNoRecord(ag->Result)) return ag->Result;
    }
    if (empresas.empty()) return 0;
    // Companies have one file to write, so the common walk is enough; returning false marks a
    // record that already has its account.
    return EachRecord<EM_RECORD>("EMNUMERO", &progress, [&](EM_RECORD& em) {
        const std::string cuenta = CuentaConPrefijo(empresas, em.Numero, n).substr(0, 10);
        if (em.Cuenta.Raw() == cuenta) return false;
        (void)em.Cuenta.SetRaw(cuenta);
        return true;
    });
}
