/*
 * Reads a group's rooms and guest names from the rack (HABRACK) or the planning (HPFECHA), and
 * writes changed names and the departure-day check-out. Which source counts depends on where the
 * business date lies between Llegada and Salida. Writes rely on the record's stamp: a conflict
 * comes back as kHabitacionesCambiadas, with the room added to the caller's list. The check-out
 * first computes the new rack records and then writes them together, so its first step alters
 * nothing in the database.
 */
#include "frontoffice/stay/roomingmodel.h"

#include <algorithm>

#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

bool ReadPlan(OwnCursor& hp, uint16_t day)
{
    hp->Clear();
    hp->Rec<HP_RECORD>().Fecha = day;
    return hp->Find();
}

// A name can fail on several nights of the same room, so a room is listed once. With a null list
// the caller gets only the code.
void Refuse(std::vector<int32_t>* rehusadas, int32_t room)
{
    if (rehusadas != nullptr && std::find(rehusadas->begin(), rehusadas->end(), room) == rehusadas->end())
        rehusadas->push_back(room);
}

int Code(int rc) { return rc == recordstore::kChanged ? kHabitacionesCambiadas : rc; }

}  // namespace

// The first row not below the room decides: with 101 and 105 present, 103 goes between them, while
// a second 105 overwrites name and stamp, the stamp becoming 0 when none is given.
void AddFilaRooming(std::vector<RoomingFila>& filas, int32_t habitacion, const std::string& nombre, double sello)
{
    auto it = std::find_if(filas.begin(), filas.end(), [&](const RoomingFila& f) { return f.habitacion >= habitacion; });
    if (it != filas.end() && it->habitacion == habitacion) {
        it->nombre = nombre;
        it->sello = sello;
    } else {
        filas.insert(it, RoomingFila{habitacion, nombre, sello});
    }
}

std::vector<RoomingFila> FilasRooming(const EG_RECORD& g)
{
    std::vector<RoomingFila> filas;
    const uint16_t hoy = BusinessDate();
    // Rooms without a booking carry locator 0, so a record without a locator would match them.
    if (g.Localizador == 0) return filas;
    if (g.Llegada <= hoy && hoy < g.Salida) {
        OwnTable rack("HABRACK");
        for (bool ok = rack->First(); ok; ok = rack->Next()) {
            const HR_RECORD& e = rack->Rec<HR_RECORD>();
            if (e.HR_LOCALIZADOR == g.Localizador) AddFilaRooming(filas, e.HR_NUMERO, e.HR_NOMBRE.Text(), e.Sello);
        }
    }
    const bool pre = OptPreAsignacion();
    // Planning is read only where the rack gave no rows, so the two never mix. A stay of 100 to
    // 103 uses day 103 once hoy is 103 or later. It uses day 100 while hoy is below 100 or, with
    // no rack rows yet, equal to it, and both of these need pre-assignment.
    if ((pre && g.Llegada > hoy) || (pre && g.Llegada == hoy && filas.empty()) || g.Salida <= hoy) {
        OwnCursor hp("HPFECHA");
        if (ReadPlan(hp, g.Llegada < hoy ? g.Salida : g.Llegada)) {
            const HP_RECORD& day = hp->Rec<HP_RECORD>();
            for (const HpSlot& s : day.Slots)
                if (s.Habitacion != 0 && s.Localizador == g.Localizador) AddFilaRooming(filas, s.Habitacion, s.Nombre.Text());
            // A group leaving on this day stands in the slot as the previous booking, possibly
            // beside a new arrival in the same room. A room found in both passes keeps the name of
            // this second one.
            for (const HpSlot& s : day.Slots)
                if (s.Habitacion != 0 && s.LocalizadorAnterior == g.Localizador)
                    AddFilaRooming(filas, s.Habitacion, s.NombreAnterior.Text());
        }
    }
    return filas;
}

int GrabarNombreRooming(const EG_RECORD& g, int32_t habitacion, const std::string& nombre, std::vector<int32_t>* rehusadas,
                        double* sello)
{
    const uint16_t hoy = BusinessDate();
    int result = 0;
    // The first failure gives the result, but it does not stop the nights that follow.
    auto fail = [&](int rc) {
        Refuse(rehusadas, habitacion);
        if (result == 0) result = Code(rc);
    };
    if (g.Llegada <= hoy && hoy < g.Salida) {
        OwnTable rack("HABRACK");
        if (rack->Find(habitacion) && rack->Rec<HR_RECORD>().HR_LOCALIZADOR != 0) {
            if (sello != nullptr && *sello != 0) rack->Rec<HR_RECORD>().Sello = *sello;  // over the record as shown
            rack->Rec<HR_RECORD>().HR_NOMBRE.SetTextCut(nombre);
            if (int rc = rack->Update(); rc != 0) fail(rc);
            else if (sello != nullptr) *sello = rack->Rec<HR_RECORD>().Sello;
        }
    }
    if (!OptPreAsignacion()) return result;
    OwnCursor hp("HPFECHA");
    // Past nights are left alone and the departure day is not a night: a stay of 100 to 103 with
    // hoy 101 writes days 101 and 102. A day without a planning record is skipped, not counted as
    // a failure.
    for (uint32_t d = std::max<uint32_t>(g.Llegada, hoy); d < g.Salida; ++d) {
        if (!ReadPlan(hp, static_cast<uint16_t>(d))) continue;
        HP_RECORD& day = hp->Rec<HP_RECORD>();
        // Slots are taken as ascending by room, so the first one not below the room is either its
        // own or shows that it has none. The locator check keeps another booking's name untouched.
        auto slot =
            std::find_if(std::begin(day.Slots), std::end(day.Slots), [&](const HpSlot& s) { return s.Habitacion >= habitacion; });
        if (slot == std::end(day.Slots) || slot->Habitacion != habitacion || slot->Localizador != g.Localizador) continue;
        slot->Nombre.SetTextCut(nombre);
        if (!hp->Update()) fail(hp->Result);
    }
    return result;
}

int SalidaGrupo(const EG_RECORD& g, bool liberar, std::vector<int32_t>* rehusadas)
{
    return EscribirSalidaGrupo(CambiosSalidaGrupo(g, liberar), rehusadas);
}

std::vector<HR_RECORD> CambiosSalidaGrupo(const EG_RECORD& g, bool liberar)
{
    std::vector<HR_RECORD> cambios;
    const uint16_t hoy = BusinessDate();
    if (g.Salida != hoy || g.Localizador == 0) return cambios;
    const bool pre = liberar && OptPreAsignacion();
    HP_RECORD plan{};
    if (pre) {
        OwnCursor hp("HPFECHA");
        if (ReadPlan(hp, hoy)) plan = hp->Rec<HP_RECORD>();
    }
    int slot = 0;
    OwnTable rack("HABRACK");
    for (bool ok = rack->First(); ok; ok = rack->Next()) {
        HR_RECORD e = rack->Rec<HR_RECORD>();
        if (e.HR_LOCALIZADOR != 0 || e.HR_LOCSALIDA != g.Localizador) continue;
        // Without liberar only the name would change, so a room that has none needs no write.
        if (e.HR_NOMBRE.Raw().empty() && !liberar) continue;
        (void)e.HR_NOMBRE.SetRaw("");
        if (liberar) {
            e.HR_ESTADO = 0;
            e.HR_LOCSALIDA = 0;
            e.HR_SALIDA = 0;
            e.HR_PERSONAS = 0;
            e.HR_LLEGADA = 0;
            if (pre) {
                // The slot index only moves forward, which needs rack and planning both ascending
                // by room. With slots 101 and 104, room 103 stops at 104 without a match, and room
                // 104 then matches there. The upper bound keeps the index valid when the planning
                // is full.
                while (slot < kHabPlanSlots - 1 && plan.Slots[slot].Habitacion != 0 && plan.Slots[slot].Habitacion < e.HR_NUMERO)
                    ++slot;
                const HpSlot& s = plan.Slots[slot];
                if (s.Habitacion == e.HR_NUMERO && s.Localizador != 0) {
                    e.HR_ESTADO = 6;
                    e.HR_NOMBRE.SetTextCut(s.Nombre.Text());
                    e.HR_LOCALIZADOR = s.Localizador;
                }
            }
        }
        cambios.push_back(e);
    }
    return cambios;
}

int EscribirSalidaGrupo(const std::vector<HR_RECORD>& cambios, std::vector<int32_t>* rehusadas)
{
    if (cambios.empty()) return 0;
    // Every room or none: a room changed or gone meanwhile, or a write that failed, leaves the
    // whole check-out unwritten.
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnTable rack("HABRACK");
    if (int rc = rack->MassInsert(); rc != 0) return rc;
    int result = 0;
    for (const HR_RECORD& e : cambios) {
        int rc = recordstore::kNotFound;  // a room gone meanwhile is refused too
        if (rack->Find(e.HR_NUMERO)) {
            rack->Rec<HR_RECORD>() = e;  // the stamp read: compare-and-set
            rc = rack->Update();
        }
        if (rc == 0) continue;
        Refuse(rehusadas, e.HR_NUMERO);
        if (result == 0) result = Code(rc);
        if (rc != recordstore::kChanged && rc != recordstore::kNotFound) break;  // no further write in a failed group
    }
    // Committed only when no room was refused. Mass mode is ended either way, so the loop above
    // must break and not return.
    if (result == 0) result = group.Commit();
    if (int rc = rack->EndMassInsert(); rc != 0 && result == 0) result = rc;
    if (result == 0) SyncCatalog().WaitForNotices();  // the rack copy as committed
    return result;
}

std::string TextoHabitacionesCambiadas(const std::vector<int32_t>& rooms)
{
    std::string text = rooms.size() == 1 ? "Habitación cambiada en otro puesto, no se ha modificado:"
                                         : "Habitaciones cambiadas en otro puesto, no se han modificado:";
    for (size_t i = 0; i < rooms.size(); ++i) text += (i == 0 ? " " : ", ") + std::to_string(rooms[i]);
    return text;
}
