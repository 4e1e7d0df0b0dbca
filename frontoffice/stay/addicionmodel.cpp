/*
 * Keeps three places in step when a booking's guest changes: the link record, the booking header
 * that names the main guest, and the names held by the rack and the planning. The main guest is
 * found by comparing stored fields with the header, so the marks are recomputed after the header
 * changes. A caller writes the link first, then applies the main guest, and calls
 * ActualizarNombres last, since that one reads the header's name as it then stands.
 */
#include "frontoffice/stay/addicionmodel.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/settings/codepage.h"

namespace {

// A name as a record field of n characters stores it (code page 850, cut).
std::string Stored(std::string_view utf8, std::size_t n) { return Utf8ToCp850(utf8).substr(0, n); }

// Walks the whole rack until a room carries the booking, so a booking that is not in the house
// costs a full pass.
bool HayEnCasa(int32_t localizador)
{
    OwnTable rack("HABRACK");
    for (bool ok = rack->First(); ok; ok = rack->Next())
        if (rack->Rec<HR_RECORD>().HR_LOCALIZADOR == localizador) return true;
    return false;
}

}  // namespace

// The comparison uses the bytes as the header stores them: the name cut to 35 and the document to
// 15, so a client document of 18 characters matches on its first 15. The client number is not
// compared, so two guests equal in these three fields are both marked.
bool EsPrincipal(const EG_RECORD& h, const CL_RECORD& c)
{
    return h.Nombre.Raw() == Stored(GetNombreCliente(c), 35) && h.Nacionalidad == static_cast<int32_t>(c.Nacionalidad) &&
           h.Documento.Raw() == c.Documento.Raw().substr(0, 15);
}

void MarcarPrincipales(const TRedodid& redodid, TDaList& lista)
{
    const EG_RECORD h = redodid.GetEgRecord();
    for (int32_t i = 0; i < lista.Count(); ++i) {
        auto* e = const_cast<DaEntry*>(lista.Entry(i));
        e->Marca = EsPrincipal(h, e->Cliente) ? 1 : 0;
    }
}

// An entry without a mark, or one already matching the header, returns true with nothing written.
// The header is changed in the booking before Save, so a false result leaves the new header in
// memory.
bool HacerPrincipal(TRedodid& redodid, DaEntry& entry, TDaList& lista)
{
    EG_RECORD h = redodid.GetEgRecord();
    if (entry.Marca == 0 || EsPrincipal(h, entry.Cliente)) return true;
    h.Nombre.SetTextCut(GetNombreCliente(entry.Cliente));
    h.Cliente = entry.Cliente.Numero;
    h.Nacionalidad = entry.Cliente.Nacionalidad;
    (void)h.Documento.SetRaw(entry.Cliente.Documento.Raw().substr(0, 15));
    redodid.SetEgRecord(h);
    const uint16_t hoy = BusinessDate();
    if (h.Llegada <= hoy && hoy <= h.Salida) {
        redodid.WaitEdThread();
        // The departure day is left out: with arrival 100, departure 103 and business date 101,
        // days 101 and 102 take the room. On the departure day itself the loop runs zero times.
        for (uint32_t d = hoy; d < h.Salida; ++d) {
            ED_RECORD day = redodid.GetEdRecord(static_cast<uint16_t>(d));
            if (day.Fecha == 0) continue;
            day.Habitacion = static_cast<int16_t>(entry.Enlace.Habitacion);
            (void)redodid.PutEdRecord(static_cast<uint16_t>(d), day);
        }
    }
    const bool ok = redodid.Save();
    MarcarPrincipales(redodid, lista);
    // The entry may be a copy that lies outside the list, so its own mark is recomputed as well.
    entry.Marca = EsPrincipal(redodid.GetEgRecord(), entry.Cliente) ? 1 : 0;
    return ok;
}

// The result is 0 only after a write: a failed Add or Update whose cursor holds no code comes back
// as kHuespedNoGrabado.
int GrabarHuesped(int32_t localizador, DaEntry& entry, const DaEntry& antes)
{
    if (entry.Enlace.Localizador == 0) entry.Enlace.Localizador = localizador;
    entry.Enlace.Estado = ' ';
    OwnCursor el("ELREFE");
    if (entry.EnlaceRecNo == 0) {
        el->Clear();
        el->Rec<EL_RECORD>() = entry.Enlace;
        if (!el->Add()) return el->Result != 0 ? el->Result : kHuespedNoGrabado;
    } else {
        el->Clear();
        el->Rec<EL_RECORD>() = antes.Enlace;
        el->RecNo = antes.EnlaceRecNo;
        // The record number must match too, otherwise the search stopped on another link and the
        // update would overwrite it.
        if (!el->SearchRecRef() || el->RecNo != antes.EnlaceRecNo) return recordstore::kNotFound;
        EL_RECORD rec = entry.Enlace;
        rec.Sello = antes.Enlace.Sello;  // over the record as it was read
        el->Rec<EL_RECORD>() = rec;
        if (!el->Update()) return el->Result != 0 ? el->Result : kHuespedNoGrabado;
    }
    // The entry takes back the record and its number, so a later edit starts from what is stored
    // and is treated as an update, not as a second add.
    entry.Enlace = el->Rec<EL_RECORD>();
    entry.EnlaceRecNo = el->RecNo;
    return 0;
}

int BorrarHuesped(const DaEntry& entry)
{
    if (entry.EnlaceRecNo == 0) return 0;
    OwnCursor el("ELREFE");
    el->Clear();
    el->Rec<EL_RECORD>() = entry.Enlace;
    el->RecNo = entry.EnlaceRecNo;
    if (!el->SearchRecRef() || el->RecNo != entry.EnlaceRecNo || el->Rec<EL_RECORD>().Localizador != entry.Enlace.Localizador)
        return 0;  // already gone
    // A link changed elsewhere since it was read is not deleted: that change would be lost.
    if (el->Rec<EL_RECORD>().Sello != entry.Enlace.Sello) return recordstore::kChanged;
    return el->Delete() ? 0 : (el->Result != 0 ? el->Result : kHuespedNoGrabado);
}

int ActualizarNombres(TRedodid& redodid, const DaEntry& nuevo, const DaEntry& viejo, std::vector<int32_t>* rehusadas)
{
    // The old guest's room and dates lead when there was a room; the new ones serve for an add or
    // a guest placed for the first time. With no room on either side no name is shown anywhere,
    // and the result is 0.
    const EL_RECORD& rango = viejo.Enlace.Habitacion != 0 ? viejo.Enlace : nuevo.Enlace;
    if (rango.Habitacion == 0) return 0;
    const EG_RECORD h = redodid.GetEgRecord();
    const int32_t loc = h.Localizador;
    const int32_t roomNew = nuevo.Enlace.Habitacion, roomOld = viejo.Enlace.Habitacion;
    const std::string newName = nuevo.Enlace.Cliente != 0 ? GetNombreCliente(nuevo.Cliente) : std::string();
    const std::string oldName = viejo.Enlace.Cliente != 0 ? GetNombreCliente(viejo.Cliente) : std::string();
    const std::string headerName = h.Nombre.Text();
    const uint16_t hoy = BusinessDate();
    const bool pre = OptPreAsignacion();
    // Without pre-assignment the rack is handled without the scan; with it, the rack is touched
    // only when the booking has a room there.
    const bool enCasa = !pre || HayEnCasa(loc);
    redodid.WaitEdThread();
    int result = 0;
    // Keeps the first failure as the result and lists a room once, however many days refuse it.
    auto refuse = [&](int32_t room, int rc) {
        if (rehusadas != nullptr && std::find(rehusadas->begin(), rehusadas->end(), room) == rehusadas->end())
            rehusadas->push_back(room);
        if (result == 0) result = rc == recordstore::kChanged ? kNombreRackRehusado : rc;
    };
    // Past days stay as they are, and Hasta is excluded: for a link from 100 to 104 on business
    // date 102, days 102 and 103 are visited.
    for (uint32_t d = std::max<uint32_t>(hoy, rango.Desde); d < rango.Hasta; ++d) {
        const ED_RECORD day = redodid.GetEdRecord(static_cast<uint16_t>(d));
        if (d == hoy && enCasa) {
            OwnTable rack("HABRACK");
            std::map<int32_t, HR_RECORD> changed;
            // Works on copies keyed by room, so when old and new room are the same the second step
            // sees the name the first one put there. Replacing A by B in room 101 turns A into the
            // header's name and then into B, unless the booking's day record itself holds 101,
            // where the header's name stays.
            auto at = [&](int32_t room) -> HR_RECORD* {
                if (auto it = changed.find(room); it != changed.end()) return &it->second;
                if (!rack->Find(room)) return nullptr;
                return &changed.emplace(room, rack->Rec<HR_RECORD>()).first->second;
            };
            std::map<int32_t, bool> dirty;
            if (roomOld != 0)
                if (HR_RECORD* e = at(roomOld); e != nullptr && e->HR_NOMBRE.Raw() == Stored(oldName, 35)) {
                    e->HR_NOMBRE.SetTextCut(headerName);
                    dirty[roomOld] = true;
                }
            if (roomNew != 0)
                if (HR_RECORD* e = at(roomNew);
                    e != nullptr && e->HR_NOMBRE.Raw() == Stored(headerName, 35) && day.Habitacion != roomNew) {
                    e->HR_NOMBRE.SetTextCut(newName);
                    dirty[roomNew] = true;
                }
            if (!dirty.empty()) {
                if (int rc = rack->MassInsert(); rc != 0) return rc;
                for (const auto& [room, unused] : dirty) {
                    // The record is read again to place the table on the room, then overwritten
                    // with the edited copy.
                    if (!rack->Find(room)) continue;
                    rack->Rec<HR_RECORD>() = changed[room];  // carries the stamp read: compare-and-set
                    if (int rc = rack->Update(); rc != 0) refuse(room, rc);
                }
                if (int rc = rack->EndMassInsert(); rc != 0 && result == 0) result = rc;
            }
        }
        if (!pre) continue;
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = static_cast<uint16_t>(d);
        if (!hp->Find()) continue;
        HP_RECORD& plan = hp->Rec<HP_RECORD>();
        bool cambio = false;
        // The used slots lie together at the front, so the first one without a room ends the day's
        // plan. Names here are compared at 25 characters, against 35 in the rack.
        for (int s = 0; s < kHabPlanSlots && plan.Slots[s].Habitacion != 0; ++s) {
            HpSlot& slot = plan.Slots[s];
            if (roomOld != 0 && slot.Habitacion == roomOld && slot.Nombre.Raw() == Stored(oldName, 25)) {
                slot.Nombre.SetTextCut(headerName);
                cambio = true;
            }
            if (roomNew != 0 && slot.Habitacion == roomNew && slot.Nombre.Raw() == Stored(headerName, 25) &&
                slot.Habitacion != day.Habitacion) {
                slot.Nombre.SetTextCut(newName);
                cambio = true;
            }
        }
        // The day is one record for many rooms, so a refusal is reported under the room of the
        // range being walked.
        if (cambio && !hp->Update()) refuse(rango.Habitacion, hp->Result);
    }
    return result;
}
