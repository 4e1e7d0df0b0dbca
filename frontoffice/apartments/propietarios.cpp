/*
 * Reads and writes the links that give an apartment its owner in each period, and keeps the owner
 * flag of the client records in step with them. GrabarEnlace locks the old and the new owner,
 * opens a write group, has WriteLink change the link and the flags, and commits. The old image it
 * needs is the one LeerEnlace or LeerPeriodos returned: it finds the stored link and shows whether
 * that link has changed since. A period without a link is an image with its key filled in and
 * stamp and owner 0.
 */
#include "frontoffice/apartments/propietarios.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "libraries/recordstore/writegroup.h"

namespace {

const char* const kEnlaceModificado = "El propietario del periodo ha sido modificado en otro puesto; no se ha grabado";

MP_RECORD EmptyImage(int32_t apartamento, int32_t periodo)
{
    MP_RECORD rec{};
    rec.Apartamento = apartamento;
    rec.Periodo = periodo;
    return rec;
}

// The stamp and these four fields decide; Estado is not compared.
bool SameLink(const MP_RECORD& a, const MP_RECORD& b)
{
    return a.Sello == b.Sello && a.Propietario == b.Propietario && a.Apartamento == b.Apartamento && a.Periodo == b.Periodo &&
           a.Alquilable == b.Alquilable;
}

// The record locks of the clients an operation changes, taken in ascending number and given
// back when it ends.
class ClientLocks {
public:
    ~ClientLocks()
    {
        for (auto it = recnos_.rbegin(); it != recnos_.rend(); ++it) (void)DbCatalog().File("CLIENTE").UnlockRecord(*it);
    }
    // 0, or the failing result; a client that does not exist is not locked (his flag stays).
    int Lock(std::vector<int32_t> numeros)
    {
        // One fixed order keeps two operations on the same two clients from each holding the lock
        // the other waits for. Owners 40 and 12 are locked as 12, 40; an unchanged owner is locked
        // once.
        std::sort(numeros.begin(), numeros.end());
        numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
        for (int32_t numero : numeros) {
            if (numero == 0) continue;
            OwnCursor cl("CLNUMERO");
            cl->Clear();
            cl->Rec<CL_RECORD>().Numero = numero;
            if (cl->FindLockRec()) {
                recnos_.push_back(cl->RecNo);
                continue;
            }
            if (IsNoRecord(cl->Result)) continue;
            // Reported here only if the cursor has not already told of the lock. Locks taken
            // before the failure are given back by the destructor.
            if (!cl->LockReported())
                ReportWriteFailure(cl->Result, DbWrite::Update, "CLIENTE", nullptr, DbEngine().LastMessage());
            return cl->Result;
        }
        return 0;
    }

private:
    std::vector<int32_t> recnos_;
};

// A read inside the save that failed, told to the operator; its code.
int LecturaFallida(int rc, const std::string& que)
{
    DbReport(DbReportKind::Message, "Error " + std::to_string(rc) + " leyendo " + que + "; no se ha grabado nada");
    return rc;
}

// Sets the client's owner flag; a client that does not exist, or has the flag already, is left.
int SetFlag(int32_t numero, uint8_t flag)
{
    OwnCursor cl("CLNUMERO");
    cl->Clear();
    cl->Rec<CL_RECORD>().Numero = numero;
    if (!cl->Find()) return IsNoRecord(cl->Result) ? 0 : LecturaFallida(cl->Result, "el cliente " + std::to_string(numero));
    // Saves a write when the flag already has the wanted value.
    if (cl->Rec<CL_RECORD>().Propietario == flag) return 0;
    cl->Rec<CL_RECORD>().Propietario = flag;
    return cl->Update() ? 0 : cl->Result;
}

// The link write inside the open group; rec as stored on success.
int WriteLink(MP_RECORD& rec, const MP_RECORD& old)
{
    OwnCursor hd("MPHDPE");
    hd->Clear();
    hd->Rec<MP_RECORD>().Apartamento = old.Apartamento;
    hd->Rec<MP_RECORD>().Periodo = old.Periodo;
    const bool found = hd->Find();
    if (!found && !IsNoRecord(hd->Result)) return LecturaFallida(hd->Result, "el propietario del periodo");
    // A stored link must equal the image the caller read; with none stored, that image must have
    // stamp 0. If the caller saw an empty period and another workstation has since added a link,
    // the link is found, differs, and the save is refused.
    if (found ? !SameLink(hd->Rec<MP_RECORD>(), old) : old.Sello != 0) {
        DbReport(DbReportKind::Message, kEnlaceModificado);
        return recordstore::kChanged;
    }
    if (!found) {
        // No link stored and no owner wanted: nothing to do.
        if (rec.Propietario == 0) return 0;
        hd->Rec<MP_RECORD>() = rec;
        hd->Rec<MP_RECORD>().Estado = ' ';
        if (!hd->Add()) return hd->Result;
        rec = hd->Rec<MP_RECORD>();
    } else if (rec.Propietario != 0) {
        // The stamp just read, equal to old's after the check above, is kept for the update,
        // whatever rec carries.
        const double sello = hd->Rec<MP_RECORD>().Sello;
        hd->Rec<MP_RECORD>() = rec;
        hd->Rec<MP_RECORD>().Estado = ' ';
        hd->Rec<MP_RECORD>().Sello = sello;
        if (!hd->Update()) return hd->Result;
        rec = hd->Rec<MP_RECORD>();
    } else {
        // Owner 0 in rec asks for the link to be removed.
        if (!hd->Delete()) return hd->Result;
        rec = EmptyImage(old.Apartamento, old.Periodo);
    }
    // A change of Alquilable alone leaves both flags as they are.
    if (old.Propietario == rec.Propietario) return 0;
    if (old.Propietario != 0) {
        bool tiene = false;
        // Asked after the link is written, so the replaced link no longer counts. If owner 12 had
        // only this link and 40 takes it over, 12's flag goes to 0 and 40's to 1.
        if (int rc = TieneEnlaces(old.Propietario, tiene); rc != 0)
            return LecturaFallida(rc, "los apartamentos del propietario " + std::to_string(old.Propietario));
        if (!tiene)
            if (int rc = SetFlag(old.Propietario, 0); rc != 0) return rc;
    }
    if (rec.Propietario != 0)
        if (int rc = SetFlag(rec.Propietario, 1); rc != 0) return rc;
    return 0;
}

}  // namespace

MP_RECORD LeerEnlace(int32_t apartamento, int32_t periodo)
{
    OwnCursor hd("MPHDPE");
    hd->Clear();
    hd->Rec<MP_RECORD>().Apartamento = apartamento;
    hd->Rec<MP_RECORD>().Periodo = periodo;
    // A failed read gives the same empty image as a missing link; LeerPeriodos returns the code
    // instead.
    return hd->Find() ? hd->Rec<MP_RECORD>() : EmptyImage(apartamento, periodo);
}

int LeerPeriodos(int32_t apartamento, TPeriodosApartamento& periodos)
{
    // Periods without a link keep this image, whose key lets it serve as old in a later save.
    // Period 1 is in slot 0.
    for (int p = 1; p <= kPeriodosAno; ++p) periodos[static_cast<size_t>(p - 1)] = EmptyImage(apartamento, p);
    OwnCursor hd("MPHDPE");
    hd->Clear();
    hd->Rec<MP_RECORD>().Apartamento = apartamento;
    bool ok = hd->Search();
    for (; ok && hd->Rec<MP_RECORD>().Apartamento == apartamento; ok = hd->Next()) {
        const int32_t periodo = hd->Rec<MP_RECORD>().Periodo;
        // A stored period outside the range has no slot and is passed over.
        if (periodo >= 1 && periodo <= kPeriodosAno) periodos[static_cast<size_t>(periodo - 1)] = hd->Rec<MP_RECORD>();
    }
    return ok || IsNoRecord(hd->Result) ? 0 : int{hd->Result};
}

int TieneEnlaces(int32_t propietario, bool& tiene)
{
    OwnCursor cl("MPCLHD");
    cl->Clear();
    cl->Rec<MP_RECORD>().Propietario = propietario;
    // Search may land on the next owner's link, so the number is compared.
    tiene = cl->Search() && cl->Rec<MP_RECORD>().Propietario == propietario;
    return tiene || IsNoRecord(cl->Result) ? 0 : int{cl->Result};
}

int GrabarEnlace(MP_RECORD& rec, const MP_RECORD& old)
{
    int rc = 0;
    {
        // Declared outside the group's block, so the locks outlast the commit or the rollback.
        ClientLocks locks;  // given back after the group has ended
        rc = locks.Lock({old.Propietario, rec.Propietario});
        if (rc == 0) {
            recordstore::WriteGroup group(DbEngine());
            // The work is done on a copy: rec changes only after the commit has succeeded.
            MP_RECORD written = rec;
            rc = group.Status();
            bool reported = false;
            if (rc == 0) {
                rc = WriteLink(written, old);
                reported = rc != 0;  // by its cursor, or as changed elsewhere
            }
            if (rc == 0) rc = group.Commit();
            if (rc != 0 && !reported)
                DbReport(DbReportKind::Message,
                         WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " grabando el propietario del periodo"));
            if (rc == 0) rec = written;
        }
    }
    return rc;
}
