// TRedodid: saving, deleting and cancelling a booking, each as one write group after its locks.
#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/calcdisponible.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/localizador.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/redodid_p.h"
#include "frontoffice/redodidtion/redodidsaver_p.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// An unchanged day record still has to be written when one of these header fields differs: Totals
// leaves no-show bookings out and Allotment looks at Cupo, so the day's effect on other files can
// change while its own bytes stay the same.
bool SameFlags(const EG_RECORD& a, const EG_RECORD& b)
{
    return a.Cupo == b.Cupo && std::memcmp(&a.Nombre, &b.Nombre, sizeof a.Nombre) == 0 && IsNoShow(a) == IsNoShow(b);
}

}  // namespace

// ---------------------------------------------------------------- locks

OperationLocks::~OperationLocks()
{
    // The locks go back in the reverse order of taking. A recno of 0 stands for a whole-file lock,
    // as LockFile stores it. The results of unlocking are dropped, since a destructor has nobody
    // to return them to.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        TDbFile& f = DbCatalog().File(it->file);
        (void)(it->recno == 0 ? f.UnlockFile() : f.UnlockRecord(it->recno));
    }
}

// The lock is noted only once it is held, so the destructor releases exactly what was obtained. On
// failure the file's code stays in result_ for the caller to pass on.
bool OperationLocks::LockFile(const char* file)
{
    TDbFile& f = DbCatalog().File(file);
    if (!f.LockFile()) {
        result_ = f.Result;
        return false;
    }
    records_.push_back({file, 0});
    return true;
}

// First check of an operation on a stored booking: the header must still equal, byte for byte, the
// one that was loaded. On a match the record lock stays until OperationLocks is destroyed;
// otherwise nothing stays locked here and the operation ends with false.
bool RedodidSaver::LockHeader(OperationLocks& locks)
{
    locks_ = &locks;
    const EG_RECORD& loaded = r_.loadedHeader_;
    // A new booking has no record of its own to lock yet, so the whole header file is taken
    // instead.
    if (loaded.Localizador == 0) {
        if (!locks.LockFile("ENGRUPO")) return Fail(locks.Result());
        return true;
    }
    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = loaded.Localizador;
    const bool found = eg->FindLockRec();
    if (!found && !IsNoRecord(eg->Result)) {  // not locked: the object stays as it is
        if (!eg->LockReported()) ReportWriteFailure(eg->Result, DbWrite::Update, "ENGRUPO", nullptr, DbEngine().LastMessage());
        return Fail(eg->Result);
    }
    // Comparing whole records catches a change in fields this operation doesn't touch too. The
    // record number is refreshed here because later steps use the object's copy.
    if (found && std::memcmp(&eg->Rec<EG_RECORD>(), &loaded, sizeof loaded) == 0) {
        locks.KeepRecordLock("ENGRUPO", eg->RecNo);
        r_.headerRecNo_ = eg->RecNo;
        return true;
    }
    // Changed (or deleted) at another workstation: show the stored header, write nothing, and
    // tell the operator once the lock is given back.
    const EG_RECORD stored = found ? eg->Rec<EG_RECORD>() : EG_RECORD{};
    if (found) (void)DbCatalog().File("ENGRUPO").UnlockRecord(eg->RecNo);
    // With keepOnStale the caller wants its own edits left in the object. Otherwise the object now
    // shows the stored header, or a zeroed one when the booking was deleted elsewhere.
    if (!r_.keepOnStale) {
        r_.LoadEgRecord(stored);
        r_.headerRecNo_ = found ? eg->RecNo : 0;
    }
    // Save, Delete and Anular read this flag after a failure: when it is set without keepOnStale,
    // they must not put the earlier state back over the header just loaded.
    r_.headerChanged_ = true;
    if (found) ReportWriteFailure(recordstore::kChanged, DbWrite::Update, "ENGRUPO", reinterpret_cast<const uint8_t*>(&stored));
    else DbReport(DbReportKind::Message, "La redodid ha sido borrada en otro puesto");
    return Fail(kRedodidCambiada);
}

// Takes one date key per day from first to last, both included, so two operations cannot change
// the same day's totals at once. A first of 0 means the booking has no dates and needs no keys.
bool RedodidSaver::LockTotals(OperationLocks& locks, uint16_t first, uint16_t last)
{
    locks_ = &locks;
    if (first == 0) return true;
    std::vector<TKeyLock> keys;
    // The counter is wider than the 16-bit day, so a last of 65535 ends the loop instead of
    // wrapping round to 0.
    for (uint32_t d = first; d <= last; ++d) keys.push_back(TKeyLock::Fecha(static_cast<uint16_t>(d)));
    return locks.keys.Lock(std::move(keys)) || Fail(locks.Result());
}

// The CUPODET lock is needed only when overbooking the allotment is forbidden. The decision is
// kept in checkCupo_, which Allotment reads later, so the check never runs without this lock.
bool RedodidSaver::LockAllotment(OperationLocks& locks)
{
    locks_ = &locks;
    checkCupo_ = r_.header_.Cupo != 0 && OptUsarCupos() && OptNoPermitirSobrepasarCupo();
    if (checkCupo_ && !locks.LockFile("CUPODET")) return Fail(locks.Result());
    return true;
}

// Collects allotment, planning and occupancy keys in one list and asks for them in a single call.
// Allotment keys cover both the loaded and the new stay, because Allotment subtracts from the old
// nights and adds to the new ones, possibly under another agency.
bool RedodidSaver::LockRoomKeys(OperationLocks& locks, uint16_t first, uint16_t last)
{
    locks_ = &locks;
    std::vector<TKeyLock> keys;
    for (const EG_RECORD* h : {&r_.loadedHeader_, &r_.header_})
        if (h->Cupo != 0 && h->Llegada != 0)
            for (uint32_t d = h->Llegada; d <= h->Salida; ++d)
                keys.push_back(TKeyLock::Cupo(h->Agencia, static_cast<uint16_t>(d)));
    std::vector<int32_t> habitaciones = rooms;
    // Rooms in the planning move with the stay whatever the option (a room given without
    // pre-assignment holds its nights too).
    for (const HpSlot& slot : PlannedSlots()) habitaciones.push_back(slot.Habitacion);
    // Planning and occupancy keys start at the working date at the earliest; a stay that lies
    // wholly before it takes none.
    const uint16_t from = LaterDay(first, BusinessDate());
    if (first != 0 && from <= last && (!habitaciones.empty() || OptPreAsignacion())) {
        for (uint32_t d = from; d <= last; ++d) keys.push_back(TKeyLock::Plan(static_cast<uint16_t>(d)));
        // Occupancy is keyed by room and year, the year given by its first day. A stay from 28
        // December to 3 January takes two keys per room: the loop starts at 1 January of the first
        // year, and the day after that year's end is still not past last.
        for (int32_t room : habitaciones)
            for (uint32_t enero = FirstDayOfYear(from); enero <= last; enero = LastDayOfYear(static_cast<uint16_t>(enero)) + 1u)
                keys.push_back(TKeyLock::Ocupacion(static_cast<int16_t>(room), static_cast<uint16_t>(enero)));
    }
    return locks.keys.Lock(std::move(keys)) || Fail(locks.Result());
}

// Called before adding a record that does not exist yet, where there is no record lock to rely on.
// The key keeps another workstation from adding the same one meanwhile. It is usually held already
// from the Lock methods; if not, it is tried here, and a refusal ends the operation with a request
// to repeat it.
bool RedodidSaver::KeyForAdd(const TKeyLock& key)
{
    // locks_ is set by the Lock methods, so at least one of them must have run before records are
    // added.
    if (locks_ == nullptr) throw std::logic_error("RedodidSaver: a record added outside an operation's locks");
    if (locks_->keys.Holds(key) || locks_->keys.TryLock(key)) return true;
    DbReport(DbReportKind::Message, "Otro puesto está grabando los mismos días; repita la operación");
    return Fail(locks_->keys.Result());
}

// ---------------------------------------------------------------- rack entries of one operation

bool RedodidSaver::RackGet(int32_t habitacion, HR_RECORD& out)
{
    // Within one operation a rack record comes from the table once; later steps get the copy kept
    // here, including what RackPut has changed.
    if (auto it = rack_.find(habitacion); it != rack_.end()) {
        out = it->second;
        return true;
    }
    OwnTable t("HABRACK");
    if (!t->Find(habitacion)) return false;
    out = rack_[habitacion] = t->Rec<HR_RECORD>();
    return true;
}

// After the write, rec and the operation's copy are both taken from the table, so a second change
// to the same room starts from the record as the table now holds it.
bool RedodidSaver::RackPut(HR_RECORD& rec)
{
    OwnTable t("HABRACK");
    t->Rec<HR_RECORD>() = rec;
    const int rc = t->Update();
    rec = t->Rec<HR_RECORD>();
    rack_[int32_t{rec.HR_NUMERO}] = rec;
    return rc == 0 ? true : Fail(rc);
}

std::vector<int32_t> RedodidSaver::RackRooms()
{
    std::vector<int32_t> rooms;
    OwnTable t("HABRACK");
    for (bool ok = t->First(); ok; ok = t->Next()) rooms.push_back(int32_t{t->Rec<HR_RECORD>().HR_NUMERO});
    return rooms;
}

// ---------------------------------------------------------------- one day

bool RedodidSaver::Totals(const ED_RECORD& old, const ED_RECORD& nuevo, const EG_RECORD& oldHdr, const EG_RECORD& newHdr)
{
    // One side is empty when a day is added or removed; the date then comes from the other.
    const uint16_t fecha = old.Fecha != 0 ? uint16_t{old.Fecha} : uint16_t{nuevo.Fecha};
    OwnCursor fe("FEFE");
    fe->Clear();
    fe->Rec<FE_RECORD>().Fecha = fecha;
    if (!fe->Find()) {
        if (!IsNoRecord(fe->Result)) return Fail(fe->Result);
        // The day has no totals record yet: it is added empty under its date key, and the common
        // path below then fills it as an update.
        if (!KeyForAdd(TKeyLock::Fecha(fecha))) return false;
        fe->Clear();
        fe->Rec<FE_RECORD>().Fecha = fecha;
        if (!fe->Add()) return Fail(fe->Result);
    }
    FE_RECORD rec = fe->Rec<FE_RECORD>();
    // Indexed by concept code, 1 to 100, with entry 0 unused. The sums are 32 bits wide so that
    // they can go up and down freely before being narrowed into the record.
    int32_t counters[101] = {};
    int32_t personas = rec.Personas;
    for (const FeConcepto& c : rec.Conceptos)
        if (c.Codigo >= 1 && c.Codigo <= 100) counters[c.Codigo] += c.Cantidad;
    // People count only on days that have rooms, while concepts count regardless.
    auto apply = [&](const ED_RECORD& d, int sign) {
        for (const ConceptSlot& s : d.Conceptos)
            if (s.Codigo >= 1 && s.Codigo <= 100) counters[s.Codigo] += sign * s.Cantidad;
        if (HabitacionesDia(d) != 0) personas += sign * d.Personas;
    };
    // No-show bookings do not count in the totals. With 12 stored for a concept, an old day of 2
    // and a new one of 3 give 12 - 2 + 3 = 13; if the booking becomes a no-show, only the
    // subtraction runs and 10 remain.
    if (old.Fecha != 0 && !IsNoShow(oldHdr)) apply(old, -1);
    if (nuevo.Fecha != 0 && !IsNoShow(newHdr)) apply(nuevo, +1);
    FE_RECORD packed = rec;
    packed.Personas = static_cast<int16_t>(personas);
    std::memset(packed.Conceptos, 0, sizeof packed.Conceptos);
    int n = 0;
    // The counters go back in code order with zeros left out, so a concept that drops to 0 frees
    // its slot. The record holds 20 concepts; a twenty-first stops the save rather than being
    // lost.
    for (int code = 1; code <= 100; ++code) {
        if (counters[code] == 0) continue;
        if (n == 20) {
            DbReport(DbReportKind::Message, "Los totales del día " + ShowDate(fecha) + " no admiten más de 20 conceptos");
            return Fail(recordstore::kTableFull);
        }
        packed.Conceptos[n].Codigo = static_cast<uint8_t>(code);
        packed.Conceptos[n].Cantidad = static_cast<int16_t>(counters[code]);
        ++n;
    }
    // An unchanged record is not written, which leaves its stamp alone for other workstations.
    if (std::memcmp(&packed, &rec, sizeof rec) != 0) {
        fe->Rec<FE_RECORD>() = packed;
        if (!fe->Update()) return Fail(fe->Result);
    }
    // Totals of the working date are also kept in DETDIA. They are only remembered here, and
    // Finish writes them once, from the last day record stored.
    if (fecha == BusinessDate()) {
        detdiaPending_ = true;
        detdia_ = fe->Rec<FE_RECORD>();
    }
    return true;
}

// Release level of an allotment night for a creation date (0-based).
static int NivelLiberacion(const CQ_RECORD& cq, uint16_t creacion)
{
    // Moves up one level while the current release date has been reached and the next level is in
    // use. With release dates 100, 120, 0, 0, a booking created on 110 gets level 1; one created
    // on 130 also gets 1, because level 2 has no date.
    int nivel = 0;
    while (nivel < 3 && cq.Niveles[nivel].Liberacion <= creacion && cq.Niveles[nivel + 1].Liberacion != 0) ++nivel;
    return nivel;
}

// Under the CUPODET lock: a room type this save adds to the night (more than the same night held
// before) may not leave the allotment with less than no room free.
bool RedodidSaver::CabeEnCupo(const CQ_RECORD& rec, const int32_t rooms[10], const int32_t antes[10], bool mismaNoche)
{
    // The record passed in already includes the rooms being added, so a negative free count means
    // this save has gone past the allotment.
    tcalcdisponible calc;
    calc.Calcular(rec);
    for (int t = 0; t < 10; ++t) {
        // Going from 2 to 3 rooms on the same night adds 1 and is checked. Keeping or lowering the
        // number is let through even when the night is already overbooked, so such a booking can
        // still be edited.
        const int32_t anadidas = rooms[t] - (mismaNoche ? antes[t] : 0);
        if (anadidas > 0 && calc.GetLibres(t + 1) < 0) {
            DbReport(DbReportKind::Message, "No hay cupo");
            return Fail(kNoHayCupo);
        }
    }
    return true;
}

// Moves the booking's rooms between allotment nights. Only a side whose header has Cupo set
// counts, so switching the allotment on only adds and switching it off only subtracts.
bool RedodidSaver::Allotment(const ED_RECORD& old, const ED_RECORD& nuevo, const EG_RECORD& oldHdr, const EG_RECORD& newHdr)
{
    if (oldHdr.Cupo == 0 && newHdr.Cupo == 0) return true;
    int32_t antes[10] = {}, despues[10] = {};
    if (oldHdr.Cupo != 0 && old.Fecha != 0) HabitacionesPorTipo(old, antes);
    if (newHdr.Cupo != 0 && nuevo.Fecha != 0) HabitacionesPorTipo(nuevo, despues);
    // The creation date matters even when the rooms are equal, because it chooses the release
    // level where they are counted.
    if (std::equal(antes, antes + 10, despues) && old.Fecha == nuevo.Fecha && oldHdr.Agencia == newHdr.Agencia &&
        oldHdr.Creacion == newHdr.Creacion)
        return true;
    // Subtract from the old night, add to the new one (one record when they are the same).
    auto change = [&](int16_t agencia, uint16_t noche, const int32_t rooms[10], uint16_t creacion, int sign) {
        // Without a night or without rooms nothing is written, so no empty allotment record is
        // created.
        if (noche == 0 || std::all_of(rooms, rooms + 10, [](int32_t v) { return v == 0; })) return true;
        OwnCursor cq("CQAGFE");
        cq->Clear();
        cq->Rec<CQ_RECORD>().Agencia = agencia;
        cq->Rec<CQ_RECORD>().Noche = noche;
        const bool found = cq->Find();
        if (!found) {
            if (!IsNoRecord(cq->Result)) return Fail(cq->Result);
            if (!KeyForAdd(TKeyLock::Cupo(agencia, noche))) return false;
            cq->Clear();
            cq->Rec<CQ_RECORD>().Agencia = agencia;
            cq->Rec<CQ_RECORD>().Noche = noche;
        }
        CQ_RECORD rec = cq->Rec<CQ_RECORD>();
        const int nivel = NivelLiberacion(rec, creacion);
        for (int t = 0; t < 10; ++t)
            rec.Niveles[nivel].Reservadas[t] = static_cast<int16_t>(rec.Niveles[nivel].Reservadas[t] + sign * rooms[t]);
        // Only additions are checked; giving rooms back is allowed whatever the state of the
        // night.
        if (sign > 0 && checkCupo_ && !CabeEnCupo(rec, rooms, antes, agencia == oldHdr.Agencia && noche == old.Fecha))
            return false;
        cq->Rec<CQ_RECORD>() = rec;
        if (!(found ? cq->Update() : cq->Add())) return Fail(cq->Result);
        return true;
    };
    // The subtraction is stored first, and the addition then reads the record again. For one night
    // with 5 reserved, an old day of 2 and a new one of 3, the record goes 5, 3, 6, and the check
    // in CabeEnCupo sees the final 6 rather than 8.
    return change(oldHdr.Agencia, old.Fecha, antes, oldHdr.Creacion, -1) &&
           change(newHdr.Agencia, nuevo.Fecha, despues, newHdr.Creacion, +1);
}

// Brings one day from old to nuevo in the files that depend on it: totals, the day record,
// allotment and rack. A Fecha of 0 means the day does not exist on that side, so the pair tells
// whether to add, update or delete. On false the caller must end the write group, since earlier
// steps may already have written.
bool RedodidSaver::SaveDay(ED_RECORD old, ED_RECORD& nuevo, const EG_RECORD& oldHdr, const EG_RECORD& newHdr)
{
    if (std::memcmp(&old, &nuevo, sizeof old) == 0 && SameFlags(oldHdr, newHdr)) return true;
    if (old.Fecha == 0 && nuevo.Fecha == 0) return true;
    if (!Totals(old, nuevo, oldHdr, newHdr)) return false;
    // The earliest day touched is gathered over the whole operation; Finish passes it on once
    // instead of once per day.
    invalidateFrom_ = Earlier(invalidateFrom_, Earlier(old.Fecha, nuevo.Fecha));

    OwnCursor ed("EDREFE");
    if (old.Fecha != 0) {
        ed->Clear();
        ed->Rec<ED_RECORD>().Localizador = old.Localizador;
        ed->Rec<ED_RECORD>().Fecha = old.Fecha;
        if (!ed->Find()) return Fail(recordstore::kChanged);  // deleted meanwhile elsewhere
    }
    if (nuevo.Fecha == 0) {
        // Deletes the record that the Find above has positioned on.
        if (!ed->Delete()) return Fail(ed->Result);
    } else if (old.Fecha == 0) {
        ed->Clear();
        ed->Rec<ED_RECORD>() = nuevo;
        if (!ed->Add()) return Fail(ed->Result);
        // The record is read back so that the caller's day carries what was stored, stamp
        // included; a later rewrite in the same group depends on it.
        nuevo = ed->Rec<ED_RECORD>();
    } else {
        ED_RECORD put = nuevo;
        put.Sello = old.Sello;  // a day changed elsewhere since the load fails the save
        ed->Rec<ED_RECORD>() = put;
        if (!ed->Update()) return Fail(ed->Result);
        nuevo = ed->Rec<ED_RECORD>();
    }
    if (!Allotment(old, nuevo, oldHdr, newHdr)) return false;
    // Removing the booking's day for the working date clears its rack entry; the other cases go
    // through UpdateRackDay.
    if (nuevo.Fecha == 0 && old.Fecha == BusinessDate()) return ClearRackDay(old);
    return UpdateRackDay(old, nuevo);
}

// ---------------------------------------------------------------- the save

bool RedodidSaver::ReleaseDate()
{
    // Works out the date on which a new allotment booking is released, from the agency's period
    // that covers the arrival. Without such a period Liberacion keeps its value.
    EG_RECORD& h = r_.header_;
    const uint16_t llegada = h.Llegada;
    if (llegada == 0) return true;
    OwnCursor cg("CGAGFE");
    cg->Clear();
    cg->Rec<CG_RECORD>().Agencia = h.Agencia;
    cg->Rec<CG_RECORD>().Hasta = llegada;
    if (!cg->Search()) return true;
    const CG_RECORD periodo = cg->Rec<CG_RECORD>();
    // The search can land on another agency's period, or on one that starts after the arrival, so
    // both are tested before it is used.
    if (periodo.Agencia != h.Agencia || periodo.Desde > llegada) return true;
    OwnCursor cd("CDAGFE");
    cd->Clear();
    cd->Rec<CD_RECORD>().Agencia = h.Agencia;
    cd->Rec<CD_RECORD>().FinAnyo = LastDayOfYear(llegada);
    const bool individual = h.TipoTarifa == 'P';
    int32_t tomadas = 0, cupo = 0;
    if (cd->Find()) {
        // The year's record holds one entry per day, indexed from 0: an arrival on 1 January reads
        // entry 0. If there is no record, both figures stay 0.
        const CdDia dia =
            (individual ? cd->Rec<CD_RECORD>().Niveles34 : cd->Rec<CD_RECORD>().Niveles12)[llegada - FirstDayOfYear(llegada)];
        tomadas = dia.Usadas2;
        cupo = dia.Cupo2;
    }
    const int bloque = individual ? 2 : 0;  // blocks of two 18-byte entries
    // Chooses between the two entries of the block by whether the arriving rooms still fit. With 8
    // taken and an allotment of 10, 2 rooms give 10 <= 10 and use the second entry, while 3 rooms
    // give 11 and use the first.
    const int16_t dias =
        tomadas + r_.GetHabitacionesLlegada() <= cupo ? periodo.Entradas[bloque + 1].Dias : periodo.Entradas[bloque].Dias;
    // The days are counted back from the arrival: arrival day 100 with 7 days gives 93.
    h.Liberacion = DateSum(llegada, -dias);
    return true;
}

// Walks the loaded and the new stay together and gives SaveDay the matching pair for each date.
// Moving a stay from 10-13 to 12-15 deletes 10 and 11, updates 12 and 13, and adds 14 and 15.
bool RedodidSaver::WriteDays()
{
    TRedodid& r = r_;
    const EG_RECORD& nh = r.header_;
    const EG_RECORD& lh = r.loadedHeader_;
    uint16_t first = Earlier(nh.Llegada, lh.Llegada);
    // Without an arrival on either side, or without a departure in the working header, no day is
    // written.
    uint16_t last = nh.Salida == 0 ? 0 : LaterDay(nh.Salida, lh.Salida);
    if (first == 0 || last == 0) return true;
    auto inStay = [](const EG_RECORD& h, uint32_t d) { return h.Llegada != 0 && d >= h.Llegada && d <= h.Salida; };
    for (uint32_t dd = first; dd <= last; ++dd) {
        const uint16_t d = static_cast<uint16_t>(dd);
        // A day must lie within the header's dates and also exist in the day list; either one
        // alone does not count.
        const bool inLoaded = inStay(lh, d) && r.LoadedDayIndex(d) >= 0;
        const bool inNew = inStay(nh, d) && r.DayIndex(d) >= 0;
        ED_RECORD old = inLoaded ? r.loadedDays_[r.LoadedDayIndex(d)] : ED_RECORD{};
        if (inLoaded && inNew) {
            ED_RECORD copy = r.days_[r.DayIndex(d)];
            // Lista holds the agency on days of type 1 and 4 and the room on types 2 and 3, so
            // NormalizeDays must have set TipoDia before this runs.
            if (copy.TipoDia != 2 && copy.TipoDia != 3) {
                copy.Lista = static_cast<uint16_t>(nh.Agencia);
            } else {
                // A day without people gets a special room value in place of its room, and loses
                // it again when people return. This comes before Lista, which copies the room.
                if (copy.Personas == 0) copy.Habitacion = kHabitacionSinPersonas;
                else if (copy.Habitacion == kHabitacionSinPersonas) copy.Habitacion = 0;
                copy.Lista = static_cast<uint16_t>(copy.Habitacion);
            }
            if (!SaveDay(old, copy, lh, nh)) return false;
            // The stored version returns to the object, so the days carry their new stamps for
            // RewriteChangedDays and for the next save.
            r.days_[r.DayIndex(d)] = copy;
        } else if (inLoaded) {
            ED_RECORD empty{};
            if (!SaveDay(old, empty, lh, nh)) return false;
        } else if (inNew) {
            ED_RECORD nuevo = r.days_[r.DayIndex(d)];
            if (!SaveDay(ED_RECORD{}, nuevo, lh, nh)) return false;
            r.days_[r.DayIndex(d)] = nuevo;
        }
    }
    return true;
}

// Second write of days altered after WriteDays, such as those whose rooms were freed. written
// holds the days as stored, so it serves both to find the differences and as the old side for
// SaveDay.
bool RedodidSaver::RewriteChangedDays(std::vector<ED_RECORD>& written)
{
    for (size_t i = 0; i < r_.days_.size() && i < written.size(); ++i) {
        if (std::memcmp(&written[i], &r_.days_[i], sizeof(ED_RECORD)) == 0) continue;
        ED_RECORD nuevo = r_.days_[i];
        nuevo.Sello = written[i].Sello;
        // The current header stands on both sides: WriteDays has already moved totals and
        // allotment from the loaded header to this one, and using the loaded one again would count
        // that change twice.
        if (!SaveDay(written[i], nuevo, r_.header_, r_.header_)) return false;
        r_.days_[i] = written[i] = nuevo;
    }
    return true;
}

// Brings extras dated outside the stay to its nearest end. With a stay of 100 to 105, an extra on
// 98 goes to 100 and one on 107 goes to 105. A booking without locator or arrival is left alone.
bool RedodidSaver::MoveExtras()
{
    const EG_RECORD& h = r_.header_;
    const int32_t loc = h.Localizador;
    if (loc == 0 || h.Llegada == 0) return true;
    OwnCursor fx("FXREFE");
    // The repetition ends because a moved extra now lies inside the stay and is passed over on the
    // next walk.
    for (bool moved = true; moved;) {  // a moved record changes its place in the index: walk again
        moved = false;
        fx->Clear();
        fx->Rec<FX_RECORD>().FX_LOCALIZADOR = loc;
        for (bool ok = fx->Search(); ok && fx->Rec<FX_RECORD>().FX_LOCALIZADOR == loc; ok = fx->Next()) {
            const uint16_t f = fx->Rec<FX_RECORD>().FX_FECHA;
            if (f >= h.Llegada && f <= h.Salida) continue;
            fx->Rec<FX_RECORD>().FX_FECHA = f < h.Llegada ? uint16_t{h.Llegada} : uint16_t{h.Salida};
            if (!fx->Update()) return Fail(fx->Result);
            moved = true;
            break;
        }
    }
    return true;
}

// Keeps the client links in step with the booking's client, dates and today's room, and makes sure
// that the booking's own client has one.
bool RedodidSaver::UpdateEnlaces()
{
    TRedodid& r = r_;
    const EG_RECORD& nh = r.header_;
    const EG_RECORD& lh = r.loadedHeader_;
    const uint16_t hoy = BusinessDate();
    const bool hoyEnEstancia = hoy >= nh.Llegada && hoy <= nh.Salida && nh.Llegada != 0;
    const int16_t habHoy = hoyEnEstancia && r.DayIndex(hoy) >= 0 ? r.days_[r.DayIndex(hoy)].Habitacion : 0;
    const int16_t habHoyAntes = r.LoadedDayIndex(hoy) >= 0 ? r.loadedDays_[r.LoadedDayIndex(hoy)].Habitacion : 0;
    // Today's room counts only while the working date falls inside the new stay; otherwise a
    // different room there is no reason to rewrite the links.
    const bool changed = lh.Localizador != nh.Localizador || lh.Cliente != nh.Cliente || lh.Llegada != nh.Llegada ||
                         lh.Salida != nh.Salida || (hoyEnEstancia && habHoy != habHoyAntes);
    if (!changed || nh.Localizador == 0) return true;
    bool clienteVisto = false;
    if (lh.Localizador != 0) {
        OwnCursor el("ELREFE");
        el->Clear();
        el->Rec<EL_RECORD>().Localizador = lh.Localizador;
        // The links are gathered before one is changed, because updating dates or deleting would
        // disturb a walk over the same index.
        std::vector<std::pair<int32_t, EL_RECORD>> links;
        for (bool ok = el->Search(); ok && el->Rec<EL_RECORD>().Localizador == lh.Localizador; ok = el->Next())
            links.push_back({el->RecNo, el->Rec<EL_RECORD>()});
        for (auto& [recno, link] : links) {
            EL_RECORD l = link;
            const uint16_t desde = l.Desde, hasta = l.Hasta;
            // A date that followed the booking keeps following it, one outside the new stay is
            // pulled in, and others stay. When 100-105 becomes 102-108, a link of 100-105 becomes
            // 102-108, and one of 103-105 becomes 103-108.
            if (desde == lh.Llegada || desde < nh.Llegada || desde > nh.Salida) l.Desde = nh.Llegada;
            if (hasta == lh.Salida || hasta < nh.Llegada || hasta > nh.Salida) l.Hasta = nh.Salida;
            if (l.Cliente == lh.Cliente) l.Cliente = nh.Cliente;
            l.Localizador = nh.Localizador;
            if (l.Cliente == nh.Cliente) {
                clienteVisto = true;
                // Only links of the booking's own client take today's room; the other guests keep
                // theirs.
                if (hoyEnEstancia && l.Desde <= hoy && hoy <= l.Hasta) l.Habitacion = habHoy;
            }
            // With the client unchanged, that client's link is written even if nothing in it
            // differs. Other links are written only when they changed.
            const bool delLoaded = lh.Cliente == nh.Cliente && link.Cliente == lh.Cliente;
            const bool differs = std::memcmp(&l, &link, sizeof l) != 0;
            OwnCursor w("ELREFE");
            w->Clear();
            w->Rec<EL_RECORD>() = link;
            w->RecNo = recno;
            // Links of a booking that start the same day share their key, and Find stops at the
            // first of them: the link itself is sought by key and record number.
            auto found = [&] { return w->SearchRecRef() && w->RecNo == recno; };
            if (delLoaded && l.Cliente == 0) {
                if (!found()) return Fail(recordstore::kChanged);
                if (!w->Delete()) return Fail(w->Result);
                continue;
            }
            if (!delLoaded && !differs) continue;
            if (!found()) return Fail(recordstore::kChanged);
            w->Rec<EL_RECORD>() = l;
            // The stamp as read goes back in, so a link changed elsewhere in between makes the
            // update fail.
            w->Rec<EL_RECORD>().Sello = link.Sello;
            if (!w->Update()) return Fail(w->Result);
            // The guest list held in memory is kept equal to the stored link, starting from its
            // existing entry where there is one so that the rest of the entry survives.
            if (differs && r.huespedes_) {
                DaEntry e{};
                const int32_t at = r.huespedes_->IndexOfEnlace(recno);
                if (at >= 0) e = *r.huespedes_->Entry(at);
                e.Enlace = w->Rec<EL_RECORD>();
                e.EnlaceRecNo = recno;
                r.huespedes_->Replace(e);
            }
        }
    }
    // Reached when no link of the booking names its client, which includes new bookings. The
    // client's own index is searched before a link for the whole stay is added, to avoid a second
    // one.
    if (clienteVisto || nh.Cliente == 0) return true;
    OwnCursor el("ELCLFE");
    el->Clear();
    el->Rec<EL_RECORD>().Cliente = nh.Cliente;
    for (bool ok = el->Search(); ok && el->Rec<EL_RECORD>().Cliente == nh.Cliente; ok = el->Next())
        if (el->Rec<EL_RECORD>().Localizador == nh.Localizador) return true;
    EL_RECORD l{};
    l.Cliente = nh.Cliente;
    l.Localizador = nh.Localizador;
    l.Desde = nh.Llegada;
    l.Hasta = nh.Salida;
    l.Habitacion = habHoy;
    el->Clear();
    el->Rec<EL_RECORD>() = l;
    if (!el->Add()) return Fail(el->Result);
    return true;
}

// Writes a log entry when LogEntryDue asks for one. A failed write makes the whole group fail,
// unlike TRedodid::WriteLog, which ignores the result.
bool RedodidSaver::WriteLog(int32_t operacion, int interruptor)
{
    const int32_t operador = GetOperador();
    if (!LogEntryDue(operador, operacion, interruptor)) return true;
    LG_RECORD entry{};
    // The loaded locator comes first because a deletion leaves the working header with locator 0.
    entry.Localizador =
        r_.loadedHeader_.Localizador != 0 ? int32_t{r_.loadedHeader_.Localizador} : int32_t{r_.header_.Localizador};
    if (!WriteLogEntry(operador, operacion, interruptor, entry)) return Fail(DbCatalog().File("LOG").Result);
    return true;
}

// Only a change of agency or dates on a booking that stays stored can clash with its invoices;
// other saves skip reading them again.
bool RedodidSaver::ChangesInvoiced() const
{
    const EG_RECORD& nh = r_.header_;
    const EG_RECORD& lh = r_.loadedHeader_;
    return lh.Localizador != 0 && nh.Localizador != 0 &&
           (nh.Agencia != lh.Agencia || nh.Llegada != lh.Llegada || nh.Salida != lh.Salida);
}

// The invoices read again in the group: one issued at another workstation since the load refuses
// a change the window would not have let through with it ("Redodid facturada ...").
bool RedodidSaver::CheckInvoicesInGroup(TRedodid::InvoicesRead& ahora)
{
    // The room of the last loaded day, since ReadInvoices is given the state as loaded and not as
    // edited.
    const int16_t habSalida = r_.loadedDays_.empty() ? int16_t{0} : r_.loadedDays_.back().Habitacion;
    if (int rc = r_.ReadInvoices(r_.loadedHeader_.Agencia, habSalida, ahora); rc != 0) {
        DbReport(DbReportKind::Message, "Error " + std::to_string(rc) + " leyendo las facturas de la redodid " +
                                            std::to_string(r_.loadedHeader_.Localizador) + "; no se ha grabado");
        return Fail(rc);
    }
    const std::string motivo = r_.FacturasImpiden(ahora);
    // Only a reason that has newly appeared stops the save. If the invoices known at load already
    // gave one, the save goes on.
    if (motivo.empty() || !r_.FacturasImpiden({r_.flags_, r_.factura_, r_.prepago_, r_.abonoPrepago_}).empty()) return true;
    DbReport(DbReportKind::Message, motivo);
    return Fail(kRedodidFacturada);
}

// Gives the old agency's invoices to the new one. A change of agency on a stored booking makes
// ChangesInvoiced true, so SaveInGroup has already filled ahora by then.
bool RedodidSaver::MoveInvoicesAgency(const TRedodid::InvoicesRead& ahora)
{
    const EG_RECORD& nh = r_.header_;
    const EG_RECORD& lh = r_.loadedHeader_;
    if (nh.Agencia == lh.Agencia || !ahora.flags.tieneFacturas || nh.Localizador == 0) return true;
    OwnCursor fa("FARE");
    fa->Clear();
    fa->Rec<FA_RECORD>().Localizador = nh.Localizador;
    bool ok = fa->Search();
    for (; ok && fa->Rec<FA_RECORD>().Localizador == nh.Localizador; ok = fa->Next()) {
        // Invoices made out to a different agency than the booking's old one are not touched.
        if (fa->Rec<FA_RECORD>().Agencia != lh.Agencia) continue;
        const FA_RECORD before = fa->Rec<FA_RECORD>();
        if (before.Numero != 0) {  // an issued invoice keeps its previous record
            if (int rc = AppendInvoiceHistory(before, GetOperador()); rc != 0) return Fail(rc);
        }
        fa->Rec<FA_RECORD>().Agencia = nh.Agencia;
        if (!fa->Update()) return Fail(fa->Result);
    }
    // The walk ends normally at another locator or at the end of the records. Another read error
    // fails the save, so that part of the invoices is not left with the old agency.
    return ok || IsNoRecord(fa->Result) || Fail(fa->Result);
}

// Work done once per operation, after the days are written: today's totals go to DETDIA, then
// calculations from the earliest touched day are invalidated.
bool RedodidSaver::Finish()
{
    if (detdiaPending_) {
        OwnTable dt("DETDIA");
        // If DETDIA has no such record, this step is skipped without failing the save.
        if (dt->Find(1)) {
            int rc = 0;
            if (std::memcmp(dt->Rec<DT_RECORD>().Conceptos, detdia_.Conceptos, sizeof detdia_.Conceptos) != 0) {
                std::memcpy(dt->Rec<DT_RECORD>().Conceptos, detdia_.Conceptos, sizeof detdia_.Conceptos);
                rc = dt->UpdateQuiet();
            }
            // This workstation's copy may not yet hold the totals another one saved just before (the
            // day's lock orders the two saves): the stored record came back, and is written again
            // while it is still the same day's.
            if (rc == recordstore::kChanged && dt->Rec<DT_RECORD>().Fecha == detdia_.Fecha) {
                std::memcpy(dt->Rec<DT_RECORD>().Conceptos, detdia_.Conceptos, sizeof detdia_.Conceptos);
                rc = dt->Update();
            }
            if (rc != 0) {
                // The quiet update may have said nothing to the operator, so the failure is
                // reported here unless that has already been done.
                if (!dt->FailureReported()) ReportWriteFailure(rc, DbWrite::Update, "DETDIA");
                return Fail(rc);
            }
        }
    }
    if (invalidateFrom_ != 0) {
        if (int rc = InvalidateFechaCalculo(invalidateFrom_); rc != 0) return Fail(rc);
    }
    return true;
}

// The body of a save, run inside the write group once the locks are held. A loaded locator of 0
// means a new booking; a working locator of 0 on a stored one means its header is deleted. Each
// step returns false on failure, and the caller then gives up the group.
bool RedodidSaver::SaveInGroup(bool freeRooms)
{
    TRedodid& r = r_;
    EG_RECORD& h = r.header_;
    const EG_RECORD lh = r.loadedHeader_;
    h.Operador = GetOperador();
    // An empty agency locator is filled from the first 15 characters of the voucher field.
    if (h.LocalizadorAgencia.Len == 0 && h.Bono.Len != 0) (void)h.LocalizadorAgencia.SetRaw(h.Bono.Raw().substr(0, 15));

    const bool nueva = lh.Localizador == 0;
    TRedodid::InvoicesRead facturas;
    // Done before the first write, so a refusal because of invoices has nothing to undo.
    if (ChangesInvoiced() && !CheckInvoicesInGroup(facturas)) return false;
    if (nueva) {
        // Emptied first and filled only after the header's last write, so AltaGrabada can tell
        // whether this save got as far as storing a new booking.
        r.alta_ = EG_RECORD{};
        int32_t localizador = 0;
        if (int rc = SiguienteLocalizador(localizador); rc != 0) return Fail(rc);
        h.Localizador = localizador;
        h.Creacion = TodaysDate();
        if (h.Marcas != 2) h.OperadorCreacion = GetOperador();
        h.HoraCreacion = TimeOfDay();
        if (h.Cupo != 0 && !ReleaseDate()) return false;
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>() = h;
        // The header is added before the days and read back, because the days need its locator. It
        // is found and updated once more below, after the days.
        if (!eg->Add()) return Fail(eg->Result);
        h = eg->Rec<EG_RECORD>();
        r.headerRecNo_ = eg->RecNo;
        // At creation the reserved figures start equal to the current ones; later edits change
        // only the current ones.
        for (ED_RECORD& d : r.days_) {
            d.Localizador = h.Localizador;
            d.PersonasReservadas = d.Personas;
            d.Personas2Reservadas = d.Personas2;
            for (ConceptSlot& s : d.Conceptos) {
                s.CantidadReservada = s.Cantidad;
                s.PrecioReservado = s.Precio;
            }
        }
    }

    // Payment form.
    OwnTable at("AGTABLA");
    const bool cuentaContado = at->Find(h.Agencia) && at->Rec<AT_RECORD>().EstadoCuenta == 4;
    // Own agencies and those with account state 4 get 'O'. A booking that leaves an own agency
    // gets 'R'. In the remaining cases the chosen form stays.
    if (IsAgenciaPropia(h.Agencia) || cuentaContado) h.FormaPago = 'O';
    else if (lh.Agencia != 0 && IsAgenciaPropia(lh.Agencia)) h.FormaPago = 'R';

    // Price reset when the agency's way of pricing changes between the two kinds.
    const int modoAntes = at->Find(lh.Agencia) ? at->Rec<AT_RECORD>().PrecioModo : 0;
    const int modoAhora = r.agencia_.PrecioModo;
    auto kind = [](int m) { return m == 1 || m == 3; };
    // Modes 1 and 3 form one kind and the rest the other. Going from 1 to 3 keeps the prices,
    // while 1 to 2 sets them to 0. An agency that is not found counts as mode 0.
    if (kind(modoAntes) != kind(modoAhora))
        for (ED_RECORD& d : r.days_)
            for (ConceptSlot& s : d.Conceptos) s.Precio = 0;

    // Must come before WriteDays, which relies on the day types and stores the slots as they are
    // left here.
    r.NormalizeDays();
    if (!WriteDays()) return false;

    // The header.
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = nueva ? int32_t{h.Localizador} : int32_t{lh.Localizador};
        if (!eg->Find()) return Fail(eg->Result);
        if (h.Localizador != 0) {
            // The stamp of the record just read replaces the one in h, which may be older; the
            // rest of the record comes from h.
            const double sello = eg->Rec<EG_RECORD>().Sello;
            eg->Rec<EG_RECORD>() = h;
            eg->Rec<EG_RECORD>().Sello = sello;
            if (!eg->Update()) return Fail(eg->Result);
            h = eg->Rec<EG_RECORD>();
            if (r.notasPendientes_ && !StoreNotes(h, eg->RecNo)) return false;
            if (nueva) r.alta_ = h;
        } else if (!eg->Delete()) {
            return Fail(eg->Result);
        }
    }
    if (!MoveExtras()) return false;

    // Taken after WriteDays so that it holds the stored stamps; RewriteChangedDays compares
    // against it once rooms have been freed.
    std::vector<ED_RECORD> written = r.days_;
    // The planning has to follow when the dates or the name change, and only if the booking had
    // dates before and has them now.
    if (lh.Llegada != 0 && h.Llegada != 0 &&
        (lh.Llegada != h.Llegada || lh.Salida != h.Salida || std::memcmp(&lh.Nombre, &h.Nombre, sizeof h.Nombre) != 0))
        if (!MovePlanningInGroup()) return false;
    bool daysChanged = false;
    // Rooms are freed when the booking turns into a no-show, or when Anular asks for it through
    // freeRoomsOnSave_.
    if ((!IsNoShow(lh) && IsNoShow(h)) || freeRooms)
        if (!FreeRoomsInGroup(daysChanged) || !RewriteChangedDays(written)) return false;
    if (!UpdateEnlaces()) return false;

    if (nueva && h.Localizador != 0) {
        if (!WriteLog(kLogCreacion, 1)) return false;
    } else if (!nueva && h.Localizador == 0) {
        if (!WriteLog(kLogEliminacion, 2)) return false;
    } else if (r.anulada_) {
        if (!WriteLog(kLogAnulacion, 2)) return false;
    }
    if (!MoveInvoicesAgency(facturas)) return false;
    saved = true;
    // With deferFinish the pending work stays in this saver, where TakeOver can pick it up for
    // another one.
    return deferFinish || Finish();
}

// Carries the unfinished work of an earlier saver into this one. Its rack records replace those
// held here and the earlier date wins, but this saver's own totals for the working date and its
// own error code are kept when it has them.
void RedodidSaver::TakeOver(const RedodidSaver& prev)
{
    for (const auto& [room, rec] : prev.rack_) rack_[room] = rec;
    invalidateFrom_ = Earlier(invalidateFrom_, prev.invalidateFrom_);
    if (prev.detdiaPending_ && !detdiaPending_) {
        detdiaPending_ = true;
        detdia_ = prev.detdia_;
    }
    if (rc_ == 0) rc_ = prev.rc_;
}

// Runs the save as one operation and keeps the object in step with the result. On success the
// working state becomes the loaded state, which the next save compares against; the room callback
// runs only then.
bool TRedodid::Save()
{
    WaitEdThread();
    const ObjectState before{header_, loadedHeader_, days_, loadedDays_, headerRecNo_};
    RedodidSaver s(*this);
    // The range spans the old and the new stay, so days being left are locked as well as days
    // being entered.
    const uint16_t first = Earlier(header_.Llegada, loadedHeader_.Llegada);
    const uint16_t last = LaterDay(header_.Salida, loadedHeader_.Salida);
    const bool ok = RunOperation(s, true, first, last, lastResult_, [&] {
        // The caller's extra step runs last in the group, and a false from it fails the save as a
        // whole.
        return s.SaveInGroup(freeRoomsOnSave_) && (alsoInGroup_ == nullptr || !*alsoInGroup_ || (*alsoInGroup_)());
    });
    if (ok) {
        loadedHeader_ = header_;
        loadedDays_ = days_;
        if (s.notesWritten) (void)MirrorNotes();  // a file that cannot be written is said
        if (s.roomChanged && onRoomChange) onRoomChange(this);
        return true;
    }
    if (!headerChanged_ || keepOnStale) Restore(before);  // a failed write: the object as before
    return false;
}

// Only a pointer to the caller's function is kept, and only while Save runs, so later saves do not
// repeat the step.
bool TRedodid::Save(const std::function<bool()>& enGrupo)
{
    alsoInGroup_ = &enGrupo;
    const bool ok = Save();
    alsoInGroup_ = nullptr;
    return ok;
}

// Tells whether the new booking of the last save is really stored. The return value is a result
// code: when it is not 0 the header could not be read, and grabada = false then proves nothing.
int TRedodid::AltaGrabada(bool& grabada) const
{
    grabada = false;
    if (alta_.Localizador == 0) return 0;
    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = alta_.Localizador;
    if (!eg->Find()) return IsNoRecord(eg->Result) ? 0 : eg->Result;
    // Not stored, the locator may have gone to another workstation's next booking.
    const EG_RECORD& e = eg->Rec<EG_RECORD>();
    grabada = e.Creacion == alta_.Creacion && e.HoraCreacion == alta_.HoraCreacion &&
              e.OperadorCreacion == alta_.OperadorCreacion && std::memcmp(&e.Nombre, &alta_.Nombre, sizeof e.Nombre) == 0;
    return 0;
}

// alta_ is not put back, so AltaGrabada still works after a failed save.
void TRedodid::Restore(const ObjectState& before)
{
    header_ = before.header;
    loadedHeader_ = before.loadedHeader;
    days_ = before.days;
    loadedDays_ = before.loadedDays;
    headerRecNo_ = before.headerRecNo;
}

// Rebuilds the values that depend on a day's place in the stay. The list must run without gaps
// from the arrival, since day i is taken as arrival + i.
void TRedodid::NormalizeDays()
{
    const uint16_t llegada = header_.Llegada, salida = header_.Salida;
    for (size_t i = 0; i < days_.size(); ++i) {
        ED_RECORD& d = days_[i];
        const uint16_t f = static_cast<uint16_t>(llegada + i);
        d.Localizador = header_.Localizador;
        // A stay from 100 to 102 gets types 1, 2, 3; arrival and departure on the same day give a
        // single day of type 4.
        d.TipoDia = llegada == salida ? 4 : (f == llegada ? 1 : (f == salida ? 3 : 2));
        auto removeWhere = [&](auto pred) {
            for (int k = 0; k < 15;) {
                // k does not advance after a removal, because another concept may now stand in the
                // same slot.
                if (d.Conceptos[k].Codigo != 0 && pred(d.Conceptos[k].Codigo)) RemoveSlot(d, k);
                else ++k;
            }
        };
        if (d.TipoDia == 3 || d.TipoDia == 4) removeWhere([](uint8_t c) { return c >= 1 && c <= 19; });
        // The departure day follows the number of people of the night before it.
        if (d.TipoDia == 3 && i > 0 && d.Personas != days_[i - 1].Personas) d.Personas = days_[i - 1].Personas;
        if (header_.TipoTarifa == 'P') removeWhere([](uint8_t c) { return c >= 91 && c <= 94; });
        if (header_.TipoTarifa == 'G') removeWhere([](uint8_t c) { return c == 56; });
    }
}

void TRedodid::WriteLog(int32_t operacion, int32_t, int interruptor)
{
    LG_RECORD entry{};
    entry.Localizador = loadedHeader_.Localizador != 0 ? int32_t{loadedHeader_.Localizador} : int32_t{header_.Localizador};
    (void)WriteLogEntry(GetOperador(), operacion, interruptor, entry);
}

// ---------------------------------------------------------------- delete and cancel

bool RedodidSaver::DeleteInGroup()
{
    // Undoes the booking in dependency order: rooms, days with their totals and allotment, links,
    // header, extras. The days are passed to SaveDay with an empty new side.
    TRedodid& r = r_;
    const EG_RECORD h = r.header_;
    const int32_t loc = h.Localizador;
    bool daysChanged = false;
    if (!FreeRoomsInGroup(daysChanged)) return false;
    for (ED_RECORD& d : r.days_) {
        ED_RECORD empty{};
        if (!SaveDay(d, empty, r.loadedHeader_, r.loadedHeader_)) return false;
    }
    // The search starts again after each delete instead of stepping on from a record that is gone.
    // It ends when the key found no longer belongs to the booking.
    auto deleteAll = [&](const char* index, auto setKey, auto sameKey) {
        OwnCursor ix(index);
        for (;;) {
            ix->Clear();
            setKey(*ix);
            if (!ix->Search() || !sameKey(*ix)) return true;
            if (!ix->Delete()) return Fail(ix->Result);
        }
    };
    if (!deleteAll(
            "ELREFE", [&](TDbIndex& ix) { ix.Rec<EL_RECORD>().Localizador = loc; },
            [&](TDbIndex& ix) { return ix.Rec<EL_RECORD>().Localizador == loc; }))
        return false;
    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = loc;
    if (!eg->Find() || !eg->Delete()) return Fail(eg->Result);
    if (!deleteAll(
            "FXREFE", [&](TDbIndex& ix) { ix.Rec<FX_RECORD>().FX_LOCALIZADOR = loc; },
            [&](TDbIndex& ix) { return ix.Rec<FX_RECORD>().FX_LOCALIZADOR == loc; }))
        return false;
    return Finish();
}

bool RedodidSaver::DeleteInvoicesInGroup()
{
    // For each invoice the payments go first, since its number and series are what finds them. The
    // FBREFE records of the booking follow once the invoices are gone.
    const int32_t loc = r_.header_.Localizador;
    OwnCursor fa("FARE");
    for (;;) {
        fa->Clear();
        fa->Rec<FA_RECORD>().Localizador = loc;
        if (!fa->Search() || fa->Rec<FA_RECORD>().Localizador != loc) break;
        const FA_RECORD f = fa->Rec<FA_RECORD>();
        OwnCursor pa("PAFAFE");
        for (;;) {
            pa->Clear();
            pa->Rec<PA_RECORD>().Factura = f.Numero;
            pa->Rec<PA_RECORD>().Serie = f.Serie;
            if (!pa->Search() || pa->Rec<PA_RECORD>().Factura != f.Numero || pa->Rec<PA_RECORD>().Serie != f.Serie) break;
            if (!pa->Delete()) return Fail(pa->Result);
        }
        if (f.Numero != 0) {  // an issued invoice keeps its previous record
            if (int rc = AppendInvoiceHistory(f, GetOperador()); rc != 0) return Fail(rc);
        }
        if (!fa->Delete()) return Fail(fa->Result);
    }
    OwnCursor fb("FBREFE");
    for (;;) {
        fb->Clear();
        fb->Rec<FB_RECORD>().Localizador = loc;
        if (!fb->Search() || fb->Rec<FB_RECORD>().Localizador != loc) break;
        if (!fb->Delete()) return Fail(fb->Result);
    }
    return true;
}

bool RedodidSaver::NoInvoicesInGroup()
{
    FA_RECORD f{};
    // The filter accepts whatever invoice the booking has, so a result of 0 means that at least
    // one exists.
    const int rc = FacturaDelRedodid(
        r_.header_.Localizador, [](const FA_RECORD&) { return true; }, f);
    if (rc == 0) {
        DbReport(DbReportKind::Message, "Redodid ya está facturada");
        return Fail(kRedodidFacturada);
    }
    return rc == recordstore::kNotFound || Fail(rc);  // unread is not "none"
}

// Common body of both deletions. It refuses a booking that was never stored, and one known to have
// invoices unless they are to go too.
bool TRedodid::Delete(bool withInvoices)
{
    WaitEdThread();
    if (loadedHeader_.Localizador == 0 || (flags_.tieneFacturas && !withInvoices)) return false;
    // An invoice is numbered under the FACTURAS lock: held before the booking's own locks, the
    // booking cannot be invoiced elsewhere between the check in the group and the delete.
    std::optional<FileLock> facturas;
    if (!withInvoices) {
        facturas.emplace("FACTURAS");
        if (!facturas->Locked()) {
            lastResult_ = facturas->Result();
            return false;
        }
    }
    // The stored days are taken off as they were loaded: the working header goes back to them.
    const ObjectState before{header_, loadedHeader_, days_, loadedDays_, headerRecNo_};
    header_ = loadedHeader_;
    days_ = loadedDays_;
    RedodidSaver s(*this);
    const bool ok = RunOperation(s, true, header_.Llegada, header_.Salida, lastResult_, [&] {
        // Invoices are deleted, or their absence confirmed, before the booking itself is touched,
        // all within the same group.
        return (withInvoices ? s.DeleteInvoicesInGroup() : s.NoInvoicesInGroup()) && s.DeleteInGroup();
    });
    if (!ok) {
        // Only the working header and days were replaced above, so only those are put back.
        if (!headerChanged_ || keepOnStale) {
            header_ = before.header;
            days_ = before.days;
        }
        return false;
    }
    // The object ends up empty, with locator 0, so a later save would treat it as a new booking.
    header_ = loadedHeader_ = EG_RECORD{};
    days_.clear();
    loadedDays_.clear();
    headerRecNo_ = 0;
    flags_ = {};
    return true;
}

bool TRedodid::Eliminar() { return Delete(false); }

bool TRedodid::EliminarConFacturas() { return Delete(true); }

// Cancels without deleting: the booking stays stored with its people, quantities and rooms taken
// away, and what it had is kept in the reserved fields. enGrupo runs inside the same write group.
bool TRedodid::Anular(const std::function<bool()>& enGrupo)
{
    WaitEdThread();
    const bool antes = anulada_;
    const std::vector<ED_RECORD> dias = days_;
    const TRedodidBase base = base_;
    anulada_ = true;
    // Must come before the base is cleared, since these are the last figures the booking had.
    for (ED_RECORD& d : days_) {
        d.PersonasReservadas = d.Personas;
        d.Personas2Reservadas = d.Personas2;
        for (ConceptSlot& s : d.Conceptos) {
            s.CantidadReservada = s.Cantidad;
            s.PrecioReservado = s.Precio;
        }
    }
    base_.Clear();
    for (ED_RECORD& d : days_)
        if (d.Habitacion != 0) d.Habitacion = 0;
    (void)ApplyRedodidBase();  // a cleared base only takes quantities away
    freeRoomsOnSave_ = true;   // the rooms are freed inside the same group
    alsoInGroup_ = &enGrupo;
    const bool ok = Save();
    freeRoomsOnSave_ = false;
    alsoInGroup_ = nullptr;
    if (ok) return true;
    // Save has restored only the state it was given, with the days already emptied, so the copies
    // made at the start of this method are needed to bring back the booking as it was.
    if (!headerChanged_ || keepOnStale) {
        anulada_ = antes;
        days_ = dias;
        base_ = base;
    }
    return false;
}
