// What the planning's recovery tasks share.
#include "frontoffice/audit/planning_p.h"

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/helpers/habplanday.h"

namespace planning {

// Gives the planning tasks lookups held in memory and small record helpers. Booking headers are
// read at the first request and served from the map afterwards, whether found or not, while room
// types and capacities are loaded whole by the constructor. A header whose read failed looks like
// a missing one, and only Fallo tells the two apart.
const TCabecera& TCabeceras::Get(int32_t localizador)
{
    if (const auto it = leidas_.find(localizador); it != leidas_.end()) return it->second;
    TCabecera c;
    eg_->Clear();
    eg_->Rec<EG_RECORD>().Localizador = localizador;
    if (eg_->Find()) {
        const EG_RECORD& eg = eg_->Rec<EG_RECORD>();
        c.existe = true;
        c.llegada = eg.Llegada;
        c.salida = eg.Salida;
        c.nombre = eg.Nombre.Raw().substr(0, 25);
    } else if (!IsNoRecord(eg_->Result) && Fallo == 0) {
        // The first failure is kept; later ones do not replace it.
        Fallo = eg_->Result;
    }
    return leidas_.emplace(localizador, std::move(c)).first->second;
}

TCapacidades::TCapacidades()
{
    OwnTable habdef("HABDEF");
    for (bool ok = habdef->First(); ok; ok = habdef->Next()) {
        const HD_RECORD& hd = habdef->Rec<HD_RECORD>();
        // The unary plus passes the key as a temporary value, not as a reference into the record.
        tipos_[+hd.Numero] = hd.Tipo;
    }
    OwnTable hatipo("HATIPO");
    for (bool ok = hatipo->First(); ok; ok = hatipo->Next()) {
        const HT_RECORD& ht = hatipo->Rec<HT_RECORD>();
        capacidades_[+ht.Numero] = ht.Capacidad;
    }
}

int16_t TCapacidades::DelTipo(int32_t tipo) const
{
    const auto it = capacidades_.find(tipo);
    return it == capacidades_.end() ? 0 : it->second;
}

int16_t TCapacidades::DeHabitacion(int32_t habitacion) const
{
    const auto it = tipos_.find(habitacion);
    return it == tipos_.end() ? 0 : DelTipo(it->second);
}

std::unordered_map<int16_t, int> SlotsPorHabitacion(const HP_RECORD& day)
{
    std::unordered_map<int16_t, int> out;
    // If a room appears twice, emplace keeps the first slot.
    for (int k = 0; k < kHabPlanSlots && day.Slots[k].Habitacion != 0; ++k) out.emplace(+day.Slots[k].Habitacion, k);
    return out;
}

int Grabar(TDbIndex& ix, bool add)
{
    return WriteUnit([&] { return (add ? ix.Add() : ix.Update()) ? 0 : ix.Result; });
}

void SetNombre(PStr<25>& target, const std::string& raw) { (void)target.SetRaw(std::string_view(raw).substr(0, 25)); }

}  // namespace planning
