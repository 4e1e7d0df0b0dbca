/*
 * Builds a day's room slots from the rooms table, realigns an existing day with that table, and
 * counts the rooms a booking holds on a date. A slot list ends at the first slot whose Habitacion
 * is 0, and the loops here rely on that. The two slot functions change only the record in the
 * caller's cursor, so the caller must have loaded the day before a sync and must write it
 * afterwards. The rooms table is read through a local clone, which leaves the caller's cursor
 * where it was.
 */
#include "frontoffice/helpers/habplanday.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/tablerecords_p.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

void SetRoom(HpSlot& slot, const HD_RECORD& room)
{
    std::memset(&slot, 0, sizeof slot);
    // A slot holds the room number in 16 bits, so only the low 16 bits are kept; AlignSlots cuts
    // the number the same way before it compares.
    slot.Habitacion = static_cast<int16_t>(room.Numero & 0xFFFF);
    slot.TipoHabitacion = room.Tipo;
}

}  // namespace

void InitHabPlanDia(TDbIndex& hpfecha, uint16_t date)
{
    HP_RECORD& hp = hpfecha.Rec<HP_RECORD>();
    std::memset(hp.Slots, 0, sizeof hp.Slots);
    hp.Fecha = date;
    TSyncTable rooms;
    SyncCatalog().Table("HABDEF").Clone(rooms);
    int i = 0;
    for (bool ok = rooms.First(); ok && i < kHabPlanSlots; ok = rooms.Next()) SetRoom(hp.Slots[i++], rooms.Rec<HD_RECORD>());
}

namespace {

// Works in two passes: the first closes the gaps left by deleted rooms, the second walks the table
// and the slots side by side and inserts what is missing. It works in place and may drop the last
// slot, which is why SyncHabPlanDia keeps a copy.
bool AlignSlots(HpSlot* slots, TSyncTable& rooms)
{
    bool changed = false;
    // Slots of rooms gone first, so that their places serve the rooms inserted below.
    int kept = 0;
    for (int k = 0; k < kHabPlanSlots && slots[k].Habitacion != 0; ++k) {
        if (!rooms.Find(slots[k].Habitacion)) {
            changed = true;
            continue;
        }
        // With rooms 101, 102, 103 and 102 deleted, slot 2 is copied to slot 1 and kept ends at 2;
        // the clearing below then wipes the leftover copy of 103.
        if (kept != k) std::memcpy(&slots[kept], &slots[k], sizeof(HpSlot));
        ++kept;
    }
    if (changed) std::memset(&slots[kept], 0, sizeof(HpSlot) * (kHabPlanSlots - kept));
    int i = 0;
    for (bool ok = rooms.First(); ok && i < kHabPlanSlots; ok = rooms.Next()) {
        const HD_RECORD& room = rooms.Rec<HD_RECORD>();
        const auto number = static_cast<int16_t>(room.Numero & 0xFFFF);
        // Slots of rooms below this one no longer exist: remove them. Room 0 ends the day's list,
        // so a room after it is appended, never taken for a removed one.
        while (slots[i].Habitacion != 0 && slots[i].Habitacion < number) {
            std::memmove(&slots[i], &slots[i + 1], sizeof(HpSlot) * (kHabPlanSlots - 1 - i));
            std::memset(&slots[kHabPlanSlots - 1], 0, sizeof(HpSlot));
            changed = true;
        }
        if (slots[i].Habitacion != number) {
            // Moving the followers up overwrites the 300th slot. At i = 299 the length is 0 and
            // the new room simply replaces that slot.
            std::memmove(&slots[i + 1], &slots[i], sizeof(HpSlot) * (kHabPlanSlots - 1 - i));
            SetRoom(slots[i], room);
            changed = true;
        }
        ++i;
    }
    // Rooms after the last one of the table were removed too.
    for (; i < kHabPlanSlots && slots[i].Habitacion != 0; ++i) {
        std::memset(&slots[i], 0, sizeof(HpSlot));
        changed = true;
    }
    return changed;
}

}  // namespace

bool SyncHabPlanDia(TDbIndex& hpfecha)
{
    HP_RECORD& day = hpfecha.Rec<HP_RECORD>();
    TSyncTable rooms;
    SyncCatalog().Table("HABDEF").Clone(rooms);
    // Taken before AlignSlots, since this copy is what the check for lost rooms compares with and
    // what restores the day.
    const auto before = std::make_unique<HP_RECORD>(day);
    if (!AlignSlots(day.Slots, rooms)) return false;
    if (before->Slots[kHabPlanSlots - 1].Habitacion == 0) return true;
    // A full day: a room inserted pushed the last slots out. When one of them is a room that still
    // exists, the day keeps its slots rather than lose that room's nights.
    std::unordered_map<int16_t, const HpSlot*> after;
    for (const HpSlot& s : day.Slots) {
        if (s.Habitacion == 0) break;
        after.emplace(int16_t{s.Habitacion}, &s);
    }
    for (const HpSlot& s : before->Slots) {
        if (s.Habitacion == 0) break;
        const auto at = after.find(int16_t{s.Habitacion});
        // The whole slot must match, not just the room number: a room pushed out and put in again
        // would have a cleared slot without its booking.
        const bool kept = at != after.end() && std::memcmp(at->second, &s, sizeof s) == 0;
        if (!kept && rooms.Find(s.Habitacion)) {
            std::memcpy(&day, before.get(), sizeof day);
            DbReport(DbReportKind::DebugLog,
                     "Planning del " + ShowDate(day.Fecha) + " lleno: sin hueco para las habitaciones nuevas");
            return false;
        }
    }
    return true;
}

int CountHabitacionesRedodid(int32_t localizador, uint16_t date)
{
    if (localizador == 0) return 0;
    const uint16_t business = BusinessDate();
    if (date < business) return 0;
    int count = 0;
    // The working date is answered from the rack and later dates from the planning, so the two
    // sources are never added together.
    if (date == business) {
        TSyncTable rack;
        SyncCatalog().Table("HABRACK").Clone(rack);
        for (bool ok = rack.First(); ok; ok = rack.Next()) {
            const HR_RECORD& hr = rack.Rec<HR_RECORD>();
            if (hr.HR_LOCALIZADOR == localizador && hr.HR_ESTADO != 6) ++count;
        }
        return count;
    }
    TDbIndex ix;
    DbCatalog().Index("HPFECHA").Clone(ix);
    ix.Clear();
    ix.Rec<HP_RECORD>().Fecha = date;
    if (ix.Find()) {
        const HpSlot* slots = ix.Rec<HP_RECORD>().Slots;
        for (int i = 0; i < kHabPlanSlots && slots[i].Habitacion != 0; ++i)
            if (slots[i].Localizador == localizador) ++count;
    }
    ix.Done();
    return count;
}
