// The planning rebuilt from the rooms' occupation (HABOCU) and the booking headers.
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontoffice/audit/planning.h"
#include "frontoffice/audit/planning_p.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/countedblock.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/workingdate.h"

namespace {

using planning::Grabar;

// Rebuilds the planning in three steps that depend on their order. Tonight's rack goes into HABOCU
// first, then HABOCU is read year by year, its nights checked against the booking headers and the
// days of HABPLAN built from the result, and last a walk over all of HABPLAN links each day to the
// one before. The steps share one cursor per table, the header cache and the business date taken
// at the start. Each changed record is written in its own group, so a failure leaves the earlier
// writes in place.
void DebugPlanningrecalc(const std::string& text) { DbReport(DbReportKind::DebugLog, text); }

// The last night's block of a slot emptied.
void VaciarAnterior(HpSlot& s)
{
    s.LocalizadorAnterior = 0;
    s.EstadoAnterior = 0;
    s.SalidaAnterior = 0;
    s.LlegadaAnterior = 0;
    s.PersonasAnterior = 0;
    std::memset(&s.NombreAnterior, 0, sizeof s.NombreAnterior);
}

// The locator is not touched: callers either zero it themselves or come here because it is already
// 0.
void VaciarNoche(HpSlot& s)
{
    s.Estado = 0;
    s.Salida = 0;
    s.Llegada = 0;
    s.Personas = 0;
    std::memset(&s.Nombre, 0, sizeof s.Nombre);
}

class TPlanningRecalc {
public:
    TPlanningRecalc(TRecoverProgress& progress, const std::function<void(int16_t, uint16_t)>& leido)
        : progress_(progress), leido_(leido)
    {}
    int Execute();

private:
    int RackAHabOcu();
    bool LimpiarHabOcu(HC_RECORD& r);
    int ConstruirHabPlan(uint16_t year, const std::vector<helpers::CountedBlock>& list);
    bool PonerOcupante(HpSlot& s, uint16_t date, int32_t loc);
    int EnlazarNochesAnteriores();
    bool EnlazarDia(HP_RECORD& day, const HP_RECORD& prev);

    TRecoverProgress& progress_;
    const std::function<void(int16_t, uint16_t)>& leido_;
    const uint16_t bd_ = BusinessDate();
    // Computed from bd_, so it must stay declared after it: members are initialised in the order
    // of declaration.
    const uint16_t y0_ = FirstDayOfYear(bd_);
    OwnCursor hc_{"HCFECHA"};
    OwnCursor hp_{"HPFECHA"};
    planning::TCabeceras cabeceras_;
    planning::TCapacidades capacidades_;
};

int TPlanningRecalc::Execute()
{
    if (const int rc = RackAHabOcu(); rc != 0) return rc;
    const int32_t dias = DbCatalog().File("HABPLAN").UsedRecs();
    hc_->Clear();
    // The total is the stored days, for the linking walk, plus the days to build up to the end of
    // the last HABOCU year. With the business date on 30 December of that year the difference is
    // 1, and adding 1 counts both days.
    if (hc_->Last()) progress_.SetTotal(dias + DateDiff(bd_, LastDayOfYear(hc_->Rec<HC_RECORD>().Anyo)) + 1);
    else progress_.SetTotal(dias);
    hc_->Clear();
    hc_->Rec<HC_RECORD>().Anyo = y0_;
    // The lowest room number places the search before every room of the business date's year;
    // earlier years are not read.
    hc_->Rec<HC_RECORD>().Habitacion = std::numeric_limits<int16_t>::min();
    bool ok = hc_->Search();
    while (ok) {
        const uint16_t year = hc_->Rec<HC_RECORD>().Anyo;
        std::vector<helpers::CountedBlock> list;
        // The inner loop stops on the first record of the next year, and the outer loop goes on
        // from there. This works because building the days uses the other cursor and leaves this
        // one where it is.
        for (; ok && hc_->Rec<HC_RECORD>().Anyo == year; ok = hc_->Next()) {
            if (leido_) leido_(hc_->Rec<HC_RECORD>().Habitacion, year);
            if (LimpiarHabOcu(hc_->Rec<HC_RECORD>()))
                if (const int rc = Grabar(*hc_, false); rc != 0) return rc;
            if (cabeceras_.Fallo != 0) return cabeceras_.Fallo;
            // Added after the cleaning, so the days are built from the nights that remained.
            list.emplace_back(hc_->Buffer(), sizeof(HC_RECORD));
        }
        // The walk ends in the same way at the end of the table and on a failed read; only the
        // result code separates them, and a year read in part must not be built.
        if (!ok && !IsNoRecord(hc_->Result)) return hc_->Result;
        if (const int rc = ConstruirHabPlan(year, list); rc != 0) return rc;
    }
    if (!IsNoRecord(hc_->Result)) return hc_->Result;
    return EnlazarNochesAnteriores();
}

// Tonight's locator of every rack entry into the night of the business date of its room's HABOCU
// record of the year (added when missing).
int TPlanningRecalc::RackAHabOcu()
{
    std::vector<HR_RECORD> entries;
    {
        OwnTable rack("HABRACK");
        // Entries without a locator are left out, so a room free in the rack does not empty its
        // night in HABOCU.
        for (bool ok = rack->First(); ok; ok = rack->Next())
            if (rack->Rec<HR_RECORD>().HR_LOCALIZADOR != 0) entries.push_back(rack->Rec<HR_RECORD>());
    }
    // Nights are indexed from 0 at 1 January, so 1 February is night 31.
    const int night = DateDiff(y0_, bd_);
    for (const HR_RECORD& e : entries) {
        hc_->Clear();
        hc_->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(e.HR_NUMERO);
        hc_->Rec<HC_RECORD>().Anyo = y0_;
        const bool found = hc_->Find();
        if (!found && !IsNoRecord(hc_->Result)) return hc_->Result;
        HC_RECORD& r = hc_->Rec<HC_RECORD>();
        if (!found) {
            // The new record starts blank, so only tonight's night gets a locator; r still refers
            // to the same buffer.
            hc_->Clear();
            r.Estado = ' ';
            r.Habitacion = static_cast<int16_t>(e.HR_NUMERO);
            r.Anyo = y0_;
        } else if (r.Localizador[night] == e.HR_LOCALIZADOR) {
            continue;
        }
        r.Localizador[night] = e.HR_LOCALIZADOR;
        if (const int rc = Grabar(*hc_, !found); rc != 0) return rc;
    }
    return 0;
}

// The nights of r whose booking is gone or no longer covers them cleared; true when one was.
bool TPlanningRecalc::LimpiarHabOcu(HC_RECORD& r)
{
    bool changed = false;
    // 365 or 366, so 31 December of a leap year is checked too.
    const int nights = DateDiff(r.Anyo, LastDayOfYear(r.Anyo)) + 1;
    for (int i = 0; i < nights; ++i) {
        const int32_t loc = r.Localizador[i];
        if (loc == 0) continue;
        const planning::TCabecera& e = cabeceras_.Get(loc);
        const auto date = static_cast<uint16_t>(r.Anyo + i);
        // The arrival night counts and the departure day does not: a booking from day 100 to day
        // 103 keeps nights 100, 101 and 102 and loses 103.
        if (!e.existe || date < e.llegada || date >= e.salida) {
            r.Localizador[i] = 0;
            changed = true;
        }
    }
    return changed;
}

// Tonight's block of the slot made the one of loc on date; true when it changed.
bool TPlanningRecalc::PonerOcupante(HpSlot& s, uint16_t date, int32_t loc)
{
    // A slot that was blank already reports no change, which keeps free rooms from causing a
    // write.
    if (loc == 0) {
        const bool blank =
            s.Localizador == 0 && s.Nombre.Len == 0 && s.Salida == 0 && s.Llegada == 0 && s.Personas == 0 && s.Estado == 0;
        s.Localizador = 0;
        VaciarNoche(s);
        return !blank;
    }
    const planning::TCabecera& e = cabeceras_.Get(loc);
    const int16_t capacidad = e.existe ? capacidades_.DelTipo(s.TipoHabitacion) : 0;
    // 3 on the day of arrival, 4 on any other day and also when the header is missing.
    const int16_t estado = e.existe && date == e.llegada ? 3 : 4;
    // Another booking takes over the whole block, so nothing of the previous guest's name, dates
    // or headcount remains.
    if (s.Localizador != loc) {
        s.Localizador = loc;
        planning::SetNombre(s.Nombre, e.nombre);
        s.Salida = e.salida;
        s.Llegada = e.llegada;
        s.Personas = capacidad;
        s.Estado = estado;
        return true;
    }
    // For the same booking a stored headcount wins over the capacity: 1 person in a type for 2
    // stays 1, and only 0 is filled with 2.
    if (s.Salida == e.salida && s.Llegada == e.llegada && (s.Personas != 0 || capacidad == 0) && s.Estado == estado) return false;
    s.Salida = e.salida;
    s.Llegada = e.llegada;
    if (s.Nombre.Len == 0) planning::SetNombre(s.Nombre, e.nombre);
    if (s.Personas == 0) s.Personas = capacidad;
    s.Estado = estado;
    return true;
}

// The days of the year from the business date on: tonight's block of every room with a HABOCU
// record from its night; a day changed is written, a stored day left without occupants deleted.
int TPlanningRecalc::ConstruirHabPlan(uint16_t year, const std::vector<helpers::CountedBlock>& list)
{
    const uint16_t last = LastDayOfYear(year);
    const bool trace = DebugMode();
    // The counter is wider than the date: with 16 bits it would wrap to 0 after 65535 and the loop
    // could fail to end. The business date's year starts at the business date, later years at 1
    // January.
    for (uint32_t d = std::max(year, bd_); d <= last; ++d) {
        const auto date = static_cast<uint16_t>(d);
        progress_.Step();
        hp_->Clear();
        hp_->Rec<HP_RECORD>().Fecha = date;
        const bool found = hp_->Find();
        if (!found && !IsNoRecord(hp_->Result)) return hp_->Result;
        bool changed = false;
        if (found) changed = SyncHabPlanDia(*hp_);
        else {
            InitHabPlanDia(*hp_, date);
            hp_->Rec<HP_RECORD>().Estado = ' ';
        }
        HP_RECORD& day = hp_->Rec<HP_RECORD>();
        // Mapped only after the day was synchronised or initialised, so the indexes belong to the
        // slots about to be filled.
        const auto slots = planning::SlotsPorHabitacion(day);
        for (const helpers::CountedBlock& block : list) {
            const auto& r = *reinterpret_cast<const HC_RECORD*>(block.Data());
            const auto at = slots.find(+r.Habitacion);
            // A room with a HABOCU record but no slot on this day is passed over.
            if (at == slots.end()) continue;
            if (trace) DebugPlanningrecalc("Hab " + std::to_string(r.Habitacion));
            // d - year is the night's index: with 1 January as day 1000, day 1005 reads night 5.
            if (PonerOcupante(day.Slots[at->second], date, r.Localizador[d - year])) changed = true;
        }
        // Tested before the write, because an unread header would put its guest into the day
        // without name or dates.
        if (cabeceras_.Fallo != 0) return cabeceras_.Fallo;
        if (changed) {
            if (const int rc = Grabar(*hp_, !found); rc != 0) return rc;
            continue;
        }
        // A day that is not stored and has nobody to place is not added.
        if (!found) continue;
        bool empty = true;
        // All slots are looked at, including those of rooms without a HABOCU record, so a guest
        // there keeps the day from being deleted.
        for (const HpSlot& s : day.Slots) empty = empty && s.Localizador == 0;
        if (!empty) continue;
        if (const int rc = WriteUnit([&] { return hp_->Delete() ? 0 : hp_->Result; }); rc != 0) return rc;
    }
    return 0;
}

// Every day's last night's block: re-linked to the day before's tonight up to the business date,
// emptied after it.
int TPlanningRecalc::EnlazarNochesAnteriores()
{
    auto prev = std::make_unique<HP_RECORD>();
    // Date 0 marks that there is no day before the first one.
    std::memset(prev.get(), 0, sizeof *prev);
    hp_->Clear();
    for (bool ok = hp_->First(); ok; ok = hp_->Next()) {
        progress_.Step();
        HP_RECORD& day = hp_->Rec<HP_RECORD>();
        if (EnlazarDia(day, *prev))
            if (const int rc = Grabar(*hp_, false); rc != 0) return rc;
        if (cabeceras_.Fallo != 0) return cabeceras_.Fallo;
        // Copied after the linking, so a headcount filled in on this day is what the next day
        // receives as last night's.
        std::memcpy(prev.get(), &day, sizeof day);
    }
    return IsNoRecord(hp_->Result) ? 0 : hp_->Result;
}

bool TPlanningRecalc::EnlazarDia(HP_RECORD& day, const HP_RECORD& prev)
{
    const auto before = std::make_unique<HP_RECORD>(day);
    // Later days have no last night yet; a slot without a locator also loses whatever is left of
    // tonight's block.
    if (day.Fecha > bd_) {
        for (HpSlot& s : day.Slots) {
            VaciarAnterior(s);
            if (s.Localizador == 0) VaciarNoche(s);
        }
        return std::memcmp(before.get(), &day, sizeof day) != 0;
    }
    // Across a gap in the dates, and on the first stored day, the block is left as it is, since
    // the day before is unknown.
    if (prev.Fecha == 0 || day.Fecha != NextDate(prev.Fecha)) return false;
    // Slots are paired by room: a room added or removed between the two days takes nobody's guest.
    const auto prevSlots = planning::SlotsPorHabitacion(prev);
    // Stands in for a room that had no slot the day before, so its last night becomes empty.
    static const HpSlot kFree{};
    for (int k = 0; k < kHabPlanSlots && day.Slots[k].Habitacion != 0; ++k) {
        HpSlot& s = day.Slots[k];
        const auto at = prevSlots.find(+s.Habitacion);
        const HpSlot& p = at == prevSlots.end() ? kFree : prev.Slots[at->second];
        if (s.LocalizadorAnterior != p.Localizador || s.NombreAnterior.Raw() != p.Nombre.Raw() ||
            s.LlegadaAnterior != p.Llegada || s.SalidaAnterior != p.Salida || s.PersonasAnterior != p.Personas) {
            s.LocalizadorAnterior = p.Localizador;
            planning::SetNombre(s.NombreAnterior, p.Nombre.Raw());
            s.LlegadaAnterior = p.Llegada;
            s.SalidaAnterior = p.Salida;
            s.PersonasAnterior = p.Personas;
            // 0 for nobody, 2 for a guest leaving on this day, 4 for one past the arrival day. A
            // booking from day 100 to day 103 gives 4 on day 101 and 2 on day 103.
            if (p.Localizador == 0) s.EstadoAnterior = 0;
            else if (p.Salida == day.Fecha) s.EstadoAnterior = 2;
            else if (day.Fecha > p.Llegada) s.EstadoAnterior = 4;
        }
        // On the business date the guest must still be due: a departure today keeps the block,
        // since they slept here last night, while one dated yesterday or a missing booking empties
        // it.
        if (day.Fecha == bd_ && s.LocalizadorAnterior != 0) {
            const planning::TCabecera& e = cabeceras_.Get(s.LocalizadorAnterior);
            if (!e.existe || e.salida < bd_) VaciarAnterior(s);
        }
        // A guest staying on in the same room without a headcount takes over last night's.
        if (s.Localizador == s.LocalizadorAnterior && s.Personas == 0 && s.PersonasAnterior != 0) s.Personas = s.PersonasAnterior;
    }
    return std::memcmp(before.get(), &day, sizeof day) != 0;
}

}  // namespace

// The run keeps leido by reference, which holds because it ends within this call; an empty
// function is not called.
int RecalcularPlanning(TRecoverProgress& progress, const std::function<void(int16_t, uint16_t)>& leido)
{
    TPlanningRecalc run(progress, leido);
    return run.Execute();
}
