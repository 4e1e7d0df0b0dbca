// ReconstruirRack: the live rack rebuilt on copies of its entries and written in one group under
// the lock of CONTROL record 1; then the planning and occupation files cleaned against HABDEF.
#include "frontoffice/audit/rackrebuild.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "frontoffice/audit/rackdatechange.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

// Recomputes the live rack from rooms, bookings and planning, then cleans the planning and
// occupation files. CalcularRack works on copies and hands back the new entries and the rooms to
// drop; EscribirRack writes only what differs, in one write group with the room colours and the
// CONTROL stamp. The rack has to be read, computed and written while CONTROL is held, because the
// entries as read serve as the before-image of the write. The cleaning passes come after that
// block and commit record by record, so a failure there leaves the new rack and the records
// already cleaned in place.
void DebugLineRackrebuild(const std::string& text) { DbReport(DbReportKind::DebugLog, text); }

// A snapshot of the rooms in walk order. Colores later puts these copies back as the expected old
// content of each record, so they must stay as they were read.
std::vector<HD_RECORD> Habitaciones()
{
    OwnTable t("HABDEF");
    std::vector<HD_RECORD> out;
    for (bool ok = t->First(); ok; ok = t->Next()) out.push_back(t->Rec<HD_RECORD>());
    return out;
}

// Keyed by type number, so callers can tell an undefined type from a defined one and fall back to
// 0 for its colour or capacity.
std::map<int32_t, HT_RECORD> Tipos()
{
    OwnTable t("HATIPO");
    std::map<int32_t, HT_RECORD> out;
    // The unary plus turns the field into a plain value, so the map's key parameter is not a
    // reference into the record.
    for (bool ok = t->First(); ok; ok = t->Next()) out[+t->Rec<HT_RECORD>().Numero] = t->Rec<HT_RECORD>();
    return out;
}

// State, guest name, dates and persons cleared; room, type and both locators kept.
void Limpiar(HR_RECORD& r)
{
    r.HR_ESTADO = 0;
    (void)r.HR_NOMBRE.SetRaw("");
    r.HR_SALIDA = 0;
    r.HR_LLEGADA = 0;
    r.HR_PERSONAS = 0;
}

struct CabeceraLeida {
    bool found = false;
    uint16_t llegada = 0, salida = 0;
    std::string nombre;  // code page 850
};

// A missing booking is not an error: the result is 0 with found false and both dates 0. Only a
// read that really failed gives a code. The output is reset before the search, so nothing of an
// earlier booking stays in it.
int LeerCabecera(TDbIndex& egre, int32_t loc, CabeceraLeida& out)
{
    egre.Clear();
    egre.Rec<EG_RECORD>().Localizador = loc;
    out = CabeceraLeida{};
    if (!egre.Find()) return IsNoRecord(egre.Result) ? 0 : egre.Result;
    const EG_RECORD& h = egre.Rec<EG_RECORD>();
    out = CabeceraLeida{true, h.Llegada, h.Salida, h.Nombre.Raw().substr(0, 35)};
    return 0;
}

// Every room the colour of its type, in the caller's group between HABDEF's mass-change
// announcements, when no room has a colour of its own.
int Colores(const std::vector<HD_RECORD>& rooms, const std::map<int32_t, HT_RECORD>& tipos)
{
    // One coloured room is enough to leave the whole table alone, and the return comes before
    // anything is announced.
    if (std::any_of(rooms.begin(), rooms.end(), [](const HD_RECORD& r) { return r.Color != 0; })) return 0;
    OwnTable t("HABDEF");
    if (int rc = t->MassInsert()) return rc;
    for (const HD_RECORD& room : rooms) {
        const auto it = tipos.find(+room.Tipo);
        // A room of an unknown type gets colour 0. As each room here still has colour 0, the next
        // test then skips it without a write.
        const auto color = static_cast<int16_t>(it == tipos.end() ? 0 : it->second.Color);
        if (color == room.Color) continue;
        t->Rec<HD_RECORD>() = room;  // over the room as read: changed meanwhile gives 9017
        t->Rec<HD_RECORD>().Color = color;
        if (int rc = t->Update()) return rc;
    }
    return t->EndMassInsert();
}

// Writes the difference between the rack as read and the computed one. It must run inside a
// caller's write group: on a failure it returns without the closing announcement and relies on the
// group not being committed.
int EscribirRack(const std::vector<HR_RECORD>& leido, const TRackNuevo& nuevo)
{
    // The pointers refer to elements of the caller's vector, which must not change while this map
    // is in use.
    std::map<int32_t, const HR_RECORD*> antes;
    for (const HR_RECORD& r : leido) antes[+r.HR_NUMERO] = &r;
    OwnTable t("HABRACK");
    if (int rc = t->MassInsert()) return rc;
    // A room whose entry can no longer be found is passed over, since there is nothing left to
    // delete.
    for (const int32_t room : nuevo.borradas)
        if (t->Find(room))
            if (int rc = t->Delete()) return rc;
    for (const auto& [room, r] : nuevo.rack) {
        const auto it = antes.find(room);
        // Entries are compared byte by byte and equal ones are not sent. With 120 rooms of which 3
        // changed, only 3 updates go out.
        if (it != antes.end() && std::memcmp(it->second, &r, sizeof r) == 0) continue;
        t->Rec<HR_RECORD>() = r;  // a new entry only to a free key, an old one over itself as read
        if (int rc = t->Update()) return rc;
    }
    return t->EndMassInsert();
}

// Each altered day is committed in a group of its own, so a failure stops the walk but keeps the
// days already done. The loop also ends when a read fails; the last line tells that from the
// normal end of the index.
int LimpiarPlanning(TRecoverProgress& progress)
{
    OwnCursor hp("HPFECHA");
    bool ok = hp->First();
    for (; ok; ok = hp->Next()) {
        progress.Step();
        // The day is altered directly in the cursor's buffer, which is why Update needs no copy
        // back.
        if (!LimpiarDiaPlanning(*hp)) continue;
        if (int rc = WriteUnit([&] { return hp->Update() ? 0 : hp->Result; }); rc != 0) return rc;
    }
    return IsNoRecord(hp->Result) ? 0 : hp->Result;
}

// Deletes the occupation records of rooms HABDEF does not have, one group per record. Records of
// defined rooms are only stepped over.
int LimpiarOcupacion(TRecoverProgress& progress)
{
    OwnTable habdef("HABDEF");
    OwnCursor hc("HCNUFE");
    bool ok = hc->First();
    while (ok) {
        progress.Step();
        const int16_t room = hc->Rec<HC_RECORD>().Habitacion;
        if (habdef->Find(room)) {
            ok = hc->Next();
            continue;
        }
        if (int rc = WriteUnit([&] { return hc->Delete() ? 0 : hc->Result; }); rc != 0) return rc;
        // After a deletion the walk resumes by searching for the same room with the rest of the
        // key cleared. If undefined room 12 has three records, the search lands on room 12 again
        // twice and then on the next room. The room number was saved before the deletion for this
        // purpose.
        hc->Clear();
        hc->Rec<HC_RECORD>().Habitacion = room;
        ok = hc->Search();
    }
    return IsNoRecord(hc->Result) ? 0 : hc->Result;
}

}  // namespace

// Three passes over the copies, each building on the one before: entries are added and dropped
// against HABDEF, then states come from booking headers or the planning slot, then today's
// room-day records overrule them. After a nonzero return the output is only partly computed and
// must not be written.
int CalcularRack(const std::vector<HR_RECORD>& leido, TRecoverProgress& progress, TRackNuevo& out)
{
    const std::vector<HD_RECORD> rooms = Habitaciones();
    const std::map<int32_t, HT_RECORD> tipos = Tipos();
    const auto capacidad = [&](int32_t tipo) -> int16_t {
        const auto it = tipos.find(tipo);
        return it == tipos.end() ? int16_t{0} : int16_t{it->second.Capacidad};
    };
    const bool pre = OptPreAsignacion();
    const uint16_t hoy = BusinessDate();
    // Serves both as the set of defined rooms and as the source of the type finally put in each
    // entry.
    std::map<int32_t, int32_t> tipoDe;
    for (const HD_RECORD& room : rooms) tipoDe[+room.Numero] = room.Tipo;

    out = TRackNuevo{};
    for (const HR_RECORD& r : leido) out.rack[+r.HR_NUMERO] = r;
    for (const HD_RECORD& room : rooms) {
        if (!out.rack.count(+room.Numero)) {
            // The new entry has both locators at 0, so the main loop treats it as a room without a
            // booking and looks only at the planning.
            HR_RECORD r{};
            r.Estado = ' ';
            r.HR_NUMERO = room.Numero;
            r.HR_TIPO = room.Tipo;
            out.rack[+room.Numero] = r;
        }
        progress.Step();
    }
    for (const HR_RECORD& r : leido)
        if (!tipoDe.count(+r.HR_NUMERO)) {
            // The key is kept for EscribirRack, while the entry is taken out here so that the
            // following passes do not handle it.
            out.borradas.push_back(+r.HR_NUMERO);
            out.rack.erase(+r.HR_NUMERO);
        }

    // Stays null when pre-assignment is off or today has no planning day; no room then finds a
    // slot. The copy is needed because the cursor ends with the inner block.
    std::unique_ptr<HP_RECORD> plan;
    if (pre) {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = hoy;
        if (hp->Find()) plan = std::make_unique<HP_RECORD>(hp->Rec<HP_RECORD>());
        else if (!IsNoRecord(hp->Result)) return hp->Result;
    }
    const size_t slots = std::min<size_t>(out.rack.size(), kHabPlanSlots);
    OwnCursor egre("EGRE");
    for (auto& [room, r] : out.rack) {
        const HpSlot* slot = nullptr;
        for (size_t i = 0; plan && i < slots; ++i)
            if (plan->Slots[i].Habitacion == room) {
                slot = &plan->Slots[i];
                break;
            }
        // The current locator counts unless it is 0 or the entry is in state 6, where it was only
        // taken from the planning. An entry in state 6 with locator 500 and no departing locator
        // gives 0, so its pre-assignment is worked out afresh below.
        const int32_t loc = r.HR_LOCALIZADOR != 0 && r.HR_ESTADO != 6 ? r.HR_LOCALIZADOR : r.HR_LOCSALIDA;
        if (loc != 0) {
            CabeceraLeida h;
            if (int rc = LeerCabecera(*egre, loc, h); rc != 0) return rc;
            r.HR_SALIDA = h.salida;
            r.HR_LLEGADA = h.llegada;
            // A name already in the entry is kept; the header's name only fills an empty one.
            if (h.found && r.HR_NOMBRE.Raw().empty()) (void)r.HR_NOMBRE.SetRaw(h.nombre);
            // For a booking from day 10 to day 12, business day 10 gives state 3, day 11 gives 4
            // or 5, and day 12 gives 2 with the current locator emptied. Arrival is tested first,
            // so a booking that arrives and leaves on the same day gets 3.
            if (hoy == h.llegada) {
                r.HR_ESTADO = 3;
                r.HR_LOCALIZADOR = loc;
            } else if (hoy == h.salida) {
                r.HR_ESTADO = 2;
                r.HR_LOCSALIDA = loc;
                r.HR_LOCALIZADOR = 0;
            } else if (h.llegada < hoy && hoy < h.salida) {
                // The planning slot names a different booking than its previous one: the guest in
                // the room is then kept only as the departing locator, with state 5.
                const bool cambio = pre && slot && slot->Localizador != slot->LocalizadorAnterior;
                r.HR_ESTADO = cambio ? 5 : 4;
                r.HR_LOCSALIDA = loc;
                r.HR_LOCALIZADOR = cambio ? 0 : loc;
            } else {
                // A booking whose header was not found has both dates 0 and ends here too.
                Limpiar(r);
            }
            if ((r.HR_LOCALIZADOR != 0 || r.HR_LOCSALIDA != 0) && r.HR_PERSONAS == 0) r.HR_PERSONAS = capacidad(r.HR_TIPO);
            if (r.HR_LOCALIZADOR == 0 && r.HR_LOCSALIDA == 0) Limpiar(r);
        } else {
            Limpiar(r);
            if (pre && slot && slot->Localizador != 0) {
                DebugLineRackrebuild("Ph_numero " + std::to_string(room) + " Hp_fecha" + ShowDate(plan->Fecha));
                r.HR_ESTADO = 6;
                (void)r.HR_NOMBRE.SetRaw(slot->Nombre.Raw());
                r.HR_LOCALIZADOR = slot->Localizador;
            } else if (pre) {
                // With pre-assignment on and no booking in the slot, a locator left from an
                // earlier pre-assignment is dropped.
                r.HR_LOCALIZADOR = 0;
            }
        }
        r.HR_TIPO = tipoDe[room];
        progress.Step();
    }

    // Today's stay and departure days name the booking that slept in their room.
    OwnCursor ed("EDFETI");
    // The search starts at day type 2 of the business day, and the loop stops at type 4 or at
    // another date, so only types 2 and 3 are handled.
    ed->Clear();
    ed->Rec<ED_RECORD>().Fecha = hoy;
    ed->Rec<ED_RECORD>().TipoDia = 2;
    bool ok = ed->Search();
    for (; ok && ed->Rec<ED_RECORD>().Fecha == hoy && ed->Rec<ED_RECORD>().TipoDia < 4; ok = ed->Next()) {
        const ED_RECORD& d = ed->Rec<ED_RECORD>();
        const auto it = out.rack.find(d.Habitacion);
        if (d.Habitacion == 0 || it == out.rack.end()) continue;
        HR_RECORD& r = it->second;
        const int32_t loc = d.Localizador;
        // The entry already agrees. For type 3 the departing locator alone decides, so a different
        // current locator, such as a new arrival in the same room, is left untouched.
        if (loc == r.HR_LOCSALIDA && (d.TipoDia == 3 || loc == r.HR_LOCALIZADOR)) continue;
        if (r.HR_PERSONAS == 0) r.HR_PERSONAS = capacidad(r.HR_TIPO);
        // Type 3 leaves the booking only as departing, with state 2; type 2 puts it in both
        // locators, with state 4.
        r.HR_LOCSALIDA = loc;
        r.HR_LOCALIZADOR = d.TipoDia == 3 ? 0 : loc;
        r.HR_ESTADO = d.TipoDia == 3 ? 2 : 4;
        CabeceraLeida h;
        if (int rc = LeerCabecera(*egre, loc, h); rc != 0) return rc;
        if (h.found) {
            (void)r.HR_NOMBRE.SetRaw(h.nombre);
            r.HR_SALIDA = h.salida;
            r.HR_LLEGADA = h.llegada;
        }
    }
    // When ok is still true the loop left the day's records normally; otherwise only running out
    // of records counts as success.
    return ok || IsNoRecord(ed->Result) ? 0 : ed->Result;
}

// Works in place on the cursor's buffer and compares it with a copy taken at the start. The caller
// has to call Update when the answer is true, or the changes are not stored.
bool LimpiarDiaPlanning(TDbIndex& hpfecha)
{
    HP_RECORD& day = hpfecha.Rec<HP_RECORD>();
    const auto before = std::make_unique<HP_RECORD>(day);
    std::set<int16_t> defined;
    size_t n = 0;
    {
        OwnTable t("HABDEF");
        for (bool ok = t->First(); ok; ok = t->Next(), ++n) defined.insert(static_cast<int16_t>(t->Rec<HD_RECORD>().Numero));
    }
    // A day written with 78-byte slots: its first n slots, read 78 bytes apart, all name rooms. One
    // room reads alike in both widths, so such a day is left as it is.
    uint8_t* base = reinterpret_cast<uint8_t*>(day.Slots);
    const size_t viejos = std::min<size_t>(n, kHabPlanSlots);
    bool viejo = viejos != 1;
    for (size_t k = 0; viejo && k < viejos; ++k) {
        int16_t room = 0;
        // The room number is read from the first two bytes of each supposed slot: slot 2 is probed
        // at byte 156. memcpy is used because the bytes there need not be a slot of the present
        // layout.
        std::memcpy(&room, base + 78 * k, sizeof room);
        viejo = defined.count(room) != 0;
    }
    if (viejo) {
        // The old bytes are copied out first, because the slots are written back at a wider
        // spacing over the area they came from. The bytes each slot gains stay zero from the
        // memset.
        const std::vector<uint8_t> copia(base, base + 78 * viejos);
        std::memset(day.Slots, 0, sizeof day.Slots);
        for (size_t k = 0; k < viejos; ++k) std::memcpy(base + sizeof(HpSlot) * k, copia.data() + 78 * k, 78);
    }
    // Slots past the rooms become zero; before them, slots of rooms no longer defined or out of
    // order are removed (the following ones move up), and empty ones when a used one follows.
    HpSlot* slots = day.Slots;
    const size_t usados = std::min<size_t>(n, kHabPlanSlots);
    // The index moves on only when a slot is kept. After a removal the same position is tested
    // again, as it now holds the following slot.
    for (size_t i = 0; i < kHabPlanSlots;) {
        if (i >= usados) {
            std::memset(&slots[i++], 0, sizeof(HpSlot));
            continue;
        }
        const int16_t room = slots[i].Habitacion;
        // With rooms 101, 102 and 103 defined, slots 101, 105, 103 become 101, 103 and an empty
        // one: 105 is not defined, and 103 moves up and is in order.
        bool quitar = room != 0 && (!defined.count(room) || (i > 0 && room < slots[i - 1].Habitacion));
        for (size_t j = i + 1; room == 0 && j < usados && !quitar; ++j) quitar = slots[j].Habitacion != 0;
        if (!quitar) {
            ++i;
            continue;
        }
        std::memmove(&slots[i], &slots[i + 1], sizeof(HpSlot) * (kHabPlanSlots - 1 - i));
        // Without this the last slot would remain twice, in its old place and one place up.
        std::memset(&slots[kHabPlanSlots - 1], 0, sizeof(HpSlot));
    }
    (void)SyncHabPlanDia(hpfecha);
    // With 302 rooms, the 301st and 302nd in ascending order are reported; they have no slot in
    // the day.
    for (size_t i = kHabPlanSlots; i < n; ++i)
        DebugLineRackrebuild("Planning del " + ShowDate(day.Fecha) + ": la habitación " +
                             std::to_string(*std::next(defined.begin(), static_cast<long>(i))) + " no cabe en sus 300 huecos");
    return std::memcmp(before.get(), &day, sizeof day) != 0;
}

int ReconstruirRack(TRecoverProgress& progress, TRackFin* fin, const std::function<void(const char*)>& onStep)
{
    const std::vector<HD_RECORD> rooms = Habitaciones();
    const std::map<int32_t, HT_RECORD> tipos = Tipos();
    const bool pre = OptPreAsignacion(), limpiar = pre || OptRackHistorico();
    int32_t total = static_cast<int32_t>(rooms.size()) + 3 * SyncCatalog().Table("HABRACK").Count();
    if (pre) total += DbCatalog().File("HABPLAN").UsedRecs() + DbCatalog().File("HABOCU").UsedRecs();
    progress.SetTotal(total);
    // Set to Hecho only after the group has been committed, so an error return also leaves
    // CambioDeFecha here. Callers have to look at the return code first.
    if (fin) *fin = TRackFin::CambioDeFecha;

    OwnCursor cn("CNNUMERO");
    const bool exists = FindControl(*cn, false);
    if (!exists && !IsNoRecord(cn->Result)) return cn->Result;
    // If no control record was found, the lock is looked for on record 1.
    bool cambio = DbCatalog().File("CONTROL").IsRecLocked(exists ? cn->RecNo : 1);
    {
        TControlLock hold;
        if (!cambio) {
            if (!EnsureControlRecord(*cn) || !FindControl(*cn, true))
                return cn->Result != 0 ? cn->Result : recordstore::kNotFound;
            hold.recno = cn->RecNo;
            // The earlier test saw only a lock at that moment, so the busy flag is checked as
            // well, from the record just read again.
            cambio = cn->Rec<CN_RECORD>().Ocupado != 0;
        }
        if (cambio) {
            // This branch writes neither the rack nor CONTROL, so the lock is given up before the
            // colours are written.
            hold.Release();
            if (int rc = WriteUnit([&] { return Colores(rooms, tipos); }); rc != 0) return rc;
        } else {
            // Read only after CONTROL has been obtained; the same vector is later the before-image
            // in EscribirRack.
            const std::vector<HR_RECORD> leido = ReadRack();
            TRackNuevo nuevo;
            if (int rc = CalcularRack(leido, progress, nuevo); rc != 0) return rc;
            if (onStep) onStep("antes del grupo");
            // Rack, colours and CONTROL share one group. A nonzero return from any of them
            // prevents the commit, so CONTROL is not stamped for a rack that was not written.
            const int rc = WriteUnit([&] {
                if (int r = EscribirRack(leido, nuevo)) return r;
                if (int r = Colores(rooms, tipos)) return r;
                cn->Rec<CN_RECORD>().Ocupado = 0;
                // The stamp is TodaysDate, whereas the rack itself is computed for BusinessDate.
                cn->Rec<CN_RECORD>().Fecha = TodaysDate();
                return cn->Update() ? 0 : cn->Result;
            });
            // Called before the result is tested, so a listener also hears of a group that failed.
            if (onStep) onStep("fin del grupo");
            if (rc != 0) return rc;
            if (fin) *fin = TRackFin::Hecho;
        }
    }
    SyncCatalog().WaitForNotices();
    // The cleaning does not depend on the rack having been rebuilt: it also runs after a date
    // change kept the rack from being touched.
    if (!limpiar) return 0;
    if (int rc = LimpiarPlanning(progress); rc != 0) return rc;
    return LimpiarOcupacion(progress);
}
