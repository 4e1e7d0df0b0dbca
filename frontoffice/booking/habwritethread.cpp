// THabWriteThread::Execute: the run over a worker connection of its own, one write group; every
// write checked, any failure rolls the whole run back.
#include "frontoffice/booking/habwritethread.h"

#include <algorithm>
#include <exception>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/keylocks.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/habplanday.h"
#include "libraries/recordstore/writegroup.h"

namespace {

struct Anyo {
    uint16_t enero;
    int indice, dias;  // day index of its 1 January, days of the year
};

// The years of the period: at most three, each starting before the last date.
std::vector<Anyo> Anyos(uint16_t primera, uint16_t ultima)
{
    std::vector<Anyo> out;
    // Held in 32 bits so that the step to the next 1 January cannot wrap round to a small date and
    // keep the loop going.
    uint32_t enero = FirstDayOfYear(primera);
    while (out.size() < 3 && enero < ultima) {
        const uint16_t e = static_cast<uint16_t>(enero);
        // The index is negative when the period starts later than 1 January: from 1 March of a
        // common year it is -59. WriteRoom therefore starts its day loops at max(indice, 0).
        out.push_back({e, static_cast<int>(enero) - primera, LastDayOfYear(e) - e + 1});
        enero = LastDayOfYear(e) + 1u;
    }
    return out;
}

// A day is changed when the planning's value differs from the one it read. The caller has to keep
// i inside both arrays.
bool Cambia(const THabWriteRoom& h, int i) { return h.Nuevo[i] != h.Leido[i]; }

// {101} gives "101", and {101, 102, 105} gives "101, 102 y 105".
std::string ListaHabitaciones(const std::vector<int32_t>& habs)
{
    std::string s;
    for (size_t i = 0; i < habs.size(); ++i) {
        if (i > 0) s += i + 1 == habs.size() ? " y " : ", ";
        s += std::to_string(habs[i]);
    }
    return s;
}

}  // namespace

THabWriteThread::THabWriteThread(THabWriteSnapshot snapshot, std::shared_ptr<TThreadGate> gate)
    : snap_(std::move(snapshot)), gate_(std::move(gate))
{
    gate_->Enter();
}

// Turns the outcome of Run into Resultado. A conflict is not a failure: the code stays 0, the
// other rooms are stored, and the text only names the rooms left out.
void THabWriteThread::Execute()
{
    TThreadGate::Pass pass(gate_);
    TWorkerReports reports;  // the run's failures are shown once its group has ended
    if (OnRunStart) OnRunStart();
    int rc = 0;
    try {
        rc = Run();
    } catch (const std::exception& e) {
        // The locals of Run, write group and locks included, are already destroyed here, so an
        // exception ends like any other failed write.
        DebugLog(std::string("THabWriteThread: ") + e.what());
        rc = recordstore::kWriteFailed;
    }
    if (rc != 0) {
        // Rooms noted as stored before the failure were rolled back with the group, so the lists
        // start empty again.
        Resultado = THabWriteResult{};
        Resultado.Codigo = rc;
        if (!sinConexion_)  // a failed opening is said already
            Resultado.Texto = "No se ha podido grabar el planning (" + recordstore::ResultText(rc) +
                              "); no se ha grabado nada y se volverá a intentar con el próximo cambio";
        return;
    }
    const auto& c = Resultado.Conflictos;
    if (c.size() == 1)
        Resultado.Texto = "La habitación " + ListaHabitaciones(c) + " ha cambiado en otro puesto y no se ha grabado";
    else if (c.size() > 1)
        Resultado.Texto = "Las habitaciones " + ListaHabitaciones(c) + " han cambiado en otro puesto y no se han grabado";
}

// Opens the connection, takes the key locks, starts the group, then writes rooms before days,
// because WriteRoom fills the grabables_ that WriteDay reads. The order of the locals counts too:
// on every return the group ends first, then the locks, then the connection.
int THabWriteThread::Run()
{
    TWorkerConnection conexion;
    if (int rc = conexion.Status(); rc != 0) {
        sinConexion_ = true;
        return rc;
    }
    // The occupancy years and planning days the run may add, under their key locks before the group.
    std::vector<TKeyLock> claves;
    for (const THabWriteRoom& hab : snap_.Habs)
        for (const Anyo& a : Anyos(snap_.Primera, snap_.Ultima))
            claves.push_back(TKeyLock::Ocupacion(static_cast<int16_t>(hab.Numero), a.enero));
    // The counter is wider than the dates: a 16-bit one could never pass an Ultima of 65535. Days
    // beyond the end of Dias count as unchanged.
    for (uint32_t f = snap_.Primera; f <= snap_.Ultima; ++f) {
        const size_t i = f - snap_.Primera;
        if (i < snap_.Dias.size() && snap_.Dias[i] != 0) claves.push_back(TKeyLock::Plan(static_cast<uint16_t>(f)));
    }
    TKeyLocks bloqueos;
    if (!bloqueos.Lock(std::move(claves))) return bloqueos.Result();
    recordstore::WriteGroup grupo(DbEngine());
    if (int rc = grupo.Status(); rc != 0) return rc;
    for (const THabWriteRoom& hab : snap_.Habs)
        if (int rc = WriteRoom(hab); rc != 0) return rc;
    for (uint32_t f = snap_.Primera; f <= snap_.Ultima; ++f) {
        const size_t i = f - snap_.Primera;
        if (i < snap_.Dias.size() && snap_.Dias[i] != 0)
            if (int rc = WriteDay(static_cast<uint16_t>(f)); rc != 0) return rc;
    }
    return grupo.Commit();
}

// The room's HABOCU records of the years with changed days: all read and checked first, so a
// conflict leaves every year of the room alone.
int THabWriteThread::WriteRoom(const THabWriteRoom& hab)
{
    // One year's record carried from the checking pass to the writing pass; recNo stays 0 when
    // nothing is stored yet.
    struct Registro {
        Anyo anyo;
        HC_RECORD rec;
        bool existe;
        int32_t recNo;
    };
    const int dias = static_cast<int>(std::min(hab.Nuevo.size(), hab.Leido.size()));
    std::vector<Registro> registros;
    OwnCursor hc("HCNUFE");
    bool conflicto = false;
    for (const Anyo& a : Anyos(snap_.Primera, snap_.Ultima)) {
        const int fin = std::min(a.indice + a.dias, dias);
        bool alguno = false;
        for (int i = std::max(a.indice, 0); i < fin && !alguno; ++i) alguno = Cambia(hab, i);
        // A year without changed days is not even read.
        if (!alguno) continue;
        hc->Clear();
        hc->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(hab.Numero);
        hc->Rec<HC_RECORD>().Anyo = a.enero;
        Registro r{a, {}, hc->Find(), 0};
        // Only a missing record is an acceptable miss; any other error ends the run.
        if (!r.existe && !IsNoRecord(hc->Result)) return hc->Result;
        if (r.existe) {
            r.rec = hc->Rec<HC_RECORD>();
            r.recNo = hc->RecNo;
        } else {
            r.rec.Habitacion = static_cast<int16_t>(hab.Numero);
            r.rec.Anyo = a.enero;
        }
        for (int i = std::max(a.indice, 0); i < fin; ++i) {
            // The stored value conflicts only when it is neither the one read nor the new one.
            // With 0 read and 7 new, a stored 0 is overwritten, a stored 7 is already right and a
            // stored 9 is a conflict.
            const int32_t guardado = r.rec.Localizador[i - a.indice];
            if (Cambia(hab, i) && guardado != hab.Leido[i] && guardado != hab.Nuevo[i]) conflicto = true;
        }
        registros.push_back(r);
    }
    if (conflicto) {
        Resultado.Conflictos.push_back(hab.Numero);
        // Returning 0 lets the other rooms go on. The room stays out of grabables_, so WriteDay
        // leaves its slots alone as well.
        return 0;
    }
    for (Registro& r : registros) {
        bool cambiado = false, ocupado = false;
        const int fin = std::min(r.anyo.indice + r.anyo.dias, dias);
        for (int i = std::max(r.anyo.indice, 0); i < fin; ++i) {
            const int d = i - r.anyo.indice;
            // Only changed days are copied into the record just read, so what another workstation
            // stored on the remaining days survives.
            if (Cambia(hab, i) && r.rec.Localizador[d] != hab.Nuevo[i]) {
                r.rec.Localizador[d] = hab.Nuevo[i];
                cambiado = true;
            }
        }
        // Looks at the whole year, not just the changed days, because the record may be deleted
        // only when no day holds a booking.
        for (int d = 0; d < r.anyo.dias; ++d) ocupado = ocupado || r.rec.Localizador[d] != 0;
        // Nothing to write when the stored record already has the new values, or when a new record
        // would be empty.
        if (r.existe && !cambiado) continue;
        if (!r.existe && !ocupado) continue;
        hc->Clear();
        // The finds for later years have moved the cursor on, so the record and its number are put
        // back before the write.
        hc->Rec<HC_RECORD>() = r.rec;
        hc->RecNo = r.recNo;
        // A missing record is added, an occupied one updated, and one whose last booking has gone
        // is deleted.
        const bool ok = !r.existe ? hc->Add() : (ocupado ? hc->Update() : hc->Delete());
        if (!ok) return hc->Result;
    }
    // The pointer refers into snap_, which must not change during the run. A room that needed no
    // write is entered too, so its day slots are still brought into line.
    grabables_.push_back(&hab);
    Resultado.Grabadas.push_back(hab.Numero);
    return 0;
}

// One HABPLAN day: the slots of the rooms whose booking changed on it, when the slot still shows
// what the planning read (or is empty).
int THabWriteThread::WriteDay(uint16_t fecha)
{
    const int i = fecha - snap_.Primera;
    auto cambiaHoy = [&](const THabWriteRoom* h) { return i < static_cast<int>(h->Nuevo.size()) && Cambia(*h, i); };
    // A day flagged only because of rooms in conflict needs no reading.
    if (std::none_of(grabables_.begin(), grabables_.end(), cambiaHoy)) return 0;
    OwnCursor hp("HPFECHA");
    OwnTable ht("HATIPO");
    hp->Clear();
    hp->Rec<HP_RECORD>().Fecha = fecha;
    const bool existe = hp->Find();
    if (!existe && !IsNoRecord(hp->Result)) return hp->Result;
    // A stored day gets the slots of rooms added to the room table since it was written.
    bool cambiado = existe && SyncHabPlanDia(*hp);
    // cambiado is still false for a new day, so it is added only if a slot below gets a booking.
    if (!existe) InitHabPlanDia(*hp, fecha);
    HP_RECORD& dia = hp->Rec<HP_RECORD>();
    // The first slot without a room number ends the list.
    for (int n = 0; n < kHabPlanSlots && dia.Slots[n].Habitacion != 0; ++n) {
        HpSlot& s = dia.Slots[n];
        const int32_t numero = s.Habitacion;
        auto h = std::find_if(grabables_.begin(), grabables_.end(), [&](const THabWriteRoom* r) { return r->Numero == numero; });
        if (h == grabables_.end() || !cambiaHoy(*h)) continue;
        const int32_t leido = (*h)->Leido[i], nuevo = (*h)->Nuevo[i];
        if (s.Localizador == nuevo) continue;
        // An empty slot is taken even if the planning had read a booking there; a slot with some
        // third booking is left as it is.
        if (s.Localizador != 0 && s.Localizador != leido) continue;  // another booking's slot
        // The room became free: the slot keeps its room and loses everything about the booking.
        if (nuevo == 0) {
            s.Localizador = 0;
            (void)s.Nombre.SetRaw("");
            s.Salida = s.Llegada = 0;
            s.Estado = 0;
            s.Personas = 0;
            cambiado = true;
            continue;
        }
        auto res = std::find_if(snap_.Reservas.begin(), snap_.Reservas.end(),
                                [&](const TResWriteInfo& r) { return r.Localizador == nuevo; });
        if (res == snap_.Reservas.end()) continue;  // not a booking the planning changed
        s.Localizador = nuevo;
        s.Nombre.SetTextCut(res->Nombre);
        s.Salida = res->Salida;
        s.Llegada = res->Llegada;
        // The persons shown are the capacity of the slot's room type, or 0 when the type is not
        // found.
        s.Personas = ht->Find(s.TipoHabitacion) ? ht->Rec<HT_RECORD>().Capacidad : 0;
        // For a stay from day 10 to day 13, day 10 gets 3, days 11 and 12 get 4, and day 13 keeps
        // the value already in the slot.
        if (fecha == res->Llegada) s.Estado = 3;
        else if (fecha != res->Salida) s.Estado = 4;
        cambiado = true;
    }
    if (!cambiado) return 0;
    if (!(existe ? hp->Update() : hp->Add())) return hp->Result;
    return 0;
}
