// TRackDateChange::Execute: the date change's steps. What a repeated change must not do twice (the
// rack, the extension purge, the allotment release, CONTROL and DETDIA) is one write group after
// its locks; what a repeat writes again the same way (history, check-ins, no-shows) comes before it.
#include "frontoffice/audit/rackdatechange.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/keylocks.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/salrack.h"
#include "frontoffice/client/serverlog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

void DebugLineRackdatechange(const std::string& text) { DbReport(DbReportKind::DebugLog, text); }

void LogRackdatechange(const std::string& text)
{
    // The same text goes to both logs, the server log first. Details meant only for the debug log
    // call DebugLineRackdatechange directly.
    ServerLog(text);
    DebugLineRackdatechange(text);
}

void ClearEntry(HR_RECORD& r)
{
    (void)r.HR_NOMBRE.SetRaw("");
    r.HR_PERSONAS = 0;
    r.HR_SALIDA = 0;
    r.HR_LLEGADA = 0;
    // Only states 2 to 6, the ones the date rules below set, fall back to 0. A room in state 1, or
    // in one above 6, keeps it when its occupant is cleared.
    if (r.HR_ESTADO >= 2 && r.HR_ESTADO <= 6) r.HR_ESTADO = 0;
}

// The name is cut to the N bytes the target holds, so a longer source name loses its end instead
// of overrunning the slot.
template <std::size_t N, std::size_t M> void CopyName(PStr<N>& to, const ZStr<M>& from)
{
    (void)to.SetRaw(from.Raw().substr(0, N));
}

}  // namespace

// For a change of exactly one day. Tonight's locator of the old date becomes last night's, and the
// departure date decides what is left for the new night.
void TRackRules::OneDay(HR_RECORD& r, const HpSlot* slot, TLongIntList* inHouse) const
{
    r.HR_LOCSALIDA = r.HR_LOCALIZADOR;
    // Collected before any branch can clear the locators, so a guest leaving on the new date still
    // counts as having slept in the house.
    if (inHouse && r.HR_LOCSALIDA != 0) inHouse->Add(r.HR_LOCSALIDA);
    if (r.HR_LOCALIZADOR == 0) return ClearEntry(r);
    // The mark is reset in every occupied room, unless the option holds it back; even then a room
    // whose guest leaves on the new date is reset.
    if (!(noCambiarEstancias && r.HR_SALIDA != newDate)) r.HR_LIMPIA = 0;
    // Take new date 15. Departure 15 gives state 2 with only HR_LOCSALIDA kept; departure 14
    // empties the entry; departure 17 keeps both locators with state 4, or 5 when the slot's two
    // locators differ.
    if (r.HR_SALIDA == newDate) {
        r.HR_ESTADO = 2;
        r.HR_LOCALIZADOR = 0;
    } else if (r.HR_SALIDA < newDate || r.HR_ESTADO == 5) {
        r.HR_LOCALIZADOR = 0;
        r.HR_LOCSALIDA = 0;
        r.HR_ESTADO = 0;
        ClearEntry(r);
    } else {
        r.HR_ESTADO = preAsignacion && slot && slot->Localizador != slot->LocalizadorAnterior ? 5 : 4;
    }
}

// For a change over several days, where the entry's own dates may be long past. The entry is
// emptied and then rebuilt from the booking header alone.
void TRackRules::Jump(HR_RECORD& r, const Cabecera* h, TLongIntList* inHouse) const
{
    ClearEntry(r);
    r.HR_LOCALIZADOR = 0;
    r.HR_LOCSALIDA = 0;
    // Without a header, or with a stay that does not touch the new date, the entry stays empty.
    // Both ends of the stay count as touching it.
    if (!h || h->llegada > newDate || newDate > h->salida) return;
    const auto take = [&] {
        (void)r.HR_NOMBRE.SetRaw(std::string(h->nombre).substr(0, 35));
        r.HR_SALIDA = h->salida;
        r.HR_LLEGADA = h->llegada;
    };
    // For a stay from 10 to 14: on 10 only HR_LOCALIZADOR is set (state 3), on 12 both locators
    // are (state 4), and on 14 only HR_LOCSALIDA is (state 2).
    if (h->llegada < newDate) {
        r.HR_LOCSALIDA = h->localizador;
        take();
        if (inHouse) inHouse->Add(h->localizador);
    }
    if (h->salida > newDate) {
        r.HR_LOCALIZADOR = h->localizador;
        take();
    }
    r.HR_ESTADO = h->llegada == newDate ? 3 : h->salida == newDate ? 2 : 4;
}

void TRackRules::PreAssignment(HR_RECORD& r, const HpSlot* slot) const
{
    // Runs after OneDay or Jump, since it relies on the HR_LOCSALIDA they leave: a room that still
    // has last night's guest is not given to the planned booking.
    if (!preAsignacion || r.HR_LOCSALIDA != 0 || !slot || slot->Localizador == 0) return;
    r.HR_ESTADO = 6;
    (void)r.HR_NOMBRE.SetRaw(slot->Nombre.Raw());
    r.HR_LOCALIZADOR = slot->Localizador;
}

bool EnsureControlRecord(TDbIndex& cn)
{
    if (FindControl(cn, false)) return true;
    if (!IsNoRecord(cn.Result)) return false;
    TDbFile& file = DbCatalog().File("CONTROL");
    if (!file.LockFile()) return false;
    // Looked up again under the file lock, because another workstation may have added the record
    // between the first search and the lock.
    bool ok = FindControl(cn, false);
    if (!ok && IsNoRecord(cn.Result)) {
        cn.Clear();
        cn.Rec<CN_RECORD>().Numero = 1;
        ok = cn.Add();
    }
    (void)file.UnlockFile();
    return ok;
}

std::vector<HR_RECORD> ReadRack()
{
    OwnTable rack("HABRACK");
    std::vector<HR_RECORD> out;
    for (bool ok = rack->First(); ok; ok = rack->Next()) out.push_back(rack->Rec<HR_RECORD>());
    return out;
}

TRackDateChange::TRackDateChange(uint16_t newDate) : newDate_(newDate) {}
TRackDateChange::~TRackDateChange() = default;

void TRackDateChange::Step(const char* name)
{
    if (OnStep) OnStep(name);
}

TDateChangeEnd TRackDateChange::Execute()
{
    // Declared ahead of the reporter, whose lambda keeps a reference to it. It holds the latest
    // database message, which Fail adds to the reason it logs.
    std::string lastMessage;
    TThreadDbReporter redirect([&](DbReportKind kind, const std::string& text) {
        if (kind == DbReportKind::Message) {
            lastMessage = text;
            ServerLog(text);
        }
        DebugLineRackdatechange(text);
    });
    LogRackdatechange("Inicio cambio de fecha");
    skipped_.clear();
    OwnCursor cn("CNNUMERO");
    const bool exists = FindControl(*cn, false);
    if (!exists && !IsNoRecord(cn->Result)) return Fail("no se pudo leer el registro de control", lastMessage, false);
    // Tested before trying to lock, so that another workstation's run ends as OtherProcess and not
    // as a failure. With no record yet, number 1 is the one tested.
    if (DbCatalog().File("CONTROL").IsRecLocked(exists ? cn->RecNo : 1)) {
        DebugLineRackdatechange("Otro proceso activo");
        return TDateChangeEnd::OtherProcess;
    }
    // While recno is 0 the destructor does nothing. Once it is set below, every return unlocks the
    // record, and Fail has by then already done its own write.
    TControlLock lock;
    if (!EnsureControlRecord(*cn) || !FindControl(*cn, true))
        return Fail("no se pudo leer el registro de control", lastMessage, false);
    lock.recno = cn->RecNo;
    // The flag is read under the lock. A run that stopped before reaching Fail or the final group
    // leaves it set, and this code does not clear a flag it finds set.
    if (cn->Rec<CN_RECORD>().Ocupado != 0) return TDateChangeEnd::Busy;
    const uint16_t oldDate = cn->Rec<CN_RECORD>().Fecha;
    if (newDate_ <= oldDate) {
        LogRackdatechange("La fecha ya ha sido cambiada");
        return TDateChangeEnd::AlreadyDone;
    }
    cn->Rec<CN_RECORD>().Ocupado = 1;
    // The flag is stored before the first step. If that write fails there is nothing to take back,
    // so Fail is told to leave CONTROL alone.
    if (!cn->Update()) return Fail("", lastMessage, false);
    try {
        if (!PurgeRack()) return Fail("", lastMessage);
        // From 14 to 15 March is one day, so the planning slots can be used. From 14 to 16 March
        // is a jump, decided from the booking headers.
        const bool oneDay = oldDate == PrevDate(newDate_);
        // The check-ins before the history: a repeat, whose check-ins are done, writes the same.
        Step("entradas");
        if (OptPreAsignacion())
            if (std::string why = CheckInPreAssigned(); !why.empty()) return Fail(why, lastMessage);
        // Pre-assignment needs this step even with the history option off: it fills plan_, from
        // which SlotOf later serves the rules.
        if (oneDay && (OptRackHistorico() || OptPreAsignacion()) && !WriteRackHistory(oldDate)) return Fail("", lastMessage);
        Step("no show");
        if (OptNoShow()) {
            // A trial run of the rules, made only to collect who slept in the house; the entries
            // it produces are thrown away.
            TLongIntList inHouse;
            std::vector<HR_RECORD> ignored;
            if (std::string why = ApplyRules(ReadRack(), oneDay, &inHouse, ignored); !why.empty()) return Fail(why, lastMessage);
            if (std::string why = MarkNoShows(inHouse); !why.empty()) return Fail(why, lastMessage);
            SyncCatalog().WaitForNotices();
        }
        Step("reglas");
        // Read afresh after the check-ins and no-shows, whose saves go through the booking model.
        // This copy is the one the group compares the new entries with.
        const std::vector<HR_RECORD> read = ReadRack();
        std::vector<HR_RECORD> rules;
        if (std::string why = ApplyRules(read, oneDay, nullptr, rules); !why.empty()) return Fail(why, lastMessage);
        if (int rc = ReleaseAllotments(oldDate))
            return Fail("no se pudieron leer los cupos: " + recordstore::ResultText(rc), lastMessage);
        // The keys of all release dates are locked before the group opens, and held until this
        // block is left, which is after the commit.
        TKeyLocks fechas;
        std::vector<TKeyLock> keys;
        for (uint16_t d : ReleaseDates()) keys.push_back(TKeyLock::Fecha(d));
        if (!fechas.Lock(keys)) return Fail("", lastMessage);
        Step("antes del grupo");
        lastMessage.clear();  // the group's own failure is the one to tell
        const int rc = WriteGroupSteps(read, rules);
        Step("fin del grupo");
        if (rc != 0) return Fail(recordstore::ResultText(rc), lastMessage);
    } catch (const std::exception& e) {
        DebugLineRackdatechange(std::string("Cambio de fecha: ") + e.what());  // the detail, not for the log's readers
        return Fail("error interno", lastMessage);
    }
    SyncCatalog().WaitForNotices();  // the caller reads the new day from the tables
    for (int32_t loc : skipped_) LogRackdatechange("Reserva " + std::to_string(loc) + " no encontrada: omitida");
    DebugLineRackdatechange("Final cambio de fecha");
    ServerLog("Final cambio de fecha");
    return TDateChangeEnd::Done;
}

std::string DateChangeEndText(TDateChangeEnd end, uint16_t newDate, uint16_t held, const std::vector<int32_t>& skipped)
{
    const std::string sigue = "; la fecha sigue siendo " + ShowDate(held);
    switch (end) {
    case TDateChangeEnd::Done: {
        std::string text = "Cambio de fecha realizado: nueva fecha " + ShowDate(newDate);
        if (!skipped.empty()) {
            text += "\r\nRedodids omitidos porque ya no existen:";
            // Locators 12 and 34 come out as " 12, 34" after the colon: a space before the first,
            // a comma and a space before the others.
            for (size_t i = 0; i < skipped.size(); ++i) text += (i == 0 ? " " : ", ") + std::to_string(skipped[i]);
        }
        return text;
    }
    case TDateChangeEnd::AlreadyDone: return "La fecha ya ha sido cambiada";
    case TDateChangeEnd::OtherProcess: return "Otro proceso activo: cambio de fecha no realizado" + sigue;
    case TDateChangeEnd::Busy: return "Hay un cambio de fecha en curso o sin terminar: cambio de fecha no realizado" + sigue;
    case TDateChangeEnd::Failed: return "Cambio de fecha no realizado" + sigue + "\r\nEl detalle está en DEBUG.FIL";
    }
    return {};
}

// Nothing of the group stays: the busy flag is cleared in a write of its own and the date kept.
TDateChangeEnd TRackDateChange::Fail(const std::string& why, const std::string& message, bool clearBusy)
{
    // Uses a cursor of its own, so what the caller's cursor holds does not matter. Only Ocupado
    // changes; Fecha is written back as it was found.
    if (clearBusy) {
        OwnCursor cn("CNNUMERO");
        if (FindControl(*cn, false)) {
            cn->Rec<CN_RECORD>().Ocupado = 0;
            (void)cn->Update();
        }
    }
    std::string text = why;
    // The two parts are joined with a colon only when both exist; with an empty reason the
    // database message stands alone.
    if (!message.empty()) text += (text.empty() ? "" : ": ") + message;
    LogRackdatechange("Cambio de fecha no realizado: " + text);
    return TDateChangeEnd::Failed;
}

// Rack entries of rooms HABDEF no longer defines are deleted.
bool TRackDateChange::PurgeRack()
{
    OwnTable habdef("HABDEF");
    std::vector<int32_t> gone;
    for (const HR_RECORD& r : ReadRack())
        if (!habdef->Find(r.HR_NUMERO)) gone.push_back(+r.HR_NUMERO);
    // With no room to delete, no write group is opened at all.
    if (gone.empty()) return true;
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return false;
    OwnTable rack("HABRACK");
    for (int32_t room : gone)
        if (!rack->Find(room) || rack->Delete() != 0) return false;
    return group.Commit() == 0;
}

bool TRackDateChange::WriteRackHistory(uint16_t oldDate)
{
    // One reading serves both halves, so tonight of the old date and last night of the new date
    // describe the same occupants.
    const std::vector<HR_RECORD> rack = ReadRack();
    TKeyLocks locks;
    // Both planning days are locked before the group opens, and the locks outlive it, as they are
    // declared first.
    if (!locks.Lock({TKeyLock::Plan(oldDate), TKeyLock::Plan(newDate_)})) return false;
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return false;
    if (!WriteHalf('E', oldDate, rack) || !WriteHalf('S', newDate_, rack)) return false;
    if (group.Commit() != 0) {
        // WriteHalf has already stored the new day in plan_. As the commit failed, that day is not
        // in the table, and the rules must not work from it.
        plan_.reset();
        return false;
    }
    return true;
}

// One half of a planning day: 'E' tonight's from the rack, 'S' last night's. The day is brought in
// line with HABDEF first, so every room of the rack has its slot and no slot's content is lost.
bool TRackDateChange::WriteHalf(char kind, uint16_t date, const std::vector<HR_RECORD>& rack)
{
    OwnCursor hp("HPFECHA");
    hp->Clear();
    hp->Rec<HP_RECORD>().Fecha = date;
    const bool found = hp->Find();
    if (!found && !IsNoRecord(hp->Result)) return false;
    if (found) (void)SyncHabPlanDia(*hp);
    else InitHabPlanDia(*hp, date);
    // A reference into the cursor's own buffer: the slots changed below are exactly what Update or
    // Add writes.
    HP_RECORD& day = hp->Rec<HP_RECORD>();
    for (const HR_RECORD& r : rack) {
        HpSlot* s = nullptr;
        for (HpSlot& slot : day.Slots)
            if (slot.Habitacion == r.HR_NUMERO) {
                s = &slot;
                break;
            }
        if (!s) {
            DebugLineRackdatechange("Habitación " + std::to_string(r.HR_NUMERO) + " sin hueco en la planificación del " +
                                    ShowDate(date));
            continue;
        }
        if (kind == 'E') {
            s->Localizador = r.HR_LOCALIZADOR;
            s->Estado = r.HR_ESTADO;
            s->Salida = r.HR_SALIDA;
            s->Llegada = r.HR_LLEGADA;
            s->Personas = r.HR_PERSONAS;
            CopyName(s->Nombre, r.HR_NOMBRE);
            continue;
        }
        // The other half of the slot, tonight's planned occupant, is left untouched here; the
        // state below and the rack rules compare against it.
        s->LocalizadorAnterior = r.HR_LOCALIZADOR;
        s->SalidaAnterior = r.HR_SALIDA;
        s->LlegadaAnterior = r.HR_LLEGADA;
        s->PersonasAnterior = r.HR_PERSONAS;
        CopyName(s->NombreAnterior, r.HR_NOMBRE);
        // Say locator 120 slept here and leaves later. With 120 also planned for tonight the state
        // is 4; with 300 planned and pre-assignment on, it is 5. If neither date test holds, the
        // slot keeps the state it had.
        if (date == s->SalidaAnterior) s->EstadoAnterior = 2;
        else if (s->LlegadaAnterior < date && date < s->SalidaAnterior)
            s->EstadoAnterior = OptPreAsignacion() && s->Localizador != s->LocalizadorAnterior ? 5 : 4;
    }
    if (!(found ? hp->Update() : hp->Add())) return false;
    // Copied only after the write succeeded, and copied because the cursor and its buffer end with
    // this method.
    if (kind == 'S') plan_ = std::make_unique<HP_RECORD>(day);
    return true;
}

int TRackDateChange::LoadBooking(TRedodid& redodid, int32_t localizador)
{
    const int rc = redodid.LoadByLocalizador(localizador);
    // The same booking can come up for several rooms, or again as a no-show, so its locator is
    // noted only once.
    if (rc == recordstore::kNotFound && std::find(skipped_.begin(), skipped_.end(), localizador) == skipped_.end())
        skipped_.push_back(localizador);
    if (rc != 0) return rc;
    redodid.WaitEdThread();
    Step("reserva cargada");
    return 0;
}

// Entries pre-assigned (state 6) become occupied through the booking model, each in its own group;
// a check-in that fails stops the change (a booking gone meanwhile is skipped).
std::string TRackDateChange::CheckInPreAssigned()
{
    const uint16_t business = BusinessDate();
    // The entries are copied out first, because each check-in may change the rack they come from.
    std::vector<HR_RECORD> pre;
    for (const HR_RECORD& r : ReadRack())
        if (r.HR_ESTADO == 6 && r.HR_LLEGADA != business && r.HR_LOCALIZADOR != 0) pre.push_back(r);
    if (pre.empty()) return {};
    OwnTable rack("HABRACK");
    (void)rack->MassInsert();
    std::string why;
    for (const HR_RECORD& r : pre) {
        const std::string entrada = "Entrada de la habitación " + std::to_string(r.HR_NUMERO) + " no realizada: ";
        TRedodid redodid;
        if (const int rc = LoadBooking(redodid, r.HR_LOCALIZADOR)) {
            // LoadBooking has already put the locator in skipped_, which Execute and the closing
            // text report.
            if (rc == recordstore::kNotFound) continue;
            why = entrada + recordstore::ResultText(rc);
            break;
        }
        if (!redodid.HabAssign(r.HR_NUMERO, kHabAsignar, business)) {
            why = entrada + recordstore::ResultText(redodid.LastResult());
            // Leaves the loop and not the method, so EndMassInsert and the wait for notices below
            // still run after a failure. Check-ins made before it stay stored.
            break;
        }
    }
    (void)rack->EndMassInsert();
    SyncCatalog().WaitForNotices();
    return why;
}

const HpSlot* TRackDateChange::SlotOf(int32_t room) const
{
    // plan_ is empty until WriteRackHistory has run. The rules take the null as no planning: no
    // state 5 and no pre-assignment. A pointer returned here is good only while plan_ is not
    // replaced.
    if (!plan_) return nullptr;
    for (const HpSlot& s : plan_->Slots)
        if (s.Habitacion == room) return &s;
    return nullptr;
}

std::string TRackDateChange::ApplyRules(const std::vector<HR_RECORD>& read, bool oneDay, TLongIntList* inHouse,
                                        std::vector<HR_RECORD>& out)
{
    const TRackRules rules{newDate_, OptPreAsignacion(), OptNoCambiarEstadoEstancias()};
    // Starting from a copy keeps order and size equal, so that WriteGroupSteps can pair read[i]
    // with rules[i] by position.
    out = read;
    OwnCursor egre("EGRE");
    for (HR_RECORD& r : out) {
        // On a jump the slot stays null, which also turns the PreAssignment call at the end of the
        // loop into a no-op.
        const HpSlot* slot = oneDay ? SlotOf(r.HR_NUMERO) : nullptr;
        if (oneDay) {
            rules.OneDay(r, slot, inHouse);
        } else {
            const int32_t loc = r.HR_LOCALIZADOR != 0 ? r.HR_LOCALIZADOR : r.HR_LOCSALIDA;
            egre->Clear();
            egre->Rec<EG_RECORD>().Localizador = loc;
            const bool found = loc != 0 && egre->Find();
            // A missing booking is a normal case and leads to an emptied entry. Any other failed
            // read stops the change, or an occupied room would be emptied by mistake.
            if (loc != 0 && !found && !IsNoRecord(egre->Result))
                return "no se pudo leer la reserva " + std::to_string(loc) + ": " + recordstore::ResultText(egre->Result);
            const EG_RECORD& h = egre->Rec<EG_RECORD>();
            // The name needs a variable of its own: cab.nombre only points into it, and the text
            // must live until Jump returns.
            const std::string nombre = h.Nombre.Raw();
            const TRackRules::Cabecera cab{loc, h.Llegada, h.Salida, nombre.c_str()};
            rules.Jump(r, found ? &cab : nullptr, inHouse);
        }
        rules.PreAssignment(r, slot);
    }
    return {};
}

// Bookings with an arrival day on the old date that slept in no room are marked no-show; a save
// that fails stops the change (a booking gone meanwhile is skipped).
std::string TRackDateChange::MarkNoShows(const TLongIntList& inHouse)
{
    // The day before the new date, which is the old control date only on a one-day change. After a
    // jump, the arrivals of the earlier days in between are not looked at.
    const uint16_t ayer = PrevDate(newDate_);
    std::vector<int32_t> missing;
    {
        // The cursor's block ends before the first booking is saved, so the saves do not run into
        // a walk still open on the same table.
        OwnCursor ed("EDFETI");
        ed->Clear();
        ed->Rec<ED_RECORD>().Fecha = ayer;
        ed->Rec<ED_RECORD>().TipoDia = 1;
        bool ok = ed->Search();
        for (; ok; ok = ed->Next()) {
            const ED_RECORD& d = ed->Rec<ED_RECORD>();
            if (d.Fecha != ayer || d.TipoDia != 1) break;
            if (!inHouse.Contains(d.Localizador)) missing.push_back(+d.Localizador);
        }
        // A loop left by the break has ok still true. When ok is false, running out of records is
        // the normal end and anything else is a failed read.
        if (!ok && !IsNoRecord(ed->Result)) return "no se pudieron leer las llegadas: " + recordstore::ResultText(ed->Result);
    }
    for (int32_t loc : missing) {
        const std::string noShow = "No show del localizador " + std::to_string(loc) + " no grabado: ";
        TRedodid redodid;
        if (const int rc = LoadBooking(redodid, loc)) {
            if (rc == recordstore::kNotFound) continue;
            return noShow + recordstore::ResultText(rc);
        }
        // The header is taken as a copy, so the mark takes effect only once it is set back and
        // saved. Marking a booking a second time writes the same value.
        EG_RECORD h = redodid.GetEgRecord();
        SetNoShow(h, true);
        redodid.SetEgRecord(h);
        if (!redodid.Save()) return noShow + recordstore::ResultText(redodid.LastResult());
    }
    return {};
}

// The steps a repeated change must not do twice, in one group: any failure rolls all of it back.
int TRackDateChange::WriteGroupSteps(const std::vector<HR_RECORD>& read, const std::vector<HR_RECORD>& rules)
{
    // Each early return below leaves without Commit, and that is what undoes the steps already
    // made.
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    Step("grupo");
    OwnTable rack("HABRACK");
    if (int rc = rack->MassInsert()) return rc;
    for (size_t i = 0; i < rules.size(); ++i) {
        // Entries the rules left byte for byte the same are not written.
        if (std::memcmp(&read[i], &rules[i], sizeof(HR_RECORD)) == 0) continue;
        rack->Rec<HR_RECORD>() = rules[i];  // over the entry as read: changed meanwhile gives 9017
        if (int rc = rack->Update()) return rc;
    }
    if (int rc = rack->EndMassInsert()) return rc;

    OwnTable salrack("SALRACK");
    // Extensions are listed first and deleted afterwards, so the walk does not run over records
    // being removed. With new date 15, a departure on 14 is dropped and one on 15 stays until the
    // next change.
    std::vector<int32_t> lent;
    for (bool ok = salrack->First(); ok; ok = salrack->Next())
        if (salrack->Rec<SK_RECORD>().Salida < newDate_) lent.push_back(+salrack->Rec<SK_RECORD>().Extension);
    if (!lent.empty()) {
        if (int rc = salrack->MassInsert()) return rc;
        for (int32_t ext : lent)
            if (salrack->Find(ext))
                if (int rc = salrack->Delete()) return rc;
        if (int rc = salrack->EndMassInsert()) return rc;
    }

    if (int rc = ApplyReleases()) return rc;

    // The new date and the cleared flag go in one write, inside the group: the date cannot move
    // without the rack, and the flag set by Execute stays until all of it is committed.
    OwnCursor cn("CNNUMERO");
    if (FindControl(*cn, false)) {
        cn->Rec<CN_RECORD>().Ocupado = 0;
        cn->Rec<CN_RECORD>().Fecha = newDate_;
        if (!cn->Update()) return cn->Result;
    } else if (!IsNoRecord(cn->Result)) {
        return cn->Result;
    }

    OwnCursor fe("FEFE");
    fe->Clear();
    fe->Rec<FE_RECORD>().Fecha = newDate_;
    // A date without a FECHA record is accepted; GrabarDetdia then gets null and leaves the
    // entries at zero.
    const bool hayFecha = fe->Find();
    if (!hayFecha && !IsNoRecord(fe->Result)) return fe->Result;
    if (int rc = GrabarDetdia(newDate_, hayFecha ? &fe->Rec<FE_RECORD>() : nullptr)) return rc;
    return group.Commit();
}

bool FindControl(TDbIndex& cn, bool lock)
{
    cn.Clear();
    cn.Rec<CN_RECORD>().Numero = 1;
    return lock ? cn.FindLockRec() : cn.Find();
}

void TControlLock::Release()
{
    if (recno != 0) (void)DbCatalog().File("CONTROL").UnlockRecord(recno);
    // Zeroing the number makes a second call do nothing, so the destructor can follow an explicit
    // Release.
    recno = 0;
}

int GrabarDetdia(uint16_t fecha, const FE_RECORD* fe)
{
    OwnTable detdia("DETDIA");
    // The result decides between Update and Add at the end. On an update, fields not set here keep
    // what the record had.
    const bool had = detdia->First();
    DT_RECORD& dt = detdia->Rec<DT_RECORD>();
    dt.Estado = ' ';
    dt.Numero = 1;
    dt.Fecha = fecha;
    // Cleared first, so no entry of the previous date survives when the new one has no FECHA
    // record. The copy takes the size of DETDIA's array, so both arrays must keep the same layout.
    std::memset(dt.Conceptos, 0, sizeof dt.Conceptos);
    if (fe) std::memcpy(dt.Conceptos, fe->Conceptos, sizeof dt.Conceptos);
    return had ? detdia->Update() : detdia->Add();
}
