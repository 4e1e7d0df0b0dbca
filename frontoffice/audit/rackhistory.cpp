// The past days' room-day records, HABOCU and the rack history (HABPLAN) made to agree.
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontoffice/audit/planning.h"
#include "frontoffice/audit/planning_p.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/countedblock.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

using planning::Grabar;

// The HABOCU records of one year as read (with their record numbers) and as the run changes them.
class TAnyoHabOcu {
public:
    // The year is known by the day number of its 1 January, not by its calendar number. A date
    // minus this value is the index of its night: 1 January is 0, 3 February is 33.
    uint16_t Anyo() const { return anyo_; }
    // Drops the copies held without writing them, so changed copies must go through Grabar first.
    int Cargar(uint16_t date);
    int Grabar();
    // The copy of a room's record; null when the year has none.
    HC_RECORD* Copia(int16_t room);

private:
    struct Copia_ {
        int32_t recno;
        helpers::CountedBlock leido, copia;
    };
    uint16_t anyo_ = 0;  // 0: none held
    std::vector<Copia_> list_;
    // Maps a room to its position in list_, not to an address, since the list may move its
    // elements as it grows.
    std::unordered_map<int16_t, size_t> rooms_;
    OwnCursor hc_{"HCFECHA"};
};

int TAnyoHabOcu::Cargar(uint16_t date)
{
    list_.clear();
    rooms_.clear();
    anyo_ = FirstDayOfYear(date);
    hc_->Clear();
    hc_->Rec<HC_RECORD>().Anyo = anyo_;
    // The lowest room number possible, so the search lands on the year's first record whatever its
    // room.
    hc_->Rec<HC_RECORD>().Habitacion = std::numeric_limits<int16_t>::min();
    bool ok = hc_->Search();
    for (; ok && hc_->Rec<HC_RECORD>().Anyo == anyo_; ok = hc_->Next()) {
        rooms_.emplace(+hc_->Rec<HC_RECORD>().Habitacion, list_.size());
        list_.push_back({hc_->RecNo, helpers::CountedBlock(hc_->Buffer(), sizeof(HC_RECORD)),
                         helpers::CountedBlock(hc_->Buffer(), sizeof(HC_RECORD))});
    }
    // If ok is still true the walk stopped at another year's record; if not, running out of
    // records is a normal end too.
    return ok || IsNoRecord(hc_->Result) ? 0 : hc_->Result;
}

// Each copy that differs from the record as read is written over it, in a group of its own.
int TAnyoHabOcu::Grabar()
{
    for (const Copia_& c : list_) {
        if (std::memcmp(c.leido.Data(), c.copia.Data(), sizeof(HC_RECORD)) == 0) continue;
        // The cursor has moved on since the copies were taken, so both its buffer and its record
        // number are put back before the write.
        std::memcpy(hc_->Buffer(), c.copia.Data(), sizeof(HC_RECORD));
        hc_->RecNo = c.recno;
        if (const int rc = planning::Grabar(*hc_, false); rc != 0) return rc;
    }
    list_.clear();
    rooms_.clear();
    // With no year held, the next pass loads its first year from the table, including what was
    // just written.
    anyo_ = 0;
    return 0;
}

HC_RECORD* TAnyoHabOcu::Copia(int16_t room)
{
    const auto it = rooms_.find(room);
    return it == rooms_.end() ? nullptr : reinterpret_cast<HC_RECORD*>(list_[it->second].copia.Data());
}

class TRackHistory {
public:
    explicit TRackHistory(TRecoverProgress& progress) : progress_(progress) {}
    // Three passes whose order decides who wins: the planning goes into HABOCU first, bookings'
    // days then fill the nights still empty, and last the completed HABOCU fills the gaps in the
    // planning. Each returns 0 or the failing result, which ends the run.
    int Execute();

private:
    int CambioDeAnyo(uint16_t date);
    int HabPlanAHabOcu();
    int EndiaAHabOcu();
    int HabOcuAHabPlan();
    void CopiarNocheAnterior(HpSlot& s, const HpSlot& p, uint16_t date);
    void CompletarOcupante(HpSlot& s);

    TRecoverProgress& progress_;
    // Read once, so that all three passes stop before the same day even if the working date moves
    // meanwhile.
    const uint16_t bd_ = BusinessDate();
    TAnyoHabOcu anyo_;
    OwnCursor hp_{"HPFECHA"};
    planning::TCabeceras cabeceras_;
    planning::TCapacidades capacidades_;
};

int TRackHistory::Execute()
{
    // HABPLAN counts twice because the first and last passes both walk it. Days from the working
    // date on are counted but not walked.
    progress_.SetTotal(2 * DbCatalog().File("HABPLAN").UsedRecs() + DbCatalog().File("ENDIA").UsedRecs());
    if (const int rc = HabPlanAHabOcu(); rc != 0) return rc;
    if (const int rc = EndiaAHabOcu(); rc != 0) return rc;
    return HabOcuAHabPlan();
}

// Passes 1 and 2 hold one year at a time, written back when the walk leaves it.
int TRackHistory::CambioDeAnyo(uint16_t date)
{
    // The walks go in date order, so a year is loaded when its first day comes up and is not
    // needed again after the walk leaves it.
    if (anyo_.Anyo() == FirstDayOfYear(date)) return 0;
    if (anyo_.Anyo() != 0)
        if (const int rc = anyo_.Grabar(); rc != 0) return rc;
    return anyo_.Cargar(date);
}

int TRackHistory::HabPlanAHabOcu()
{
    hp_->Clear();
    bool ok = hp_->First();
    for (; ok && hp_->Rec<HP_RECORD>().Fecha < bd_; ok = hp_->Next()) {
        progress_.Step();
        const HP_RECORD& day = hp_->Rec<HP_RECORD>();
        if (const int rc = CambioDeAnyo(day.Fecha); rc != 0) return rc;
        const int night = day.Fecha - anyo_.Anyo();
        // The slots in use stand at the front, and the first one without a room ends the day. An
        // empty locator is copied as well, so the planning also clears a night that HABOCU held.
        for (int k = 0; k < kHabPlanSlots && day.Slots[k].Habitacion != 0; ++k)
            if (HC_RECORD* c = anyo_.Copia(day.Slots[k].Habitacion)) c->Localizador[night] = day.Slots[k].Localizador;
    }
    if (!ok && !IsNoRecord(hp_->Result)) return hp_->Result;
    // The last year has no later day to push it out, so it is written here.
    return anyo_.Grabar();
}

int TRackHistory::EndiaAHabOcu()
{
    OwnCursor ed("EDFETI");
    ed->Clear();
    bool ok = ed->First();
    for (; ok && ed->Rec<ED_RECORD>().Fecha < bd_; ok = ed->Next()) {
        progress_.Step();
        ED_RECORD& r = ed->Rec<ED_RECORD>();
        if (const int rc = CambioDeAnyo(r.Fecha); rc != 0) return rc;
        if ((r.TipoDia != 1 && r.TipoDia != 2) || r.Habitacion == 0) continue;
        HC_RECORD* c = anyo_.Copia(r.Habitacion);
        if (c == nullptr) continue;
        const int i = r.Fecha - anyo_.Anyo();
        // Suppose the entry is of locator 700. If the night holds 700 nothing is done; if it holds
        // 0 it becomes 700; if it holds 500, that one stays and the entry loses its room.
        const int32_t night = c->Localizador[i];
        if (night == r.Localizador) continue;
        if (night == 0) {
            c->Localizador[i] = r.Localizador;
            continue;
        }
        DbReport(DbReportKind::DebugLog, "Localizador " + std::to_string(r.Localizador) + " pierde la habitación " +
                                             std::to_string(r.Habitacion) + " el " + ShowDate(r.Fecha) + ": ocupada por " +
                                             std::to_string(night));
        // This write is made at once, whereas the year's HABOCU copies wait for the change of year
        // or the end of the walk.
        r.Habitacion = 0;
        if (const int rc = Grabar(*ed, false); rc != 0) return rc;
    }
    if (!ok && !IsNoRecord(ed->Result)) return ed->Result;
    return anyo_.Grabar();
}

int TRackHistory::HabOcuAHabPlan()
{
    // All zero at the start, so the first day handled finds no usable slot to take last night
    // from.
    auto prev = std::make_unique<HP_RECORD>();
    std::memset(prev.get(), 0, sizeof *prev);
    auto before = std::make_unique<HP_RECORD>();
    TAnyoHabOcu& anyo = anyo_;
    hp_->Clear();
    bool ok = hp_->First();
    for (; ok && hp_->Rec<HP_RECORD>().Fecha < bd_; ok = hp_->Next()) {
        progress_.Step();
        HP_RECORD& day = hp_->Rec<HP_RECORD>();
        // Kept to tell at the end whether the day changed at all; an unchanged day is not written.
        std::memcpy(before.get(), &day, sizeof day);
        const uint16_t ayer = PrevDate(day.Fecha);
        // Last night's blocks from the day handled before, where HABOCU's night before is taken.
        if (anyo.Anyo() != 0 && anyo.Anyo() == FirstDayOfYear(ayer)) {
            const auto prevSlots = planning::SlotsPorHabitacion(*prev);
            for (int k = 0; k < kHabPlanSlots && day.Slots[k].Habitacion != 0; ++k) {
                HpSlot& s = day.Slots[k];
                const HC_RECORD* c = anyo.Copia(s.Habitacion);
                const auto at = prevSlots.find(+s.Habitacion);
                if (c == nullptr || s.LocalizadorAnterior != 0 || c->Localizador[ayer - anyo.Anyo()] == 0 ||
                    at == prevSlots.end() || prev->Slots[at->second].Localizador == 0)
                    continue;
                CopiarNocheAnterior(s, prev->Slots[at->second], day.Fecha);
            }
        }
        // Loaded directly and without Grabar, since this pass only reads the HABOCU copies.
        if (anyo.Anyo() != FirstDayOfYear(day.Fecha))
            if (const int rc = anyo.Cargar(day.Fecha); rc != 0) return rc;
        const int night = day.Fecha - anyo.Anyo();
        for (int k = 0; k < kHabPlanSlots && day.Slots[k].Habitacion != 0; ++k) {
            HpSlot& s = day.Slots[k];
            const HC_RECORD* c = anyo.Copia(s.Habitacion);
            // Only an empty slot is filled; an occupant the planning already has is not replaced.
            if (c == nullptr || s.Localizador != 0 || c->Localizador[night] == 0) continue;
            s.Localizador = c->Localizador[night];
            CompletarOcupante(s);
        }
        // Get hands back a header and no result, so its failure is looked up here, before a day
        // completed from a bad read could be written.
        if (cabeceras_.Fallo != 0) return cabeceras_.Fallo;
        if (std::memcmp(before.get(), &day, sizeof day) != 0)
            if (const int rc = Grabar(*hp_, false); rc != 0) return rc;
        // Taken after the gaps are filled, so an occupant restored tonight can serve as last
        // night's on the next day.
        std::memcpy(prev.get(), &day, sizeof day);
    }
    return ok || IsNoRecord(hp_->Result) ? 0 : hp_->Result;
}

void TRackHistory::CopiarNocheAnterior(HpSlot& s, const HpSlot& p, uint16_t date)
{
    s.LocalizadorAnterior = p.Localizador;
    s.LlegadaAnterior = p.Llegada;
    s.SalidaAnterior = p.Salida;
    planning::SetNombre(s.NombreAnterior, p.Nombre.Raw());
    s.PersonasAnterior = p.Personas;
    // A stay of 10 to 14 copied into day 14 gets state 2, as it leaves that day; copied into day
    // 12 it gets 4.
    s.EstadoAnterior = p.Salida == date ? 2 : 4;
}

// Tonight's block of a slot whose locator was just set: staying, the room type's capacity, and
// name and dates from last night's block when it is the same booking, else from its header.
void TRackHistory::CompletarOcupante(HpSlot& s)
{
    s.Estado = 4;
    s.Personas = capacidades_.DeHabitacion(s.Habitacion);
    // Depends on last night's block having been filled first, which the caller does in its earlier
    // loop over the slots.
    if (s.Localizador == s.LocalizadorAnterior) {
        (void)s.Nombre.SetRaw(s.NombreAnterior.Raw());
        s.Llegada = s.LlegadaAnterior;
        s.Salida = s.SalidaAnterior;
        return;
    }
    const planning::TCabecera& e = cabeceras_.Get(s.Localizador);
    planning::SetNombre(s.Nombre, e.nombre);
    s.Llegada = e.llegada;
    s.Salida = e.salida;
}

}  // namespace

int RecuperarPlanningHistorico(TRecoverProgress& progress)
{
    TRackHistory run(progress);
    return run.Execute();
}
