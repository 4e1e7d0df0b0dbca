/*
 * Loads one owner's letting flags into a list and later stores the edited ones as a unit.
 * LeerAlquilables fills each entry with two equal copies of the flag; the caller edits Alquilable,
 * while Guardado remains the value last known to be stored. GrabarAlquilables compares the two,
 * has EscribirCambios write the differences inside a write group, and levels the copies only after
 * the commit.
 */
#include "frontoffice/apartments/alquilables.h"

#include <string>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/multipr.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// Inside the open group: every changed flag written over its link as found again.
int EscribirCambios(int32_t propietario, const std::vector<TEnlaceAlquiler>& enlaces)
{
    OwnCursor ix("MPCLHD");
    for (const TEnlaceAlquiler& e : enlaces) {
        if (e.Alquilable == e.Guardado) continue;
        ix->Clear();
        MP_RECORD& clave = ix->Rec<MP_RECORD>();
        clave.Propietario = propietario;
        clave.Apartamento = e.Apartamento;
        clave.Periodo = e.Periodo;
        if (!ix->Find()) {
            if (!IsNoRecord(ix->Result)) return ix->Result;
            DbReport(DbReportKind::Message, "El apartamento " + std::to_string(e.Apartamento) + " del periodo " +
                                                std::to_string(e.Periodo) + " ya no es del propietario; no se ha grabado nada");
            return recordstore::kChanged;
        }
        MP_RECORD& mp = ix->Rec<MP_RECORD>();
        // The test is against the flag as shown, not as edited: with 0 shown and 1 edited, a
        // record that meanwhile holds 1 is still refused.
        if (mp.Alquilable != e.Guardado) {  // changed at another workstation since it was shown
            const MP_RECORD guardado = mp;
            ReportWriteFailure(recordstore::kChanged, DbWrite::Update, "MULTIPR", reinterpret_cast<const uint8_t*>(&guardado));
            return recordstore::kChanged;
        }
        mp.Alquilable = e.Alquilable;
        if (!ix->Update()) return ix->Result;  // reported by the cursor
    }
    return 0;
}

}  // namespace

int LeerAlquilables(int32_t propietario, std::vector<TEnlaceAlquiler>& enlaces)
{
    enlaces.clear();
    OwnCursor ix("MPCLHD");
    ix->Clear();
    // Only the owner is set in the cleared key, so the search may land on another owner's link;
    // the loop condition checks for that.
    ix->Rec<MP_RECORD>().Propietario = propietario;
    bool ok = ix->Search();
    for (; ok && ix->Rec<MP_RECORD>().Propietario == propietario; ok = ix->Next()) {
        const MP_RECORD& mp = ix->Rec<MP_RECORD>();
        enlaces.push_back({mp.Apartamento, mp.Periodo, mp.Alquilable, mp.Alquilable});
    }
    // A true ok means the walk stopped at another owner's link; at the end of the index it is
    // false with a no-record result. Both are complete reads, even with no links.
    if (ok || IsNoRecord(ix->Result)) return 0;
    enlaces.clear();  // a part of the list is no list
    return ix->Result;
}

int GrabarAlquilables(int32_t propietario, std::vector<TEnlaceAlquiler>& enlaces)
{
    bool cambios = false;
    for (const TEnlaceAlquiler& e : enlaces) cambios = cambios || e.Alquilable != e.Guardado;
    if (!cambios) return 0;
    int rc = 0;
    {
        TWorkerReports mensajes;  // ends last: nothing is shown while the group is open
        bool informado = false;
        {
            recordstore::WriteGroup group(DbEngine());
            rc = group.Status();
            if (rc == 0) {
                rc = EscribirCambios(propietario, enlaces);
                // Set only for failures inside EscribirCambios, leaving the general message below
                // to a group that did not open or commit.
                informado = rc != 0;
            }
            if (rc == 0) rc = group.Commit();
        }
        if (rc != 0 && !informado)
            DbReport(DbReportKind::Message,
                     WithEngineText(DbEngine(), "Error " + std::to_string(rc) +
                                                    " grabando los apartamentos del propietario; no se ha grabado nada"));
    }
    if (rc != 0) return rc;  // nothing stored; the edited flags stay
    for (TEnlaceAlquiler& e : enlaces) e.Guardado = e.Alquilable;
    return 0;
}
