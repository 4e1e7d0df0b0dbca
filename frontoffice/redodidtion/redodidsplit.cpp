// TRedodid::Dividir: a booking split into two, in one write group; SplitDay, its day arithmetic.
#include "frontoffice/redodidtion/redodidsplit.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/redodid_p.h"
#include "frontoffice/redodidtion/redodidsaver_p.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/scanner/geography.h"

namespace {

// Shares a booking's rooms between it and a new booking, first in memory, then in one write group.
// Collect and Rewrite turn a day's slots into a map by concept and back, and SplitDay uses them to
// move one room's share of one day. SplitSelection keeps the two room lists from which such a
// split is chosen. Dividir snapshots and locks both bookings, runs SplitDay for each room and day,
// then saves the new booking before the old one, because the invoices, extras, links, rack,
// planning and occupancy records need the new locator. A failure inside the group restores both
// objects from their snapshots.
struct Units {
    int32_t cantidad = 0;
    int32_t precio = 0;
};

// Adds up repeated codes; the first slot of a code sets its unit price. Two units of code 1 at 100
// and one more at 120 come out as three at 100. The map's order is what later gives Rewrite its
// ascending codes.
std::map<int, Units> Collect(const ED_RECORD& d)
{
    std::map<int, Units> u;
    for (const ConceptSlot& s : d.Conceptos) {
        if (s.Codigo == 0) continue;
        auto [it, added] = u.try_emplace(s.Codigo);
        if (added) it->second.precio = s.Precio;
        it->second.cantidad += s.Cantidad;
    }
    return u;
}

// The slots in code order without empty codes; a day holds 15 slots, further codes are dropped.
void Rewrite(ED_RECORD& d, const std::map<int, Units>& u)
{
    std::memset(d.Conceptos, 0, sizeof d.Conceptos);
    int n = 0;
    for (const auto& [code, x] : u) {
        // Tested before the slot limit, so a code whose units have all been moved away takes up no
        // slot.
        if (x.cantidad == 0) continue;
        if (n == 15) break;
        d.Conceptos[n++] = ConceptSlot{static_cast<uint8_t>(code), static_cast<int16_t>(x.cantidad), x.precio, 0, 0};
    }
}

// Binary search: the list must be ascending, which Dividir ensures by sorting its rooms before the
// first call.
bool InList(const std::vector<int32_t>& sorted, int32_t v) { return std::binary_search(sorted.begin(), sorted.end(), v); }

// Every record of `index` (keyed by the locator first) of locator `from` that `sel` picks gets
// the new locator; collected first, then found again by key and record number and updated.
// (A record changed elsewhere meanwhile fails the group: the split is all or nothing.)
// `locator` reads or, given a value, writes the locator field (packed fields: by value only).
template <typename R, typename Locator, typename Sel>
bool MoveRecords(RedodidSaver& s, const char* index, Locator locator, int32_t from, int32_t to, Sel sel)
{
    // The locator is part of the key being walked, so changing it during the walk would shift
    // records under the cursor. Copies are gathered first and the updates run on cursors of their
    // own.
    std::vector<std::pair<int32_t, R>> found;
    {
        OwnCursor c(index);
        c->Clear();
        locator(c->Rec<R>(), from);
        for (bool ok = c->Search(); ok && locator(c->Rec<R>(), -1) == from; ok = c->Next())
            if (sel(c->Rec<R>())) found.push_back({c->RecNo, c->Rec<R>()});
    }
    for (auto& [recno, rec] : found) {
        OwnCursor w(index);
        w->Clear();
        w->Rec<R>() = rec;
        w->RecNo = recno;
        // Find stops at the first of equal keys: the record itself is sought by key and number.
        if (!w->SearchRecRef() || w->RecNo != recno) return s.Fail(recordstore::kChanged);
        // Changed only after the record has been found again, since the search above needs the old
        // locator in the key.
        locator(w->Rec<R>(), to);
        if (!w->Update()) return s.Fail(w->Result);
    }
    return true;
}

}  // namespace

// Units taken from the old day gather in a map by code, are merged into the new day's units, and
// then both days are rewritten. Called once per room, it adds to what earlier rooms already
// brought to the new day.
void SplitDay(ED_RECORD& origen, ED_RECORD& nuevo, int16_t& personas, int32_t tipo, int16_t capacidad,
              const std::vector<SplitRoomType>& tipos, int16_t habitacion)
{
    const int16_t enOrigen = origen.Personas;
    // The two tests run in this order. With 3 persons on the day, a request for 5 from a room of
    // capacity 2 becomes 2; with capacity 4 it becomes 4, still too many, and ends as 0. The
    // caller's variable changes too.
    if (personas > enOrigen) personas = capacidad;
    if (personas > enOrigen) personas = 0;
    const int16_t p = personas;
    // At least one person stays on the old day: with 2 there and 2 moving it keeps 1, not 0.
    origen.Personas = static_cast<int16_t>(std::max(1, enOrigen - p));

    std::map<int, Units> moved;
    // Takes one unit from the first room slot that the test accepts and reports whether there was
    // one. The slot may drop to zero units here; the final Rewrite removes it.
    auto take = [&](auto pick) {
        for (ConceptSlot& s : origen.Conceptos) {
            if (!IsTipoHabitacion(s.Codigo) || s.Cantidad <= 0 || !pick(int32_t{s.Codigo})) continue;
            s.Cantidad = static_cast<int16_t>(s.Cantidad - 1);
            Units& u = moved[s.Codigo];
            u.cantidad += 1;
            u.precio = s.Precio;
            return true;
        }
        return false;
    };
    auto capacityOf = [&](int32_t code) {
        for (const SplitRoomType& t : tipos)
            if (t.tipo == code) return int32_t{t.capacidad};
        // A type not in the list gives -1, which no person count of zero or more can match.
        return int32_t{-1};
    };
    // The room's own type is tried first only when the room is full. One person in a double (1
    // against 2) first looks for a type of capacity 1, and failing that takes the first room unit
    // left. When the day holds no room unit, only persons and board move.
    if (!(p == capacidad && take([&](int32_t c) { return c == tipo; })) && !take([&](int32_t c) { return capacityOf(c) == p; }))
        (void)take([](int32_t) { return true; });
    for (ConceptSlot& s : origen.Conceptos) {
        // Strictly more units than persons are required: with p = 2, four breakfasts split into 2
        // and 2, while two breakfasts stay whole on the old day.
        if (s.Codigo < 51 || s.Codigo > 55 || s.Cantidad <= p || p == 0) continue;
        s.Cantidad = static_cast<int16_t>(s.Cantidad - p);
        Units& u = moved[s.Codigo];
        u.cantidad += p;
        u.precio = s.Precio;
    }

    nuevo.Personas = static_cast<int16_t>(std::max(1, nuevo.Personas + p));
    nuevo.Habitacion = habitacion;
    std::map<int, Units> merged = Collect(nuevo);
    for (const auto& [code, u] : moved) {
        auto [it, added] = merged.try_emplace(code, u);
        if (!added) it->second.cantidad += u.cantidad;
    }
    Rewrite(nuevo, merged);
    // Collecting the old day again merges repeated codes and closes the gaps left by emptied
    // slots.
    Rewrite(origen, Collect(origen));
}

namespace {

bool Remove(std::vector<int32_t>& v, int32_t x)
{
    const auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

// Keeps the list ascending. The callers insert a room only after taking it out of the other list,
// so a room is never in both.
void Insert(std::vector<int32_t>& v, int32_t x) { v.insert(std::upper_bound(v.begin(), v.end(), x), x); }

}  // namespace

SplitSelection::SplitSelection(std::vector<int32_t> habitaciones, int32_t principal)
    : original_(std::move(habitaciones)), principal_(principal)
{
    // Sorting is needed for the ordered inserts and for removing duplicates; without the latter, a
    // room listed twice would count as two when the last room is protected.
    std::sort(original_.begin(), original_.end());
    original_.erase(std::unique(original_.begin(), original_.end()), original_.end());
}

SplitSelection::Click SplitSelection::ClickOriginal(int32_t habitacion)
{
    // Tested before the main room, so a click on a sole remaining main room is ignored and gives
    // no warning.
    if (original_.size() <= 1) return Click::Ignored;
    if (habitacion == principal_) return Click::Principal;
    if (!Remove(original_, habitacion)) return Click::Ignored;
    // Must come before the insert, while the new list can still be empty. Clicking 103 and then
    // 102 leaves 103 selected, although 102 sorts first.
    if (nueva_.empty()) seleccionada_ = habitacion;
    Insert(nueva_, habitacion);
    return Click::Moved;
}

SplitSelection::Click SplitSelection::ClickNueva(int32_t habitacion)
{
    if (!Remove(nueva_, habitacion)) return Click::Ignored;
    Insert(original_, habitacion);
    // The selection changes only if the selected room itself goes back. With 102 and 103 in the
    // new list and 103 selected, returning 103 selects 102; returning 102 leaves 103 selected.
    if (seleccionada_ == habitacion) seleccionada_ = nueva_.empty() ? 0 : nueva_.front();
    return Click::Moved;
}

void SplitSelection::Cancelar()
{
    for (int32_t h : nueva_) Insert(original_, h);
    nueva_.clear();
    seleccionada_ = 0;
}

bool TRedodid::Dividir(const std::vector<int32_t>& habitaciones, int32_t habitacionNueva, TRedodid& nueva)
{
    WaitEdThread();
    nueva.WaitEdThread();
    std::vector<int32_t> rooms = habitaciones;
    // A repeated room would have its share moved twice, and InList needs the ascending order.
    std::sort(rooms.begin(), rooms.end());
    rooms.erase(std::unique(rooms.begin(), rooms.end()), rooms.end());
    const uint16_t hoy = BusinessDate();
    const int32_t src = header_.Localizador;
    // The main room is the one on today's day record. When the booking has no day for today it is
    // 0, and the check against the chosen rooms below does not apply.
    const int16_t principal = DayIndex(hoy) >= 0 ? int16_t{days_[DayIndex(hoy)].Habitacion} : int16_t{0};
    if (&nueva == this || src == 0 || rooms.empty() || !InList(rooms, habitacionNueva) ||
        (principal != 0 && InList(rooms, principal)))
        throw std::invalid_argument("Dividir: habitaciones no válidas para dividir la reserva");

    const ObjectState before{header_, loadedHeader_, days_, loadedDays_, headerRecNo_};
    // The new booking: the header without locator, stamp, client and prepayment.
    EG_RECORD nh = header_;
    nh.Localizador = 0;
    nh.Sello = 0;
    nh.Cliente = 0;
    nh.Prepago = 0;
    nh.FechaPrepago = 0;
    nueva.LoadEgRecord(nh);
    // Taken after the header is loaded, so a failed split leaves the new object with that unsaved
    // header, not with what it held before the call.
    const ObjectState beforeNueva{nueva.header_, nueva.loadedHeader_, nueva.days_, nueva.loadedDays_, nueva.headerRecNo_};

    RedodidSaver ss(*this), ns(nueva);
    // Declared outside the write group's scope, so the locks object outlives the commit or the
    // abandoned group.
    OperationLocks locks;
    ss.ResetHeaderChanged();
    if (!ss.LockHeader(locks)) {  // stale header: this object reloaded, nothing written
        lastResult_ = ss.Result();
        return false;
    }
    if (!ns.LockHeader(locks)) {
        lastResult_ = ns.Result();
        return false;
    }
    // Both bookings' days, allotment nights included, are this stay's: one set of keys covers them.
    if (!ss.LockTotals(locks, header_.Llegada, header_.Salida) || !ss.LockRoomKeys(locks, header_.Llegada, header_.Salida)) {
        lastResult_ = ss.Result();
        return false;
    }

    // The days' shares, in memory.
    std::vector<SplitRoomType> tipos;
    {
        OwnTable ht("HATIPO");
        for (bool ok = ht->First(); ok; ok = ht->Next())
            tipos.push_back({ht->Rec<HT_RECORD>().Numero, ht->Rec<HT_RECORD>().Capacidad});
    }
    auto capacidad = [&](int32_t tipo) {
        for (const SplitRoomType& t : tipos)
            if (t.tipo == tipo) return t.capacidad;
        // An unknown room type counts as capacity 0. The room may then move with no persons and no
        // board units, though a room unit is still taken.
        return int16_t{0};
    };
    HP_RECORD planHoy{};
    bool planLeido = false;
    if (header_.Salida == hoy) {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = hoy;
        planLeido = hp->Find();
        if (planLeido) planHoy = hp->Rec<HP_RECORD>();
    }
    std::map<int32_t, HR_RECORD> rack;
    {
        OwnTable t("HABRACK");
        for (int32_t room : rooms)
            if (t->Find(room)) rack[room] = t->Rec<HR_RECORD>();
    }
    for (int32_t room : rooms) {
        const HR_RECORD e = rack.count(room) != 0 ? rack[room] : HR_RECORD{};
        const int32_t tipo = e.HR_TIPO;
        const int16_t cap = capacidad(tipo);
        // The persons come from the rack while the departure lies ahead, from the previous
        // occupancy in today's planning when the departure is today, and otherwise, or when those
        // give 0, from the type's capacity.
        int16_t p = hoy < header_.Salida ? int16_t{e.HR_PERSONAS} : int16_t{0};
        if (p == 0 && planLeido)
            for (const HpSlot& s : planHoy.Slots)
                if (s.Habitacion == room) p = s.PersonasAnterior;
        if (p == 0) p = cap;
        // The departure day is included. The person count is set once per room, outside this loop,
        // so a count lowered by SplitDay on one day stays lowered for the room's later days.
        for (uint32_t d = header_.Llegada; d <= header_.Salida; ++d) {
            const int i = DayIndex(static_cast<uint16_t>(d)), j = nueva.DayIndex(static_cast<uint16_t>(d));
            if (i < 0 || j < 0) continue;
            ED_RECORD& o = days_[i];
            ED_RECORD& n = nueva.days_[j];
            n.TipoDia = o.TipoDia;
            // Each room passes the same room number for the new day, since a day record carries
            // one room however many are moved.
            SplitDay(o, n, p, tipo, cap, tipos, static_cast<int16_t>(habitacionNueva));
        }
    }

    // The guest of the new booking from the links of its room.
    {
        const HR_RECORD e = rack.count(habitacionNueva) != 0 ? rack[habitacionNueva] : HR_RECORD{};
        // With a rack name, only linked clients of that name are accepted. Without one, the first
        // client found is taken and sets the name for the rest. If none fits, the header keeps the
        // guest name it was loaded with.
        std::string ref = hoy == header_.Salida || e.HR_LOCALIZADOR == 0 ? e.HR_NOMBRE.Text() : std::string();
        OwnCursor el("ELREFE");
        el->Clear();
        el->Rec<EL_RECORD>().Localizador = src;
        std::vector<int32_t> clientes;
        for (bool ok = el->Search(); ok && el->Rec<EL_RECORD>().Localizador == src; ok = el->Next())
            if (el->Rec<EL_RECORD>().Habitacion == habitacionNueva) clientes.push_back(int32_t{el->Rec<EL_RECORD>().Cliente});
        EG_RECORD& h = nueva.header_;
        for (int32_t numero : clientes) {
            OwnCursor cl("CLNUMERO");
            cl->Clear();
            cl->Rec<CL_RECORD>().Numero = numero;
            if (!cl->Find()) continue;
            const CL_RECORD c = cl->Rec<CL_RECORD>();
            const std::string nombre = GetNombreClienteRec(c);
            if (!ref.empty() && ref != nombre) continue;
            h.Nombre.SetTextCut(nombre);
            h.Nacionalidad = c.Nacionalidad;
            h.Nacionalidad2 = c.Nacionalidad == HomeCountryNumber() ? ProvinceCommunityNumber(c.ProvinciaNum) : 0;
            (void)h.Documento.SetRaw(c.Documento.Raw().substr(0, 15));
            ref = nombre;
        }
    }

    // One group: the new booking, this one, then the records that follow the rooms.
    auto body = [&]() -> bool {
        ns.deferFinish = true;
        ns.cedente = src;
        if (!ns.SaveInGroup(false)) {
            ss.TakeOver(ns);
            return false;
        }
        ss.TakeOver(ns);
        ss.deferFinish = true;
        if (!ss.SaveInGroup(false)) return false;
        // Valid only after the save: the header was loaded with locator 0.
        const int32_t nuevo = nueva.header_.Localizador;
        auto moved = [&](int32_t room) { return InList(rooms, room); };
        // The invoices of the moved rooms go along, an issued one with its record kept in the history;
        // an invoiced extra stays with the booking that holds its invoice.
        std::vector<FA_RECORD> facturas;
        {
            OwnCursor c("FARE");
            c->Clear();
            c->Rec<FA_RECORD>().Localizador = src;
            for (bool ok = c->Search(); ok && c->Rec<FA_RECORD>().Localizador == src; ok = c->Next())
                if (moved(c->Rec<FA_RECORD>().Habitacion)) facturas.push_back(c->Rec<FA_RECORD>());
        }
        for (const FA_RECORD& f : facturas)
            if (f.Numero != 0)
                if (int rc = AppendInvoiceHistory(f, GetOperador()); rc != 0) return ss.Fail(rc);
        // An invoiced extra follows its invoice even if its own room stays: an extra of room 102
        // on an invoice of room 103 goes along when only 103 is split off. Number and series must
        // both match.
        auto conFactura = [&](const FX_RECORD& x) {
            if (x.FX_FACTURA == 0) return moved(x.FX_HABITACION);
            return std::any_of(facturas.begin(), facturas.end(),
                               [&](const FA_RECORD& f) { return f.Numero == x.FX_FACTURA && f.Serie == x.FX_SERIE; });
        };
        auto fx = [](FX_RECORD& r, int32_t v) { return v < 0 ? int32_t{r.FX_LOCALIZADOR} : (r.FX_LOCALIZADOR = v); };
        auto fa = [](FA_RECORD& r, int32_t v) { return v < 0 ? int32_t{r.Localizador} : (r.Localizador = v); };
        auto el = [](EL_RECORD& r, int32_t v) { return v < 0 ? int32_t{r.Localizador} : (r.Localizador = v); };
        if (!MoveRecords<FX_RECORD>(ss, "FXREFE", fx, src, nuevo, conFactura) ||
            !MoveRecords<FA_RECORD>(ss, "FARE", fa, src, nuevo, [&](const FA_RECORD& r) { return moved(r.Habitacion); }) ||
            !MoveRecords<EL_RECORD>(ss, "ELREFE", el, src, nuevo, [&](const EL_RECORD& r) { return moved(r.Habitacion); }))
            return false;
        // The rack is read again inside the group instead of using the earlier copies. A room's
        // current and departing bookings are separate fields, so either may name the old booking;
        // the guest name changes only with the current one.
        for (int32_t room : rooms) {
            HR_RECORD e{};
            if (!ss.RackGet(room, e)) continue;
            const HR_RECORD antes = e;
            if (e.HR_LOCALIZADOR == src) {
                e.HR_LOCALIZADOR = nuevo;
                e.HR_NOMBRE.SetTextCut(nueva.header_.Nombre.Text());
            }
            if (e.HR_LOCSALIDA == src) e.HR_LOCSALIDA = nuevo;
            if (std::memcmp(&antes, &e, sizeof e) != 0 && !ss.RackPut(e)) return false;
        }
        for (uint32_t d = nueva.header_.Llegada; d <= nueva.header_.Salida; ++d) {
            OwnCursor hp("HPFECHA");
            hp->Clear();
            hp->Rec<HP_RECORD>().Fecha = static_cast<uint16_t>(d);
            if (!hp->Find()) continue;
            bool changed = false;
            for (HpSlot& s : hp->Rec<HP_RECORD>().Slots) {
                if (s.Habitacion == 0 || !moved(s.Habitacion)) continue;
                if (s.Localizador == src) {
                    s.Localizador = nuevo;
                    s.Nombre.SetTextCut(nueva.header_.Nombre.Text());
                    changed = true;
                }
                if (s.LocalizadorAnterior == src) {
                    s.LocalizadorAnterior = nuevo;
                    changed = true;
                }
            }
            if (changed && !hp->Update()) return ss.Fail(hp->Result);
        }
        if (nueva.header_.Llegada != 0) {  // the occupancy follows the planning, whatever the option
            // The departure night is not occupied, so the last year is that of the day before. A
            // stay from 30 December to 1 January touches one yearly record per room, a departure
            // on 2 January two.
            const uint16_t ultimo = FirstDayOfYear(PrevDate(nueva.header_.Salida));
            for (int32_t room : rooms)
                for (uint32_t anyo = FirstDayOfYear(nueva.header_.Llegada); anyo <= ultimo;
                     anyo = LastDayOfYear(static_cast<uint16_t>(anyo)) + 1u) {
                    OwnCursor hc("HCNUFE");
                    hc->Clear();
                    hc->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(room);
                    hc->Rec<HC_RECORD>().Anyo = static_cast<uint16_t>(anyo);
                    if (!hc->Find()) continue;
                    bool changed = false;
                    HC_RECORD& hcRec = hc->Rec<HC_RECORD>();
                    for (int k = 0; k < 366; ++k)
                        if (hcRec.Localizador[k] == src) {
                            hcRec.Localizador[k] = nuevo;
                            changed = true;
                        }
                    if (changed && !hc->Update()) return ss.Fail(hc->Result);
                }
        }
        // Both savers had their finish deferred, so it runs once here, after the dependent records
        // are written.
        return ss.Finish();
    };

    bool ok = false;
    {
        recordstore::WriteGroup group(DbEngine());
        if (group.Status() != 0) {
            lastResult_ = group.Status();
        } else {
            // Bulk writing on the rack opens before the saves and must end without error before
            // the commit; a failure at either point leaves the group uncommitted.
            OwnTable rackTable("HABRACK");
            if (int rc = rackTable->MassInsert(); rc != 0) {
                lastResult_ = rc;
            } else if (!body()) {
                lastResult_ = ss.Result();
            } else if (int rc2 = rackTable->EndMassInsert(); rc2 != 0) {
                lastResult_ = rc2;
            } else {
                lastResult_ = group.Commit();
                ok = lastResult_ == 0;
            }
        }
    }
    nueva.lastResult_ = lastResult_;
    // The group is already out of scope here. The days were shared out in memory before it began,
    // so both objects have to be put back by hand.
    if (!ok) {
        Restore(before);
        nueva.Restore(beforeNueva);
        return false;
    }
    SyncCatalog().WaitForNotices();
    for (TRedodid* r : {this, &nueva}) {
        // The loaded copies are brought level with what was just committed, and the cached guests
        // are dropped because their links may now belong to the other booking.
        r->loadedHeader_ = r->header_;
        r->loadedDays_ = r->days_;
        r->huespedes_.reset();
        r->LookAtInvoices();
    }
    if (ss.notesWritten) (void)MirrorNotes();
    if (onRoomChange) onRoomChange(this);
    return true;
}
