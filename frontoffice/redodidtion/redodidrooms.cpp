// TRedodid: the rooms a booking occupies in the yearly occupancy (HABOCU), the day plan (HABPLAN)
// and the live rack (HABRACK): assignment, check-in, freeing, moving pre-assigned rooms.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/redodid_p.h"
#include "frontoffice/redodidtion/redodidsaver_p.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// Empties the occupant's data only. The room number, the departing booking in HR_LOCSALIDA and the
// stamp stay, so callers clear HR_LOCSALIDA themselves where needed.
void ClearRackEntry(HR_RECORD& e)
{
    e.HR_LOCALIZADOR = 0;
    (void)e.HR_NOMBRE.SetRaw("");
    e.HR_ESTADO = 0;
    e.HR_SALIDA = 0;
    e.HR_LLEGADA = 0;
    e.HR_PERSONAS = 0;
}

int FindSlot(const HP_RECORD& hp, int32_t habitacion)
{
    // The slots are in ascending room order and end at the first room 0, so the search can stop at
    // the first higher number.
    for (int i = 0; i < kHabPlanSlots && hp.Slots[i].Habitacion != 0; ++i) {
        if (hp.Slots[i].Habitacion == habitacion) return i;
        if (hp.Slots[i].Habitacion > habitacion) return -1;
    }
    return -1;
}

}  // namespace

std::string TRedodid::NombreHabitacion(int32_t habitacion, uint16_t fecha)
{
    TDaList& guests = GetHuespedes();
    for (int32_t i = 0; i < guests.Count(); ++i) {
        const DaEntry& e = *guests.Entry(i);
        // The guest's link covers Desde up to but not including Hasta. The first guest that fits
        // gives the name; without one it is the booking's own.
        if (e.Enlace.Habitacion == habitacion && e.Enlace.Desde <= fecha && fecha < e.Enlace.Hasta)
            return GetNombreCliente(e.Cliente);
    }
    return header_.Nombre.Text();
}

// Persons shown for a room on a date: the day's persons when it has one room, else the standard
// persons of the room's type.
static int16_t PersonasHabitacion(TRedodid& r, int32_t tipo, uint16_t fecha)
{
    const ED_RECORD d = r.GetEdRecord(fecha);
    if (HabitacionesDia(d) == 1) return d.Personas;
    OwnTable ht("HATIPO");
    return ht->Find(tipo) ? ht->Rec<HT_RECORD>().Capacidad : 0;
}

// Sets the nights first to last of one room to a locator, or to 0 to free them. The two flags skip
// nights that are taken or that belong to another booking.
bool RedodidSaver::WriteHcRange(int32_t habitacion, uint16_t first, uint16_t last, int32_t value, bool onlyIfFree, bool onlyIfOwn)
{
    const int32_t loc = r_.header_.Localizador;
    OwnCursor hc("HCNUFE");
    // The inner loop advances d, one record per year. A range from 30 December to 2 January of a
    // normal year touches entries 363 and 364 of the first record, then 0 and 1 of the next.
    for (uint32_t d = first; d <= last;) {
        const uint16_t enero = FirstDayOfYear(static_cast<uint16_t>(d));
        const uint32_t finAnyo = std::min<uint32_t>(last, LastDayOfYear(static_cast<uint16_t>(d)));
        hc->Clear();
        hc->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(habitacion);
        hc->Rec<HC_RECORD>().Anyo = enero;
        const bool found = hc->Find();
        if (!found) {
            // Only a missing record may be added later; any other read error ends the write.
            if (!IsNoRecord(hc->Result)) return Fail(hc->Result);
            hc->Clear();
            hc->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(habitacion);
            hc->Rec<HC_RECORD>().Anyo = enero;
        }
        bool changed = false;
        for (; d <= finAnyo; ++d) {
            const int32_t e = hc->Rec<HC_RECORD>().Localizador[d - enero];
            if (onlyIfFree && e != 0) continue;
            if (onlyIfOwn && e != loc) continue;
            if (e != value) {
                hc->Rec<HC_RECORD>().Localizador[d - enero] = value;
                changed = true;
            }
        }
        // An unchanged year is not written, so freeing nights in a year without a record does not
        // create an empty one.
        if (!changed) continue;
        // A new record needs the lock on its key before it is added, so that two stations do not
        // add the same room and year.
        if (!found && !KeyForAdd(TKeyLock::Ocupacion(static_cast<int16_t>(habitacion), enero))) return false;
        if (!(found ? hc->Update() : hc->Add())) return Fail(hc->Result);
    }
    return true;
}

// One room's slot of one planning day: modes 1 and 3 put the booking in it, mode 2 clears it.
bool RedodidSaver::PutPlanningSlot(uint16_t fecha, int32_t habitacion, int mode)
{
    const EG_RECORD& h = r_.header_;
    OwnCursor hp("HPFECHA");
    hp->Clear();
    hp->Rec<HP_RECORD>().Fecha = fecha;
    const bool found = hp->Find();
    if (!found && !IsNoRecord(hp->Result)) return Fail(hp->Result);
    if (!found && mode == kHabQuitar) return true;  // nothing of this booking to clear
    if (!found && !KeyForAdd(TKeyLock::Plan(fecha))) return false;
    if (!found) InitHabPlanDia(*hp, fecha);
    HP_RECORD& day = hp->Rec<HP_RECORD>();
    const int i = FindSlot(day, habitacion);
    if (i < 0) return true;  // not a room of the plan
    HpSlot& s = day.Slots[i];
    if (mode == kHabQuitar) {
        // The slot may have passed to another booking meanwhile; only an own slot is cleared.
        if (s.Localizador != h.Localizador) return true;
        s.Localizador = 0;
        (void)s.Nombre.SetRaw("");
        s.Salida = s.Llegada = 0;
        s.Estado = 0;
        s.Personas = 0;
    } else {
        s.Localizador = h.Localizador;
        s.Nombre.SetTextCut(r_.NombreHabitacion(habitacion, fecha));
        s.Salida = h.Salida;
        s.Llegada = h.Llegada;
        s.Personas = PersonasHabitacion(r_, s.TipoHabitacion, fecha);
        // State 3 marks the arrival day and 4 a later night, the same values as in the rack.
        s.Estado = fecha == h.Llegada ? 3 : 4;
    }
    if (!(found ? hp->Update() : hp->Add())) return Fail(hp->Result);
    if (r_.planningDays) {
        const uint16_t hoy = BusinessDate();
        // The plan days in memory start at the business date, so a date three days ahead is entry
        // 3. The first test keeps a past date from turning into a huge index.
        if (fecha >= hoy && static_cast<size_t>(fecha - hoy) < r_.planningDays->size())
            (*r_.planningDays)[fecha - hoy] = hp->Rec<HP_RECORD>();
    }
    return true;
}

// Gives a room to the booking or takes it back in the occupancy, the rack, the day records and the
// day plan. Date 0 means the nights still to come; another date means that night. With ocupacion
// set, the rack and the day records are left alone. daysChanged tells the caller that the day
// records must still be saved.
bool RedodidSaver::HabAssignInGroup(int32_t habitacion, int mode, uint16_t fecha, bool& daysChanged, bool ocupacion)
{
    TRedodid& r = r_;
    const EG_RECORD& h = r.header_;
    const int32_t loc = h.Localizador;
    const uint16_t hoy = BusinessDate();
    if (loc == 0 || h.Llegada == 0) return true;
    // A stay that arrives and leaves on the same date still occupies that date.
    const uint16_t lastNight = h.Salida > h.Llegada ? PrevDate(h.Salida) : uint16_t{h.Llegada};
    if (fecha != 0 && (fecha < h.Llegada || fecha > lastNight)) return true;  // no night of the stay
    uint16_t first = fecha, last = fecha;
    if (fecha == 0) {
        // For a stay from day 10 to day 13 with business date 11, the nights are 11 and 12. If the
        // stay is over, first lies after last and no night is written.
        first = LaterDay(h.Llegada, hoy);
        last = lastNight;
    }
    // The rack shows the business date only, so it is touched only when tonight is among the
    // nights handled.
    const bool rackDay = !ocupacion && ((fecha == 0 && hoy >= h.Llegada && hoy < h.Salida) || (fecha != 0 && fecha == hoy));
    HR_RECORD e{};
    const bool inRack = rackDay && RackGet(habitacion, e);
    // A room is given only where every night, and tonight's rack entry, is free or already this
    // booking's; giving it back clears only this booking's nights.
    if (mode != kHabQuitar) {
        bool free = true;
        uint16_t night = 0;
        // A false result is a read error; a taken room comes back in free and night. Both are
        // settled before the first write.
        if (!RoomFree(habitacion, first, last, free, night)) return false;
        if (!free) return Taken(habitacion, night);
        if (inRack && e.HR_LOCALIZADOR != 0 && e.HR_LOCALIZADOR != loc) return Taken(habitacion, hoy);
    }
    if (first <= last && !WriteHcRange(habitacion, first, last, mode == kHabQuitar ? 0 : loc, false, mode == kHabQuitar))
        return false;

    // The rack, for the business date.
    if (inRack) {
        const HR_RECORD before = e;
        if (mode == kHabQuitar) {
            if (e.HR_LOCALIZADOR == loc) ClearRackEntry(e);
            else if (e.HR_LOCALIZADOR == 0) e.HR_ESTADO = 0;
        } else if (mode == kHabReservar && fecha == 0 && OptPreAsignarDiaLlegada()) {
            // Under this option a reservation only marks an unused entry with state 6, the locator
            // and the name. Dates and persons are filled in by a later assignment.
            if (e.HR_ESTADO == 0) {
                e.HR_ESTADO = 6;
                e.HR_LOCALIZADOR = loc;
                e.HR_NOMBRE.SetTextCut(r.NombreHabitacion(habitacion, hoy));
            }
        } else {
            e.HR_LOCALIZADOR = loc;
            std::string nombre;
            // The name already shown in the arrival day's plan is preferred, so plan and rack
            // agree; the guest list is used when the plan has none.
            if (OptPreAsignacion() && r.planningDays && h.Llegada >= hoy &&
                static_cast<size_t>(h.Llegada - hoy) < r.planningDays->size()) {
                const HP_RECORD& p = (*r.planningDays)[h.Llegada - hoy];
                if (int i = FindSlot(p, habitacion); i >= 0) nombre = p.Slots[i].Nombre.Text();
            }
            if (nombre.empty()) nombre = r.NombreHabitacion(habitacion, hoy);
            e.HR_NOMBRE.SetTextCut(nombre);
            e.HR_SALIDA = h.Salida;
            e.HR_LLEGADA = h.Llegada;
            e.HR_PERSONAS = r.GetEdRecord(hoy).Personas;
            e.HR_ESTADO = h.Llegada == hoy ? 3 : 4;
        }
        // A stale copy brings the stored entry back: another booking that took the room meanwhile
        // is a taken room, not a write failure.
        if (std::memcmp(&before, &e, sizeof e) != 0 && !RackPut(e))
            return mode != kHabQuitar && e.HR_LOCALIZADOR != 0 && e.HR_LOCALIZADOR != loc ? Taken(habitacion, hoy) : false;
    }

    // The day records, from the first date to the departure.
    const bool begun = h.Llegada <= hoy && h.Salida != hoy;
    // Runs to the departure day even when a single night was asked for, because the days after it
    // may still have no room.
    for (uint32_t d = first; !ocupacion && d <= h.Salida; ++d) {
        const int i = r.DayIndex(static_cast<uint16_t>(d));
        if (i < 0) continue;
        ED_RECORD& day = r.days_[i];
        const int16_t hab = day.Habitacion;
        if (begun && hab != 0 && hab != kHabitacionSinPersonas) {
            // The day's room is now occupied by another booking in the rack, so it is dropped
            // here. The step below can then fill in the room being assigned.
            HR_RECORD e{};
            if (RackGet(hab, e) && (e.HR_ESTADO == 3 || e.HR_ESTADO == 4) && e.HR_LOCALIZADOR != loc && e.HR_LOCALIZADOR != 0) {
                day.Habitacion = 0;
                daysChanged = true;
            }
        }
        // Only days without a room are filled. A booking with several rooms thus keeps its first
        // one as the room of the day record.
        if (mode == kHabAsignar && day.Habitacion == 0) {
            day.Habitacion = static_cast<int16_t>(habitacion);
            daysChanged = true;
        } else if (mode == kHabQuitar && day.Habitacion == habitacion) {
            day.Habitacion = 0;
            daysChanged = true;
        }
    }

    for (uint32_t d = first; d <= last; ++d)
        if (!PutPlanningSlot(static_cast<uint16_t>(d), habitacion, mode)) return false;
    return true;
}

// Checks tonight's rack entry and, if fill is given, lets it edit a copy and stores the result. An
// empty fill makes this a pure check. wanted keeps the intended entry for KeepRackEntry, and
// written says whether anything was stored.
bool RedodidSaver::RackMoveInGroup(int32_t habitacion, const std::function<void(HR_RECORD&)>& fill, HR_RECORD& wanted,
                                   bool& written)
{
    const int32_t loc = r_.header_.Localizador;
    written = false;
    HR_RECORD e{};
    if (!RackGet(habitacion, e)) return true;  // a room without rack entry: nothing to write
    if (e.HR_LOCALIZADOR != 0 && e.HR_LOCALIZADOR != loc) return Taken(habitacion, BusinessDate());
    if (!fill) return true;
    wanted = e;
    fill(wanted);
    if (std::memcmp(&wanted, &e, sizeof e) == 0) return true;
    // A failed put may bring back the stored entry, so a separate copy is passed and wanted stays
    // as intended.
    HR_RECORD put = wanted;
    if (!RackPut(put)) return put.HR_LOCALIZADOR != 0 && put.HR_LOCALIZADOR != loc ? Taken(habitacion, BusinessDate()) : false;
    written = true;
    return true;
}

// A save after RackMoveInGroup may rewrite the same entry, so the wanted content is put back. The
// stamp and Estado come from the entry as it is now; with the old stamp the write would count as
// stale.
bool RedodidSaver::KeepRackEntry(const HR_RECORD& wanted)
{
    HR_RECORD now{};
    if (!RackGet(wanted.HR_NUMERO, now)) return true;
    HR_RECORD put = wanted;
    put.Sello = now.Sello;
    put.Estado = now.Estado;
    if (std::memcmp(&put, &now, sizeof now) == 0) return true;
    return RackPut(put);
}

// Removes the booking from the whole rack, both as occupant and as departing. Only the locator of
// the given record is used, which is why FreeRoomsInGroup can pass an otherwise empty one.
bool RedodidSaver::ClearRackDay(const ED_RECORD& old)
{
    const int32_t loc = old.Localizador;
    for (int32_t room : RackRooms()) {
        HR_RECORD e{};
        if (!RackGet(room, e) || (e.HR_LOCALIZADOR != loc && e.HR_LOCSALIDA != loc)) continue;
        const bool ocupante = e.HR_LOCALIZADOR == loc;
        if (ocupante) e.HR_LOCALIZADOR = 0;
        if (e.HR_LOCSALIDA == loc) e.HR_LOCSALIDA = 0;
        // If only the departing locator was this booking's and someone else is in the room, the
        // name, dates and state belong to that occupant and stay.
        if (ocupante || e.HR_LOCALIZADOR == 0) ClearRackEntry(e);
        if (!RackPut(e)) return false;
    }
    return true;
}

// Clears the rack first, then collects the rooms from the plan and gives each back. The rooms must
// be collected before the first is freed, because freeing empties the very slots that are
// searched.
bool RedodidSaver::FreeRoomsInGroup(bool& daysChanged)
{
    TRedodid& r = r_;
    const int32_t loc = r.header_.Localizador;
    if (loc == 0) return true;
    ED_RECORD any{};
    any.Localizador = loc;
    if (!ClearRackDay(any)) return false;
    if (r.header_.Llegada == 0) return true;
    // The rooms the booking holds in the planning, whatever the option: on its arrival, and from
    // the business date on (a room given during the stay).
    std::set<int32_t> rooms;
    OwnCursor hp("HPFECHA");
    // Both dates are the same for a stay that has not begun; the set keeps each room once.
    for (const uint16_t fecha : {uint16_t{r.header_.Llegada}, LaterDay(r.header_.Llegada, BusinessDate())}) {
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = fecha;
        if (!hp->Find()) {
            if (!IsNoRecord(hp->Result)) return Fail(hp->Result);
            continue;
        }
        const HP_RECORD& day = hp->Rec<HP_RECORD>();
        for (int i = 0; i < kHabPlanSlots && day.Slots[i].Habitacion != 0; ++i)
            if (day.Slots[i].Localizador == loc) rooms.insert(int32_t{day.Slots[i].Habitacion});
    }
    // Without pre-assignment the days keep their rooms as before: only the nights are given back.
    for (int32_t room : rooms)
        if (!HabAssignInGroup(room, kHabQuitar, 0, daysChanged, !OptPreAsignacion())) return false;
    return true;
}

// Finds the rooms of the stay as loaded, not as edited, since the plan still shows the stored
// dates.
std::vector<HpSlot> RedodidSaver::PlannedSlots()
{
    const EG_RECORD& lh = r_.loadedHeader_;
    std::vector<HpSlot> mine;
    if (lh.Localizador == 0 || lh.Llegada == 0) return mine;
    const uint16_t hoy = BusinessDate();
    OwnCursor hp("HPFECHA");
    hp->Clear();
    // A future stay is read on its arrival, a running one on its last night: with arrival 10,
    // departure 15 and business date 12 that is night 14, which includes a room given during the
    // stay.
    hp->Rec<HP_RECORD>().Fecha = lh.Llegada > hoy ? uint16_t{lh.Llegada} : PrevDate(lh.Salida);
    if (!hp->Find()) return mine;
    const HP_RECORD& day = hp->Rec<HP_RECORD>();
    for (int i = 0; i < kHabPlanSlots && day.Slots[i].Habitacion != 0; ++i)
        if (day.Slots[i].Localizador == lh.Localizador) mine.push_back(day.Slots[i]);
    return mine;
}

// Moves the planned rooms from the loaded dates to the new ones. With a stay of 10 to 13 changed
// to 12 to 15, nights 10 and 11 are given back and 12 to 14 are taken or refreshed. Nights before
// the business date are not touched.
bool RedodidSaver::MovePlanningInGroup()
{
    TRedodid& r = r_;
    const EG_RECORD& nh = r.header_;
    const EG_RECORD& lh = r.loadedHeader_;
    const int32_t loc = lh.Localizador;
    const uint16_t hoy = BusinessDate();
    // Read before the loop, which clears and rewrites the slots it is taken from.
    const std::vector<HpSlot> mine = PlannedSlots();
    const uint16_t first = LaterDay(EarlierDay(nh.Llegada, lh.Llegada), hoy);
    const uint16_t last = PrevDate(LaterDay(nh.Salida, lh.Salida));
    auto inLoaded = [&](uint32_t d) { return d >= lh.Llegada && d < lh.Salida; };
    auto inNew = [&](uint32_t d) { return d >= nh.Llegada && d < nh.Salida; };

    // The rooms' occupancy, read once per room and year and written back at the end: a night
    // moves in the planning and in the occupancy together, and only where both are free or own.
    struct Year {
        HC_RECORD rec{};
        bool found = false, changed = false;
    };
    std::map<std::pair<int32_t, uint16_t>, Year> years;
    OwnCursor hc("HCNUFE");
    auto seek = [&](int32_t room, uint16_t enero) {
        hc->Clear();
        hc->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(room);
        hc->Rec<HC_RECORD>().Anyo = enero;
        return hc->Find();
    };
    // Returns the cached year of a room, reading it on first use, or null after a read error. The
    // pointer stays valid while more years are added, because a std::map does not move its
    // elements.
    auto year = [&](int32_t room, uint16_t d) -> Year* {
        const uint16_t enero = FirstDayOfYear(d);
        auto [it, added] = years.try_emplace({room, enero});
        if (!added) return &it->second;
        Year& y = it->second;
        y.found = seek(room, enero);
        if (!y.found && !IsNoRecord(hc->Result)) {
            (void)Fail(hc->Result);
            return nullptr;
        }
        y.rec = hc->Rec<HC_RECORD>();
        y.rec.Habitacion = static_cast<int16_t>(room);
        y.rec.Anyo = enero;
        return &y;
    };

    for (uint32_t dd = first; dd <= last; ++dd) {
        const uint16_t d = static_cast<uint16_t>(dd);
        // A night of the new stay takes the rooms; one the stay leaves gives them back; a night
        // between two stays that do not meet is neither's.
        const bool put = inNew(d);
        if (!put && !inLoaded(d)) continue;
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = d;
        const bool found = hp->Find();
        if (!found && !IsNoRecord(hp->Result)) return Fail(hp->Result);
        if (!found && (!put || mine.empty())) continue;  // nothing of this booking there, nothing to put
        if (!found) InitHabPlanDia(*hp, d);
        HP_RECORD& day = hp->Rec<HP_RECORD>();
        bool changed = false;
        if (put) {
            for (const HpSlot& m : mine) {
                const int i = FindSlot(day, m.Habitacion);
                if (i < 0) continue;
                Year* y = year(m.Habitacion, d);
                if (y == nullptr) return false;
                const int at = d - y->rec.Anyo;
                const int32_t held = y->rec.Localizador[at];
                HpSlot& s = day.Slots[i];
                // Another booking holds the room on a night the stay moves onto: nothing moves.
                if ((s.Localizador != 0 && s.Localizador != loc) || (held != 0 && held != loc)) return Taken(m.Habitacion, d);
                // A free slot takes the copy from the reference night, persons included; an own
                // slot keeps its persons. The locator, name, dates and state are refreshed in both
                // cases.
                if (s.Localizador == 0) s = m;
                s.Localizador = nh.Localizador;
                s.Nombre.SetTextCut(r.NombreHabitacion(m.Habitacion, d));
                s.Llegada = nh.Llegada;
                s.Salida = nh.Salida;
                s.Estado = d == nh.Llegada ? 3 : 4;
                changed = true;
                if (held != nh.Localizador) {
                    y->rec.Localizador[at] = nh.Localizador;
                    y->changed = true;
                }
            }
        } else {
            // A night the stay leaves: every room the booking holds on it, not only the moved ones.
            for (int i = 0; i < kHabPlanSlots && day.Slots[i].Habitacion != 0; ++i) {
                HpSlot& s = day.Slots[i];
                if (s.Localizador != loc) continue;
                Year* y = year(s.Habitacion, d);
                if (y == nullptr) return false;
                const int at = d - y->rec.Anyo;
                // The occupancy is cleared only where it names this booking, even if the plan slot
                // did.
                if (y->rec.Localizador[at] == loc) {
                    y->rec.Localizador[at] = 0;
                    y->changed = true;
                }
                s.Localizador = 0;
                (void)s.Nombre.SetRaw("");
                s.Personas = 0;
                s.Estado = 0;
                s.Salida = s.Llegada = 0;
                changed = true;
            }
        }
        if (!changed) continue;
        if (!found && !KeyForAdd(TKeyLock::Plan(d))) return false;
        if (!(found ? hp->Update() : hp->Add())) return Fail(hp->Result);
    }
    for (auto& [key, y] : years) {
        if (!y.changed) continue;
        if (y.found) {
            // The cursor has since moved to other rooms and years, so the record is found again
            // before it is updated.
            if (!seek(key.first, key.second)) return Fail(hc->Result);
        } else if (!KeyForAdd(TKeyLock::Ocupacion(static_cast<int16_t>(key.first), key.second))) {
            return false;
        }
        hc->Rec<HC_RECORD>() = y.rec;  // with the stamp it was read with
        if (!(y.found ? hc->Update() : hc->Add())) return Fail(hc->Result);
    }
    return true;
}

// Brings the rack and the room's charges in line with a changed day record. The order matters:
// entries already held get the new name and dates, charges follow the room, the old room is
// released, and last the new room is taken.
bool RedodidSaver::UpdateRackDay(const ED_RECORD& old, const ED_RECORD& nuevo)
{
    TRedodid& r = r_;
    const EG_RECORD& nh = r.header_;
    const EG_RECORD& lh = r.loadedHeader_;
    const int32_t loc = nh.Localizador;
    const uint16_t hoy = BusinessDate();
    const bool nameOrDeparture = std::memcmp(&lh.Nombre, &nh.Nombre, sizeof nh.Nombre) != 0 || lh.Salida != nh.Salida;
    const bool habCambiada = old.Habitacion != nuevo.Habitacion;
    // With the same room, day type, name and departure there is nothing to show differently.
    if (!habCambiada && old.TipoDia == nuevo.TipoDia && !nameOrDeparture) return true;

    if (nameOrDeparture && lh.Localizador == nh.Localizador && loc != 0) {
        for (int32_t room : RackRooms()) {
            HR_RECORD e{};
            if (!RackGet(room, e)) continue;
            if (!(e.HR_LOCALIZADOR == loc || (e.HR_LOCALIZADOR == 0 && e.HR_LOCSALIDA == loc))) continue;
            const HR_RECORD before = e;
            e.HR_NOMBRE.SetTextCut(nh.Nombre.Text());
            e.HR_SALIDA = nh.Salida;
            e.HR_LLEGADA = nh.Llegada;
            // State 2 is leaving today, 3 arriving today and 4 in between. The lines below match
            // the locators to it: 2 keeps only HR_LOCSALIDA, 3 only HR_LOCALIZADOR, and 4 both.
            e.HR_ESTADO = nh.Salida == hoy ? 2 : (nh.Llegada == hoy ? 3 : 4);
            if (e.HR_ESTADO == 2 || e.HR_ESTADO == 4) e.HR_LOCSALIDA = loc;
            if (e.HR_ESTADO == 3 || e.HR_ESTADO == 4) e.HR_LOCALIZADOR = loc;
            if (e.HR_ESTADO == 2 && e.HR_LOCALIZADOR == loc) e.HR_LOCALIZADOR = 0;
            if (e.HR_ESTADO == 3 && e.HR_LOCSALIDA == loc) e.HR_LOCSALIDA = 0;
            if (std::memcmp(&before, &e, sizeof e) != 0 && !RackPut(e)) return false;
        }
    }

    // A date of 0 means that there was no earlier day record, so no charges exist under an old
    // room.
    const bool sameLoc = old.Localizador == nuevo.Localizador && old.Fecha != 0;
    if (habCambiada && sameLoc && nuevo.Habitacion != kHabitacionSinPersonas) {
        const int32_t antes = old.Habitacion, ahora = nuevo.Habitacion;
        OwnCursor fx("FXREFE");
        fx->Clear();
        fx->Rec<FX_RECORD>().FX_LOCALIZADOR = loc;
        // Search positions on the booking's first record and Next walks on, so the loop has to
        // stop itself at the first other locator.
        for (bool ok = fx->Search(); ok && fx->Rec<FX_RECORD>().FX_LOCALIZADOR == loc; ok = fx->Next()) {
            if (fx->Rec<FX_RECORD>().FX_HABITACION != antes) continue;
            fx->Rec<FX_RECORD>().FX_HABITACION = ahora;
            if (!fx->Update()) return Fail(fx->Result);
        }
        OwnCursor fa("FARE");
        fa->Clear();
        fa->Rec<FA_RECORD>().Localizador = loc;
        for (bool ok = fa->Search(); ok && fa->Rec<FA_RECORD>().Localizador == loc; ok = fa->Next()) {
            if (fa->Rec<FA_RECORD>().Habitacion != antes) continue;
            const FA_RECORD before = fa->Rec<FA_RECORD>();
            if (before.Numero != 0) {  // an issued invoice keeps its previous record
                if (int rc = AppendInvoiceHistory(before, GetOperador()); rc != 0) return Fail(rc);
            }
            fa->Rec<FA_RECORD>().Habitacion = static_cast<int16_t>(ahora);
            if (!fa->Update()) return Fail(fa->Result);
        }
    }

    if (old.Fecha == hoy && habCambiada && old.Habitacion != 0) {
        HR_RECORD n{}, o{};
        // If the new room already shows this booking, the old entry is left as it is; otherwise
        // the booking is taken out of the old room.
        const bool holds = RackGet(nuevo.Habitacion, n) && (n.HR_LOCALIZADOR == loc || n.HR_LOCSALIDA == loc);
        if (!holds && RackGet(old.Habitacion, o) && (o.HR_LOCALIZADOR == old.Localizador || o.HR_LOCSALIDA == old.Localizador)) {
            if (o.HR_LOCALIZADOR == old.Localizador) o.HR_LOCALIZADOR = 0;
            if (o.HR_LOCSALIDA == old.Localizador) o.HR_LOCSALIDA = 0;
            if (o.HR_LOCALIZADOR == 0) ClearRackEntry(o);
            if (!RackPut(o)) return false;
        }
    }

    HR_RECORD e{};
    if (nuevo.Fecha == hoy && nuevo.Habitacion != 0 && RackGet(nuevo.Habitacion, e)) {
        const int32_t ocupante = e.HR_LOCALIZADOR;
        // On the departure day another occupant is no obstacle, as this booking only leaves. The
        // booking in cedente is accepted as well. Anyone else makes the room taken.
        if (hoy != nh.Salida && ocupante != 0 && ocupante != loc && ocupante != cedente) return Taken(nuevo.Habitacion);
        const HR_RECORD before = e;
        // The arrival day has no departing booking and the departure day no occupant of this stay;
        // on the days between both locators are set.
        if (hoy != nh.Llegada) e.HR_LOCSALIDA = loc;
        if (hoy != nh.Salida) e.HR_LOCALIZADOR = loc;
        if (e.HR_ESTADO == 2) (void)e.HR_NOMBRE.SetRaw("");
        // With another booking in the room, its name, dates and state must not be overwritten.
        if (e.HR_LOCALIZADOR == loc || e.HR_LOCALIZADOR == 0) {
            e.HR_ESTADO = hoy == nh.Salida ? 2 : (hoy == nh.Llegada ? 3 : 4);
            const std::string nombre = nh.Nombre.Text();
            if (e.HR_NOMBRE.Text() != nombre) e.HR_NOMBRE.SetTextCut(nombre);
            e.HR_SALIDA = nh.Salida;
            e.HR_LLEGADA = nh.Llegada;
            if (habCambiada) e.HR_PERSONAS = nuevo.Personas;
        }
        if (std::memcmp(&before, &e, sizeof e) != 0 && !RackPut(e)) return false;
    }
    // RoomWrite calls onRoomChange for this flag, but only once the operation has succeeded.
    roomChanged = true;
    return true;
}

// ---------------------------------------------------------------- public verbs

void TRedodid::CountPlanningRooms()
{
    hasPlanningRooms_ = false;
    planningRooms_ = 0;
    const uint16_t llegada = header_.Llegada;
    if (!OptPreAsignacion() || llegada == 0 || llegada < BusinessDate() || header_.Localizador == 0) return;
    OwnCursor hp("HPFECHA");
    hp->Clear();
    hp->Rec<HP_RECORD>().Fecha = llegada;
    if (!hp->Find()) {
        // The first read error is kept; a later one does not replace it.
        if (!IsNoRecord(hp->Result) && lectura_ == 0) lectura_ = hp->Result;
        return;
    }
    const HP_RECORD& day = hp->Rec<HP_RECORD>();
    for (int i = 0; i < kHabPlanSlots && day.Slots[i].Habitacion > 0; ++i)
        if (day.Slots[i].Localizador == header_.Localizador) ++planningRooms_;
    hasPlanningRooms_ = planningRooms_ > 0;
}

// Common frame of the room operations. It waits for the day thread, remembers the object's state,
// and runs the body and one Finish in a single operation. Notes file and room callback follow only
// on success.
bool TRedodid::RoomWrite(const std::vector<int32_t>& rooms, const std::function<bool(RedodidSaver&)>& body)
{
    WaitEdThread();
    takenRoom_ = 0;
    takenNight_ = 0;
    const ObjectState before{header_, loadedHeader_, days_, loadedDays_, headerRecNo_};
    RedodidSaver s(*this);
    s.rooms = rooms;
    s.deferFinish = true;  // one Finish for every save of the operation: the table copies change at the commit
    const bool ok =
        RunOperation(s, true, Earlier(header_.Llegada, loadedHeader_.Llegada), LaterDay(header_.Salida, loadedHeader_.Salida),
                     lastResult_, [&] { return body(s) && s.Finish(); });
    if (ok) {
        if (s.saved) {
            // The loaded copies move on only if the booking itself was saved; a pure rack or plan
            // change leaves them as they were.
            loadedHeader_ = header_;
            loadedDays_ = days_;
        }
        if (s.notesWritten) (void)MirrorNotes();
        if (s.roomChanged && onRoomChange) onRoomChange(this);
        return true;
    }
    // On failure the object goes back to its state before the call. The exception is a header
    // changed elsewhere while keepOnStale is off; then nothing is restored here.
    if (!headerChanged_ || keepOnStale) Restore(before);
    return false;
}

// Needs a booking that is both numbered and loaded. The body reports through its flag whether day
// records changed, and only then is the booking saved.
bool TRedodid::RoomOperation(const std::vector<int32_t>& rooms, const std::function<bool(RedodidSaver&, bool&)>& body)
{
    if (header_.Localizador == 0 || loadedHeader_.Localizador == 0) return false;
    return RoomWrite(rooms, [&](RedodidSaver& s) {
        bool daysChanged = false;
        return body(s, daysChanged) && (!daysChanged || s.SaveInGroup(false));
    });
}

bool TRedodid::HabAssign(int32_t habitacion, int mode, uint16_t fecha)
{
    return RoomOperation({habitacion},
                         [&](RedodidSaver& s, bool& changed) { return s.HabAssignInGroup(habitacion, mode, fecha, changed); });
}

bool TRedodid::SaveAndAssign(const std::vector<int32_t>& habitaciones, int mode)
{
    const bool ok = RoomWrite(habitaciones, [&](RedodidSaver& s) {
        // The booking is saved first, so a new one has its locator before any room is written
        // under it.
        if (!s.SaveInGroup(freeRoomsOnSave_)) return false;
        // The rooms continue from the booking as just written.
        loadedHeader_ = header_;
        loadedDays_ = days_;
        bool daysChanged = false;
        for (int32_t room : habitaciones)
            if (!s.HabAssignInGroup(room, mode, 0, daysChanged)) return false;
        return !daysChanged || s.SaveInGroup(false);
    });
    // CheckIn later uses these rooms instead of searching the plan.
    if (ok) checkInRooms = habitaciones;
    return ok;
}

// Runs up to four steps in one operation: the rack entry, the principal room of the day records,
// the rack entry again if the save changed it, and the assignment. A failure in one step undoes
// the object's changes through RoomWrite.
bool TRedodid::MoveRoom(const TRoomMove& m)
{
    if (header_.Localizador == 0 || loadedHeader_.Localizador == 0) return false;
    return RoomWrite({m.habitacion}, [&](RedodidSaver& s) {
        HR_RECORD wanted{};
        bool rackWritten = false;
        // Tonight's entry is checked before the save can make the room the principal one.
        if ((m.rack || (m.tomar && m.principal)) && !s.RackMoveInGroup(m.habitacion, m.rack, wanted, rackWritten)) return false;
        if (m.principal) {
            // The principal room changes from the business date to the departure; earlier days
            // keep the room that was really used.
            for (uint32_t d = BusinessDate(); d <= header_.Salida; ++d)
                if (const int i = DayIndex(static_cast<uint16_t>(d)); i >= 0) days_[i].Habitacion = *m.principal;
            if (!s.SaveInGroup(false)) return false;
            loadedHeader_ = header_;
            loadedDays_ = days_;
        }
        if (rackWritten && !s.KeepRackEntry(wanted)) return false;
        bool daysChanged = false;
        // Mode 0 means that no assignment was asked for.
        if (m.modo != 0 && !s.HabAssignInGroup(m.habitacion, m.modo, m.fecha, daysChanged, m.soloOcupacion)) return false;
        return !daysChanged || s.SaveInGroup(false);
    });
}

// The result only says whether the reading worked; whether the room is free comes back in free,
// with the first night found in night. The occupancy of the whole range is checked before the
// plan, so the night named is not necessarily the earliest conflict of the two.
bool RedodidSaver::RoomFree(int32_t habitacion, uint16_t first, uint16_t last, bool& free, uint16_t& night)
{
    const int32_t loc = r_.header_.Localizador;
    auto freeFor = [loc](int32_t holder) { return holder == 0 || holder == loc; };
    auto heldOn = [&](uint32_t d) {
        free = false;
        night = static_cast<uint16_t>(d);
        // True, because finding the room held is an answer and not a read error.
        return true;
    };
    free = true;
    OwnCursor hc("HCNUFE");
    for (uint32_t d = first; d <= last;) {
        const uint16_t enero = FirstDayOfYear(static_cast<uint16_t>(d));
        const uint32_t finAnyo = std::min<uint32_t>(last, LastDayOfYear(static_cast<uint16_t>(d)));
        hc->Clear();
        hc->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(habitacion);
        hc->Rec<HC_RECORD>().Anyo = enero;
        const bool found = hc->Find();
        if (!found && !IsNoRecord(hc->Result)) return Fail(hc->Result);
        // A year without a record has no bookings, so its nights count as free.
        for (; d <= finAnyo; ++d)
            if (found && !freeFor(hc->Rec<HC_RECORD>().Localizador[d - enero])) return heldOn(d);
    }
    OwnCursor hp("HPFECHA");
    for (uint32_t d = first; d <= last; ++d) {
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = static_cast<uint16_t>(d);
        if (!hp->Find()) {
            if (!IsNoRecord(hp->Result)) return Fail(hp->Result);
            continue;
        }
        const int i = FindSlot(hp->Rec<HP_RECORD>(), habitacion);
        // A room that is not in the day's plan does not block the night.
        if (i >= 0 && !freeFor(hp->Rec<HP_RECORD>().Slots[i].Localizador)) return heldOn(d);
    }
    return true;
}

// Takes the rooms of the last SaveAndAssign or, without them, those planned for the business date.
// Rooms already occupied by this booking are skipped, so a repeated check-in completes only what
// is still open.
bool TRedodid::CheckIn(uint16_t fecha)
{
    if (header_.Localizador == 0) return false;
    std::vector<int32_t> rooms = checkInRooms;
    if (rooms.empty()) {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = BusinessDate();
        if (hp->Find()) {
            const HP_RECORD& day = hp->Rec<HP_RECORD>();
            for (int i = 0; i < kHabPlanSlots && day.Slots[i].Habitacion != 0; ++i)
                if (day.Slots[i].Localizador == header_.Localizador) rooms.push_back(int32_t{day.Slots[i].Habitacion});
            // A fixed ascending order makes the room named in a message the lowest one.
            std::sort(rooms.begin(), rooms.end());
        } else if (!IsNoRecord(hp->Result)) {
            lastResult_ = hp->Result;
            return false;
        }
    }
    const int32_t loc = header_.Localizador;
    return RoomOperation(rooms, [&](RedodidSaver& s, bool& changed) {
        // A room whose rack entry holds the booking arrived or staying is in already: not again.
        std::vector<int32_t> pendientes;
        for (int32_t room : rooms) {
            HR_RECORD e{};
            if (s.RackGet(room, e) && e.HR_LOCALIZADOR == loc && (e.HR_ESTADO == 3 || e.HR_ESTADO == 4)) {
                // Remembers the first room already in, for the message that the check-in was done
                // before.
                if (takenRoom_ == 0) takenRoom_ = room;
                continue;
            }
            pendientes.push_back(room);
        }
        // Checked inside the operation so that the special code reaches LastResult, from which
        // TRoomOperationReport picks its text.
        if (rooms.empty()) return s.Fail(kCheckInSinHabitaciones);
        if (pendientes.empty()) return s.Fail(kCheckInYaHecho);
        // Some rooms are still to do, so the room noted above must not appear as a taken one.
        takenRoom_ = 0;
        // The log entry is written in the same operation as the rooms; if it fails, no room is
        // assigned.
        if (!s.WriteLog(kLogCheckIn, 7)) return false;
        for (int32_t room : pendientes)
            if (!s.HabAssignInGroup(room, kHabAsignar, fecha, changed)) return false;
        return true;
    });
}

bool TRedodid::FreeRooms()
{
    // No rooms are named in advance, because FreeRoomsInGroup finds them in the plan.
    return RoomOperation({}, [&](RedodidSaver& s, bool& changed) { return s.FreeRoomsInGroup(changed); });
}

// Turns the result of a room operation into the text for the user. The codes for check-in and for
// a taken room get their own sentences; anything else gives the database's report.
std::string TRoomOperationReport::Text(const TRedodid& r, const std::string& refused, const std::string& failed)
{
    const std::string said = report_.Text(failed);  // also drops what the database said of a taken room
    if (r.LastResult() == kCheckInSinHabitaciones)
        return "No hay habitaciones pre-asignadas para hoy: no se ha hecho el check-in";
    if (r.LastResult() == kCheckInYaHecho)
        return "El check-in ya estaba hecho: habitación " + std::to_string(r.TakenRoom()) + " ocupada por esta redodid";
    if (r.LastResult() == kHabitacionTomada) {
        std::string text = "La habitación " + std::to_string(r.TakenRoom()) + " está ocupada por otra redodid";
        // The night is known only when a certain date was in conflict; without one the text names
        // just the room.
        if (r.TakenNight() != 0) text += " la noche del " + ShowDate(r.TakenNight());
        return text + ": " + refused;
    }
    return said;
}
