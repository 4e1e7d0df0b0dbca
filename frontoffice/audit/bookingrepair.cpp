// RecuperarEngrupo and RecuperarEndia: headers and room-day records brought back in line, walking
// ENGRUPO (EGRE) and ENDIA (EDREFE) side by side in locator order.
#include "frontoffice/audit/bookingrepair.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/audit/recoveryreads.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"

namespace {

void DebugLine(const std::string& text) { DbReport(DbReportKind::DebugLog, text); }

// The days of the locator the walking cursor stands on (or after), in date order; the cursor is
// left on the first day of a later locator. Days of lower locators are passed over.
int DiasDe(TDbIndex& ed, bool& hay, int32_t loc, std::vector<ED_RECORD>& out)
{
    // The walk shares `hay` and the cursor between calls, so `loc` must not go down from one call
    // to the next: days already passed are not read again.
    out.clear();
    while (hay && ed.Rec<ED_RECORD>().Localizador < loc) hay = ed.Next();
    // Stops on the first day of a later locator without using it up, so the next call starts from
    // that day.
    for (; hay && ed.Rec<ED_RECORD>().Localizador == loc; hay = ed.Next()) out.push_back(ed.Rec<ED_RECORD>());
    // A false `hay` means either the end of the index or a failed read, and only the cursor's
    // result tells them apart. Without this test a failed read would pass for a booking with fewer
    // days.
    return hay || IsNoRecord(ed.Result) ? 0 : ed.Result;
}

// The day as stored, found by its key on the writing cursor.
bool Situar(TDbIndex& ed, const ED_RECORD& dia)
{
    ed.Clear();
    ed.Rec<ED_RECORD>().Localizador = dia.Localizador;
    ed.Rec<ED_RECORD>().Fecha = dia.Fecha;
    return ed.Find();
}

// A day that is already gone counts as deleted, since the result wanted is its absence.
int Borrar(TDbIndex& ed, const ED_RECORD& dia)
{
    if (!Situar(ed, dia)) return IsNoRecord(ed.Result) ? 0 : ed.Result;
    return ed.Delete() ? 0 : ed.Result;
}

// The departure day: the persons given and no room-type slot, the other slots closing up in order.
void LimpiarSalida(ED_RECORD& d, int16_t personas)
{
    d.Personas = personas;
    // Codes 1 to 20 are dropped and the array starts zeroed, so the freed slots at the end are
    // empty. Codes 3, 56, 12, 58 become 56, 58, 0, 0. Empty slots between others are copied like
    // the rest and keep their place in the order.
    ConceptSlot quedan[15] = {};
    int n = 0;
    for (const ConceptSlot& s : d.Conceptos)
        if (!(s.Codigo >= 1 && s.Codigo <= 20)) quedan[n++] = s;
    std::memcpy(d.Conceptos, quedan, sizeof quedan);
}

// One header's days brought in line with it, in the caller's group.
int AjustarDias(const EG_RECORD& h, const std::vector<ED_RECORD>& dias, TDbIndex& ed)
{
    // Merges the stored days, in date order, with the dates of the stay; `i` is the next stored
    // day not yet dealt with. With arrival 100, departure 103 and days 99, 100 (2 persons), 102 (3
    // persons) and 105: 99 is deleted, 100 kept, 101 added with no persons, 102 kept, 103 added
    // with 3 persons, and 105 deleted.
    const uint16_t llegada = h.Llegada, salida = h.Salida;
    int16_t personas = 0;
    size_t i = 0;
    for (; i < dias.size() && dias[i].Fecha < llegada; ++i)
        if (int rc = Borrar(ed, dias[i]); rc != 0) return rc;
    // The counter is wider than the dates because a 16-bit one would wrap to 0 after a departure
    // of 65535 and the loop would not end.
    for (uint32_t d = llegada; d <= salida; ++d) {
        const auto fecha = static_cast<uint16_t>(d);
        const uint8_t tipo = TipoDeDia(llegada, salida, fecha);
        const bool existe = i < dias.size() && dias[i].Fecha == fecha;
        ED_RECORD dia{};
        if (existe) {
            dia = dias[i++];
            // Only stored days set the count. A day added inside the stay has 0 persons and must
            // not wipe out the figure the departure day is to take.
            if (tipo == 1 || tipo == 2) personas = dia.Personas;
        } else {
            dia.Estado = ' ';
            dia.Localizador = h.Localizador;
            dia.Fecha = fecha;
        }
        dia.TipoDia = tipo;
        if (tipo == 3) LimpiarSalida(dia, personas);
        if (!existe) {
            ed.Clear();
            ed.Rec<ED_RECORD>() = dia;
            if (!ed.Add()) return ed.Result;
            continue;
        }
        // `i` has already moved past this day, so `i - 1` is the day as stored. One that needs no
        // change is not written.
        if (std::memcmp(&dia, &dias[i - 1], sizeof dia) == 0) continue;
        // The day was there when the walk read it, so not finding it now means someone else
        // removed it. That is returned as a change conflict, which fails the group, and not as
        // success.
        if (!Situar(ed, dia)) return IsNoRecord(ed.Result) ? recordstore::kChanged : ed.Result;
        ed.Rec<ED_RECORD>() = dia;  // over the day as read: changed meanwhile gives 9017
        if (!ed.Update()) return ed.Result;
    }
    // What remains is dated after the departure.
    for (; i < dias.size(); ++i)
        if (int rc = Borrar(ed, dias[i]); rc != 0) return rc;
    return 0;
}

// The read-only counterpart of AjustarDias: true when that method would have nothing to write, so
// that no group is opened. The two must keep the same rules; a new rule added only there would
// never reach bookings that pass this test.
bool EnOrden(const EG_RECORD& h, const std::vector<ED_RECORD>& dias)
{
    const uint16_t llegada = h.Llegada, salida = h.Salida;
    // A stay has one day more than its nights: arrival 100 and departure 103 need exactly 4 days.
    // With the count right, the day at position k must be dated arrival + k, which rules out gaps
    // and repeats.
    if (dias.size() != static_cast<size_t>(salida - llegada + 1)) return false;
    int16_t personas = 0;
    for (size_t k = 0; k < dias.size(); ++k) {
        const ED_RECORD& d = dias[k];
        const uint8_t tipo = TipoDeDia(llegada, salida, static_cast<uint16_t>(llegada + k));
        if (d.Fecha != llegada + k || d.TipoDia != tipo) return false;
        if (tipo == 1 || tipo == 2) personas = d.Personas;
        if (tipo != 3) continue;
        // The departure day is in order when cleaning a copy of it changes no byte.
        ED_RECORD limpio = d;
        LimpiarSalida(limpio, personas);
        if (std::memcmp(&limpio, &d, sizeof d) != 0) return false;
    }
    return true;
}

}  // namespace

// The same-day test must come first, or a day-use booking would be taken for an arrival. A date
// outside the stay would give 2, so callers pass only dates from arrival to departure.
uint8_t TipoDeDia(uint16_t llegada, uint16_t salida, uint16_t fecha)
{
    if (llegada == salida) return 4;
    if (fecha == llegada) return 1;
    if (fecha == salida) return 3;
    return 2;
}

EG_RECORD CabeceraDeDias(int32_t localizador, const std::vector<ED_RECORD>& dias)
{
    EG_RECORD h{};
    h.Estado = ' ';
    h.Localizador = localizador;
    for (const ED_RECORD& d : dias) {
        switch (d.TipoDia) {
        case 1:
            h.Llegada = d.Fecha;
            // Only a kind 1 day gives the agency. Without one it stays 0, a value for which
            // RecuperarEndia removes the header.
            h.Agencia = static_cast<int16_t>(d.Lista);
            break;
        case 2:
        case 3:
            h.Salida = d.Fecha;
            // With no arrival day before it, the first stay or departure day stands in as arrival:
            // days 101 (kind 2) and 102 (kind 3) give arrival 101 and departure 102.
            if (h.Llegada == 0) h.Llegada = d.Fecha;
            break;
        case 4:
            h.Llegada = d.Fecha;
            h.Salida = d.Fecha;
            break;
        default: break;
        }
    }
    return h;
}

int RecuperarEngrupo(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("ENDIA").UsedRecs());
    OwnCursor ed("EDREFE");
    OwnCursor eg("EGRE");
    // Headers are added through a cursor of their own, so that `eg` keeps its place in the walk.
    OwnCursor alta("EGRE");
    bool hayDia = ed->First();
    bool hayCabecera = eg->First();
    std::vector<ED_RECORD> dias;
    while (hayDia) {
        const int32_t loc = ed->Rec<ED_RECORD>().Localizador;
        // Also moves `ed` on to the next locator, which is what makes the outer loop advance.
        if (int rc = DiasDe(*ed, hayDia, loc, dias); rc != 0) return rc;
        while (hayCabecera && eg->Rec<EG_RECORD>().Localizador < loc) hayCabecera = eg->Next();
        // A failed read must stop here; otherwise it would look like the end of the headers and
        // every later locator would be given a new one.
        if (!hayCabecera && !IsNoRecord(eg->Result)) return eg->Result;
        const bool existe = hayCabecera && eg->Rec<EG_RECORD>().Localizador == loc;
        for (size_t k = 0; k < dias.size(); ++k) progress.Step();
        if (existe) continue;
        const EG_RECORD h = CabeceraDeDias(loc, dias);
        if (int rc = WriteUnit([&] {
                alta->Clear();
                alta->Rec<EG_RECORD>() = h;
                return alta->Add() ? 0 : alta->Result;
            });
            rc != 0)
            return rc;
    }
    return IsNoRecord(ed->Result) ? 0 : ed->Result;
}

int RecuperarEndia(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("ENGRUPO").UsedRecs());
    OwnCursor eg("EGRE");
    OwnCursor ed("EDREFE");
    OwnCursor escribe("EDREFE");
    OwnCursor baja("EGRE");
    bool hayDia = ed->First();
    // An empty ENDIA is no failure: the walk goes on and adds the days of each room booking.
    if (!hayDia && !IsNoRecord(ed->Result)) return ed->Result;
    std::vector<ED_RECORD> dias;
    bool ok = eg->First();
    for (; ok; ok = eg->Next()) {
        progress.Step();
        const EG_RECORD h = eg->Rec<EG_RECORD>();
        // The days of a skipped hall booking stay unread for now; the next call to DiasDe passes
        // over them as lower locators.
        if (h.Salon != 0) continue;
        const int32_t loc = h.Localizador;
        if (int rc = DiasDe(*ed, hayDia, loc, dias); rc != 0) return rc;
        const bool quitar = h.Agencia == 0 || static_cast<int16_t>(h.Salida) < static_cast<int16_t>(h.Llegada);
        if (quitar) {
            bool facturas = false;
            if (int rc = HayFacturaDe(loc, facturas); rc != 0) return rc;
            if (facturas) {
                DebugLine("Localizador " + std::to_string(loc) + ": cabecera " +
                          (h.Agencia == 0 ? std::string("sin agencia") : std::string("con salida antes de la llegada")) +
                          " conservada con sus días porque tiene facturas");
                continue;
            }
            // Days and header go in one group, through the writing cursors, so a failure cannot
            // leave days without their header or the reverse. A header already gone counts as
            // removed.
            const int rc = WriteUnit([&] {
                for (const ED_RECORD& d : dias)
                    if (int r = Borrar(*escribe, d); r != 0) return r;
                baja->Clear();
                baja->Rec<EG_RECORD>().Localizador = loc;
                if (!baja->Find()) return IsNoRecord(baja->Result) ? 0 : baja->Result;
                return baja->Delete() ? 0 : baja->Result;
            });
            if (rc != 0) return rc;
            continue;
        }
        if (EnOrden(h, dias)) continue;
        if (int rc = WriteUnit([&] { return AjustarDias(h, dias, *escribe); }); rc != 0) return rc;
    }
    return IsNoRecord(eg->Result) ? 0 : eg->Result;
}
