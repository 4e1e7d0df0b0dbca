// The housekeeping recovery tasks.
#include "frontoffice/audit/housekeeping.h"

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/tablesetup.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

// Rebuilds the local table copies, clears the busy flag of CONTROL record 1 and moves extra-charge
// and agency records to the state an option or code asks for. CEXTRA and AGTABLA go through one
// helper that updates a replicated table inside a single write group, while AGENCIA is walked by
// cursor with one group per changed record. The agency task does AGTABLA first and goes on to
// AGENCIA only when that succeeded. Both readers of CONTROL treat a missing record as a normal
// case, not as a failure.
void Debug(const std::string& text) { DbReport(DbReportKind::DebugLog, text); }

// Every entry of a replicated table changed by `change` (false: left as it is) and sent as an
// update, in one group between the mass-change announcements.
int MassChange(const char* table, const std::function<bool(uint8_t* record)>& change)
{
    return WriteUnit([&] {
        OwnTable t(table);
        if (const int rc = t->MassInsert(); rc != 0) return rc;
        // The keys are collected before the first change, so the updates do not run in the middle
        // of the First/Next walk.
        std::vector<int32_t> keys;
        for (bool ok = t->First(); ok; ok = t->Next()) keys.push_back(t->CurrentKey());
        for (int32_t key : keys) {
            if (!t->Find(key) || !change(t->Buffer())) continue;
            if (const int rc = t->Update(); rc != 0) return rc;
        }
        return t->EndMassInsert();
    });
}

}  // namespace

int RebuildLocalTables()
{
    const std::string local = GetIniEntry(inikey::localdata);
    std::error_code ec;
    const std::filesystem::path folder = DataFolder() / local;
    // The empty key has to be tested by itself: joined to an empty name, the path is the data
    // folder, which does exist, and its own .TBF files would be deleted.
    if (local.empty() || !std::filesystem::is_directory(folder, ec)) {
        Debug("Eliminar directorio LOCAL: no hay carpeta \"" + local + "\"");
    } else {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            std::error_code e;
            if (entry.path().extension() == ".TBF" && entry.is_regular_file(e)) std::filesystem::remove(entry.path(), e);
        }
    }
    if (const int rc = SynchronizeAll(); rc != 0) return rc;
    if (const int rc = RebuildExtens(); rc != 0) return rc;
    return RebuildAgNombre();
}

TBusyFlag ClearBusyFlag()
{
    OwnCursor cn("CNNUMERO");
    cn->Clear();
    cn->Rec<CN_RECORD>().Numero = 1;
    // With no record 1 there is no flag to clear, so only a read that failed for another reason
    // counts as Failed.
    if (!cn->Find()) return IsNoRecord(cn->Result) ? TBusyFlag::Free : TBusyFlag::Failed;
    // The lock is tested before the flag, because a set flag is a leftover only when no running
    // date change holds the record.
    if (DbCatalog().File("CONTROL").IsRecLocked(cn->RecNo)) {
        Debug("Actualizar fecha: hay un cambio de fecha en curso");
        return TBusyFlag::ChangeRunning;
    }
    if (cn->Rec<CN_RECORD>().Ocupado == 0) return TBusyFlag::Free;
    cn->Rec<CN_RECORD>().Ocupado = 0;
    const int rc = WriteUnit([&] { return cn->Update() ? 0 : cn->Result; });
    return rc == 0 ? TBusyFlag::Free : TBusyFlag::Failed;
}

int LeerFechaControl(uint16_t& fecha)
{
    fecha = 0;
    OwnCursor cn("CNNUMERO");
    cn->Clear();
    cn->Rec<CN_RECORD>().Numero = 1;
    if (cn->Find()) fecha = cn->Rec<CN_RECORD>().Fecha;
    else if (!IsNoRecord(cn->Result)) return cn->Result;
    return 0;
}

int ActivarUsali()
{
    return MassChange("CEXTRA", [](uint8_t* record) {
        auto& ce = *reinterpret_cast<CE_RECORD*>(record);
        // Returning true for each entry also lifts the void mark from accounts that do have a
        // code.
        ce.Anulada = ce.Usali.Len == 0 ? 1 : 0;
        return true;
    });
}

int FijarEstadoInicialAgencias(TRecoverProgress& progress)
{
    const bool contado = OptEstadoInicialAgenciaContado();
    // Only accounts in state `from` are touched; with the option on, 0 becomes 4 and a state such
    // as 2 stays.
    const int16_t from = contado ? 0 : 4, to = contado ? 4 : 0;
    if (const int rc = MassChange("AGTABLA",
                                  [&](uint8_t* record) {
                                      auto& at = *reinterpret_cast<AT_RECORD*>(record);
                                      if (at.EstadoCuenta != from) return false;
                                      at.EstadoCuenta = to;
                                      return true;
                                  });
        rc != 0)
        return rc;
    OwnCursor ag("AGNUMERO");
    progress.SetTotal(DbCatalog().File("AGENCIA").UsedRecs());
    for (bool ok = ag->First(); ok; ok = ag->Next()) {
        progress.Step();
        AG_RECORD& r = ag->Rec<AG_RECORD>();
        if (IsAgenciaPropia(r.Numero) || r.EstadoCuenta != from) continue;
        r.EstadoCuenta = to;
        // A failure here leaves the agencies already written in their new state; a second run
        // passes over them, as they no longer match `from`.
        if (const int rc = WriteUnit([&] { return ag->Update() ? 0 : ag->Result; }); rc != 0) return rc;
    }
    return IsNoRecord(ag->Result) ? 0 : ag->Result;
}
