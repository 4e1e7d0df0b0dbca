/*
 * Shows a booking's rooms in two side-by-side choosers, the booking's own rooms against the free
 * ones, and stores each room moved between them. Loading a booking reads one planning day per
 * date, and LoadListas then builds the three room lists from the rack and those days for one date,
 * or for the whole stay when fecha_ is 0. A move is first vetted by CanMove, then written by
 * RoomMoved through the booking, and the lists change once the write succeeds. Rack changes reach
 * the live pages as posted calls that reload them, held back while a move or check-in runs.
 */
#include "frontoffice/stay/habpage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/updowndate.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/habpagebox.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"

namespace resdet {

namespace {

// The accepted range matches the 21-entry array in SetRedodiddasDia, where the code is the index,
// so widening one means widening the other.
bool IsRoomConcept(uint8_t code) { return code >= 1 && code <= 20; }

// Removing a room that is not in the list does nothing, so callers can strike rooms out without
// testing first.
void Quitar(TLongIntList& list, int32_t value)
{
    if (list.Contains(value)) list.Delete(value);
}

// Takes a snapshot, so the rooms outlive a Clear of the list, as RackChanged needs. Positions in
// TLongIntList run from 1 to Count().
std::vector<int32_t> Items(const TLongIntList& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= list.Count(); ++i) out.push_back(list.Get(i));
    return out;
}

// The live pages, told of every rack change through HABRACK's second change slot, which the
// first page takes and the last one gives back.
struct RackFollowers {
    // Guards pages, which is read by the rack notice as well as by pages being created and
    // destroyed.
    std::mutex mutex;
    // The weak pointer refers to the page's alive flag, so a posted call can tell whether the raw
    // pointer may still be used.
    std::vector<std::pair<THabPanel*, std::weak_ptr<bool>>> pages;
};

RackFollowers& Followers()
{
    static RackFollowers followers;
    return followers;
}

// Copies the pages under the lock and posts outside it, so no page code runs with the mutex held.
// The reload itself runs later on the main thread.
void RackNotice(int32_t)
{
    std::vector<std::pair<THabPanel*, std::weak_ptr<bool>>> pages;
    {
        std::lock_guard lock(Followers().mutex);
        pages = Followers().pages;
    }
    for (auto& [page, alive] : pages)
        PostToMainThread([page = page, alive = alive] {
            // The page may have been destroyed between the post and this call. Then the flag is
            // gone or false, and the page pointer is not touched.
            const auto living = alive.lock();
            if (living && *living) page->RackChanged();
        });
}

// Whether this is the first page is decided under the lock, but the callback is registered after
// releasing it, since RackNotice takes the same mutex.
void Follow(THabPanel* page, const std::shared_ptr<bool>& alive)
{
    bool first = false;
    {
        std::lock_guard lock(Followers().mutex);
        first = Followers().pages.empty();
        Followers().pages.emplace_back(page, alive);
    }
    if (first) SyncCatalog().Table("HABRACK").SetOnChange1(RackNotice);
}

void Unfollow(THabPanel* page)
{
    bool last = false;
    {
        std::lock_guard lock(Followers().mutex);
        auto& pages = Followers().pages;
        // Matches on the raw pointer alone, so a page that never followed the rack is simply not
        // found.
        std::erase_if(pages, [page](const auto& p) { return p.first == page; });
        last = pages.empty();
    }
    // Waits for a running notice, which takes the mutex: never called while holding it.
    if (last) SyncCatalog().Table("HABRACK").SetOnChange1({});
}

}  // namespace

THabPanel::THabPanel(TComponent* owner) : TQPanel(owner) {}

// The alive flag is cleared before anything else, so that a RackChanged call already posted for
// this page does nothing.
THabPanel::~THabPanel()
{
    *alive_ = false;
    Unfollow(this);
    // The choosers point at the lists; they go first (the owner frees them after this body).
    if (box1_ != nullptr) box1_->SetHabitaciones(nullptr);
    if (box2_ != nullptr) box2_->SetHabitaciones(nullptr);
}

// While a scope lives, RackChanged just records that a reload is due, so a notice cannot rebuild
// the lists in the middle of a move.
THabPanel::MoveScope::MoveScope(THabPanel& page) : page_(page) { page_.moving_ = true; }

// Posts the delayed reload instead of calling it, because the code that opened the scope, and the
// chooser that called it, still have work to finish on the lists.
THabPanel::MoveScope::~MoveScope()
{
    page_.moving_ = false;
    if (!page_.rackPending_) return;
    page_.rackPending_ = false;
    PostToMainThread([page = &page_, alive = std::weak_ptr<bool>(page_.alive_)] {
        const auto living = alive.lock();
        if (living && *living) page->RackChanged();
    });
}

// Rebuilds the page from the rack and the planning. LoadRedodid empties the lists, so the rooms
// chosen for a booking without a localizador are copied first and put back afterwards.
void THabPanel::RackChanged()
{
    if (moving_) {
        rackPending_ = true;
        return;
    }
    if (redodid_ == nullptr) return;
    const std::vector<int32_t> asignadas = Items(Asignadas), preAsignadas = Items(PreAsignadas);
    LoadRedodid(localizador_);
    if (localizador_ != 0) return;
    // Not saved yet: the chosen rooms are only in the lists.
    for (int32_t room : asignadas) Asignadas.Add(room);
    for (int32_t room : preAsignadas) PreAsignadas.Add(room);
    // The chooser is handed the same list again because rooms were added to it after LoadListas
    // had passed it over.
    box1_->SetHabitaciones(box1_->Habitaciones());
    // Has to follow the two loops above: it strikes the restored rooms from Libres, which were
    // loaded as if nothing had been chosen.
    RecalcLibres();
    box2_->SetHabitaciones(&Libres);
}

// Both choosers share the same move callbacks and tell the direction by the chooser passed as
// from. Following the rack comes last, since a reload uses both choosers.
void THabPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    box1_ = Create<THabNumBox>(this);
    box1_->SetParent(this);
    box1_->SetModo(THabNumBox::kAsignadas);
    box1_->OnCanMove = [this](int32_t room, THabNumBox* from) { return CanMove(room, from); };
    box1_->OnMoved = [this](int32_t room, THabNumBox* from) { return RoomMoved(room, from); };
    box1_->OnCheckIn = [this](THabNumBox*) { CheckIn(); };
    box2_ = Create<THabNumBox>(this);
    box2_->SetParent(this);
    box2_->SetModo(THabNumBox::kDisponibles);
    box2_->OnCanMove = box1_->OnCanMove;
    box2_->OnMoved = box1_->OnMoved;
    Follow(this, alive_);
}

void THabPanel::Resize()
{
    TQPanel::Resize();
    // LoadRedodid sets lastWidth_ to -1 to get past this test when it adds the optional row
    // without a change of size.
    if (Width() == lastWidth_ && Height() == lastHeight_) return;
    lastWidth_ = Width();
    lastHeight_ = Height();
    // y grows upwards: the optional row at the top, the choosers side by side below it.
    const int gap = GapWidth();
    int top = Height();
    if (distribucion_ != nullptr) {
        const int row = CharHeights(1) + gap;
        const int y = Height() - row - gap;
        distribucion_->SetBounds(gap, y, CharWidths(28), row);
        const int x = gap + CharWidths(28) + 4 * gap;
        fechaLabel_->SetBounds(x, y, CharWidths(6), row);
        fechaChooser_->SetBounds(x + CharWidths(6) + gap, y, CharWidths(16), row);
        top = y - gap;
    }
    // With a width of 401 and a gap of 5, half is 198: the first chooser covers 0 to 198 and the
    // second starts at 203, also 198 wide. The zero floors keep a very small panel from giving
    // negative sizes.
    const int half = std::max(0, (Width() - gap) / 2);
    box1_->SetBounds(0, 0, half, std::max(0, top));
    box2_->SetBounds(half + gap, 0, std::max(0, Width() - half - gap), std::max(0, top));
}

// Loads the lists, then sets the booked quantities for today, or for the arrival day when the stay
// is still to come. A null booking is loaded as localizador 0 and leaves the quantities as they
// were.
void THabPanel::SetRedodid(TRedodid* redodid)
{
    redodid_ = redodid;
    LoadRedodid(redodid_ != nullptr ? redodid_->GetLocalizador() : 0);
    if (redodid_ == nullptr) return;
    const uint16_t hoy = BusinessDate();
    const uint16_t llegada = redodid_->GetEgRecord().Llegada;
    SetRedodiddasDia(hoy < llegada ? llegada : hoy);
}

// Adds up the booked rooms by type for one day. Several slots may carry the same code, so
// quantities are summed: slots of 1 and 2 for code 3 give 3. The grand total goes under code 0,
// which CanMove uses as the limit.
void THabPanel::SetRedodiddasDia(uint16_t fecha)
{
    if (redodid_ == nullptr) return;
    const ED_RECORD day = redodid_->GetEdRecord(fecha);
    std::array<int32_t, 21> quantity{};
    for (const ConceptSlot& s : day.Conceptos)
        if (IsRoomConcept(s.Codigo)) quantity[s.Codigo] += s.Cantidad;
    int32_t total = 0;
    for (int32_t code = 1; code <= 20; ++code) {
        box1_->SetRedodiddas(quantity[code], code);
        total += quantity[code];
    }
    box1_->SetRedodiddas(total, 0);  // last: a type without column wrote the total column
}

void THabPanel::LoadRedodid(int32_t localizador)
{
    // The daily view row is built once, on the first saved booking loaded with pre-assignment on.
    // Other code must therefore expect distribucion_ and the date controls to be null.
    if (OptPreAsignacion() && localizador != 0 && distribucion_ == nullptr) {
        distribucion_ = Create<TQButton>(this);
        distribucion_->SetParent(this);
        distribucion_->SetCaption("Mostrar distribución diaria");
        distribucion_->OnClick = [this](TObject*) { DistribucionClick(); };
        fechaLabel_ = Create<TLabel>(this);
        fechaLabel_->SetParent(this);
        fechaLabel_->SetCaption("Fecha");
        fechaLabel_->SetVisible(false);
        fechaChooser_ = Create<TUpDownDate>(this);
        fechaChooser_->SetParent(this);
        fechaChooser_->SetVisible(false);
        fechaChooser_->OnChange = [this](TObject*) {
            if (!settingFecha_) FechaChange();
        };
        lastWidth_ = -1;
        Resize();
    }
    localizador_ = localizador;
    const EG_RECORD h = redodid_ != nullptr ? redodid_->GetEgRecord() : EG_RECORD{};
    // Keeps one record per date from arrival to departure, both included, with no gaps, because
    // DiaPlan finds a day by its offset. Arrival 100 and departure 103 give four records. A date
    // without a stored record gets an initialised one.
    if ((OptRackHistorico() || OptPreAsignacion()) && h.Llegada != 0) {
        diasPlan_.clear();
        OwnCursor hp("HPFECHA");
        // The counter is wider than the 16-bit dates, so a departure at the top of the range
        // cannot make it wrap and loop forever. A departure before the arrival still yields the
        // arrival day.
        for (uint32_t d = h.Llegada; d <= std::max<uint32_t>(h.Llegada, h.Salida); ++d) {
            hp->Clear();
            hp->Rec<HP_RECORD>().Fecha = static_cast<uint16_t>(d);
            if (!hp->Find()) InitHabPlanDia(*hp, static_cast<uint16_t>(d));
            diasPlan_.push_back(hp->Rec<HP_RECORD>());
        }
        CheckDistribucion();
        // CheckDistribucion refreshes the view only when Uniforme changes. Flipping the flag and
        // checking again makes the second call see a change, so for a saved booking the date and
        // controls are brought up to date even when the result is the same.
        Uniforme = !Uniforme;
        CheckDistribucion();
    }
    if (fechaChooser_ != nullptr && h.Llegada != 0) {
        settingFecha_ = true;
        // The range is opened fully before it is narrowed, so the new minimum is never set against
        // the previous booking's maximum. Going from 100-103 straight to a minimum of 200 would
        // put it above 103. settingFecha_ keeps these steps from acting as a date change by the
        // user.
        fechaChooser_->SetMinDate(0);
        fechaChooser_->SetMaxDate(0xFFFF);
        fechaChooser_->SetMinDate(h.Llegada);
        fechaChooser_->SetMaxDate(h.Salida > h.Llegada ? h.Salida : h.Llegada);
        settingFecha_ = false;
    }
    LoadListas(fecha_);
}

// Returns null outside the loaded dates. With arrival 100 and four days loaded, 102 is index 2 and
// 104 gives null. The pointer goes stale when LoadRedodid refills diasPlan_.
const HP_RECORD* THabPanel::DiaPlan(uint16_t fecha) const
{
    if (redodid_ == nullptr || diasPlan_.empty()) return nullptr;
    const uint16_t llegada = redodid_->GetEgRecord().Llegada;
    if (fecha < llegada || static_cast<size_t>(fecha - llegada) >= diasPlan_.size()) return nullptr;
    return &diasPlan_[fecha - llegada];
}

// Decides whether the remaining nights all have the same booked quantities and the same rooms, and
// switches between the whole-stay and daily views when the answer changes. A booking without a
// localizador counts as uniform.
void THabPanel::CheckDistribucion()
{
    if (localizador_ == 0 || redodid_ == nullptr) {
        Uniforme = true;
        return;
    }
    const EG_RECORD h = redodid_->GetEgRecord();
    const uint16_t hoy = BusinessDate();
    const uint16_t first = hoy < h.Llegada ? h.Llegada : hoy;
    bool uniforme = true;
    std::array<int32_t, 11> counts{};
    for (uint32_t d = first; d < h.Salida; ++d) {
        const ED_RECORD day = redodid_->GetEdRecord(static_cast<uint16_t>(d));
        std::array<int32_t, 11> here{};
        for (const ConceptSlot& s : day.Conceptos)
            if (s.Codigo >= 1 && s.Codigo <= 10) here[s.Codigo] += s.Cantidad;
        if (d == first) counts = here;
        else if (here != counts) uniforme = false;
    }
    std::vector<int32_t> rooms;
    for (uint32_t d = first; d < h.Salida; ++d) {
        const HP_RECORD* plan = DiaPlan(static_cast<uint16_t>(d));
        if (plan == nullptr) continue;
        size_t count = 0;
        // A slot with room 0 ends the used part of the day, so the scan stops there.
        for (int i = 0; i < kHabPlanSlots && plan->Slots[i].Habitacion != 0; ++i) {
            if (plan->Slots[i].Localizador != localizador_) continue;
            ++count;
            const int32_t room = plan->Slots[i].Habitacion;
            if (d == first) rooms.push_back(room);
            else if (std::find(rooms.begin(), rooms.end(), room) == rooms.end()) uniforme = false;
        }
        // Needed besides the lookup above, which catches new rooms but not missing ones. With 101
        // and 102 on the first night and just 101 on the next, each room is found, yet 1 differs
        // from 2.
        if (count != rooms.size()) uniforme = false;
    }
    if (uniforme != Uniforme) {
        Uniforme = uniforme;
        // A stay that differs between nights cannot be shown as a whole, so a day is picked. For
        // arrival 100 and departure 103, business date 98 gives 100 and 101 gives 101.
        if (!Uniforme && fecha_ == 0) {
            const uint16_t ultimaNoche = PrevDate(h.Salida);
            fecha_ = hoy < h.Llegada ? h.Llegada : ultimaNoche < hoy ? ultimaNoche : hoy;
        } else if (Uniforme) {
            fecha_ = 0;
        }
        UpdateDistribucion();
    }
}

void THabPanel::UpdateDistribucion()
{
    if (distribucion_ == nullptr) return;
    distribucion_->SetCaption(fecha_ == 0 ? "Mostrar distribución diaria" : "Mostrar distribución global");
    // With the button disabled, a stay that is not uniform cannot be switched back to the
    // whole-stay view.
    distribucion_->SetEnabled(Uniforme);
    fechaLabel_->SetVisible(fecha_ != 0);
    fechaChooser_->SetVisible(fecha_ != 0);
    if (fecha_ != 0) {
        settingFecha_ = true;
        fechaChooser_->SetDate(fecha_);
        settingFecha_ = false;
    }
}

void THabPanel::DistribucionClick()
{
    if (redodid_ == nullptr) return;
    const EG_RECORD h = redodid_->GetEgRecord();
    const uint16_t hoy = BusinessDate();
    // For arrival 100 and departure 103, business date 101 opens on 101, date 103 opens on the
    // departure 103, and dates up to 100 open on the arrival.
    if (fecha_ == 0) {
        if (h.Llegada < hoy && hoy < h.Salida) fecha_ = hoy;
        else if (h.Llegada < hoy) fecha_ = h.Salida;
        else fecha_ = h.Llegada;
    } else {
        fecha_ = 0;
    }
    LoadListas(fecha_);
}

// The lists are reloaded before OnChange, so a listener that asks for the rooms gets those of the
// new day.
void THabPanel::FechaChange()
{
    fecha_ = fechaChooser_->Date();
    LoadListas(fecha_);
    if (OnChange) OnChange(this);
    SetRedodiddasDia(fecha_);
}

// Fills Asignadas, and Libres where the planning does not supply it, from the current rack. On the
// departure day rooms are matched by HR_LOCSALIDA and none are offered as free; on other days they
// are matched by HR_LOCALIZADOR.
void THabPanel::LoadRackListas()
{
    const EG_RECORD h = redodid_ != nullptr ? redodid_->GetEgRecord() : EG_RECORD{};
    const uint16_t hoy = BusinessDate();
    const bool sale = h.Salida == hoy;
    const bool libres = !OptPreAsignacion() || localizador_ == 0;
    const bool sinSucias = OptNoMostrarHabSuciasEnDisp();
    OwnTable rack("HABRACK");
    for (bool ok = rack->First(); ok; ok = rack->Next()) {
        const HR_RECORD& e = rack->Rec<HR_RECORD>();
        if (sale) {
            if (localizador_ != 0 && e.HR_LOCSALIDA == localizador_) Asignadas.Add(e.HR_NUMERO);
        } else if (e.HR_ESTADO == 0 || e.HR_ESTADO == 2) {
            if (libres && !(e.HR_LIMPIA == 0 && sinSucias)) Libres.Add(e.HR_NUMERO);
        } else if (localizador_ != 0 && e.HR_LOCALIZADOR == localizador_ && e.HR_ESTADO != 6) {
            Asignadas.Add(e.HR_NUMERO);
        }
    }
    if (libres && !sale) QuitarOcupadas(h);
}

void THabPanel::QuitarOcupadas(const EG_RECORD& h)
{
    // A room free in tonight's rack that another stay holds on a later night of this one is not free.
    const uint16_t hoy = BusinessDate();
    if (h.Llegada == 0 || h.Salida <= hoy) return;
    OwnCursor hp("HPFECHA");
    const uint16_t llegada = h.Llegada;
    // Starts at the later of arrival and today and stops before the departure, whose night is not
    // part of the stay.
    for (uint32_t d = std::max(llegada, hoy); d < h.Salida; ++d) {
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = static_cast<uint16_t>(d);
        if (!hp->Find()) {
            // No record for a date means no room is held on it, so the other nights are still
            // checked. A different failure leaves the occupancy unknown.
            if (IsNoRecord(hp->Result)) continue;
            Libres.Clear();  // what is free cannot be told: nothing is offered
            return;
        }
        const HP_RECORD& plan = hp->Rec<HP_RECORD>();
        for (int i = 0; i < kHabPlanSlots && plan.Slots[i].Habitacion != 0; ++i)
            if (plan.Slots[i].Localizador != 0 && plan.Slots[i].Localizador != localizador_)
                Quitar(Libres, plan.Slots[i].Habitacion);
    }
}

// Rebuilds the three lists for one date, or the whole stay when fecha is 0, then chooses which of
// them the first chooser shows. Everything already in the lists is dropped, so unsaved choices
// must be kept by the caller, as RackChanged does.
void THabPanel::LoadListas(uint16_t fecha)
{
    fecha_ = fecha;
    UpdateDistribucion();
    Asignadas.Clear();
    PreAsignadas.Clear();
    Libres.Clear();
    const EG_RECORD h = redodid_ != nullptr ? redodid_->GetEgRecord() : EG_RECORD{};
    const uint16_t hoy = BusinessDate();
    const bool enEstancia = h.Llegada != 0 && h.Llegada <= hoy && hoy <= h.Salida;
    if (fecha == hoy || (fecha == 0 && enEstancia)) LoadRackListas();

    if (OptPreAsignacion() && h.Llegada != 0) {
        // For arrival 100, departure 103 and business date 101, the whole-stay view walks 101 to
        // 103 and the test below skips 103. A view of day 102 walks that day alone.
        const uint16_t from = fecha != 0 ? fecha : h.Llegada > hoy ? h.Llegada : hoy;
        const uint16_t to = fecha == 0 ? h.Salida : fecha;
        OwnTable rack("HABRACK");
        const bool checkFirst = from == hoy && !OptPreAsignarDiaLlegada();
        for (uint32_t d = from; d <= to; ++d) {
            const HP_RECORD* plan = DiaPlan(static_cast<uint16_t>(d));
            if (plan == nullptr) continue;
            // The departure day counts in the whole stay only when the stay ends today: before,
            // its leaving slots are this booking's planned rooms, not rooms it holds.
            if (d == h.Salida && fecha == 0 && from != h.Salida) continue;
            for (int i = 0; i < kHabPlanSlots && plan->Slots[i].Habitacion != 0; ++i) {
                const HpSlot& s = plan->Slots[i];
                const int32_t room = s.Habitacion;
                if (d == h.Salida) {
                    if (localizador_ != 0 && s.LocalizadorAnterior == localizador_) Asignadas.Add(room);
                } else if (s.Localizador == 0) {
                    // Rooms become candidates on the first day alone, and later days can just take
                    // them out. A room free on 101 but held by another booking on 102 is added and
                    // then removed, so what stays is free of other bookings throughout.
                    if (d != from) continue;
                    Libres.Add(room);
                    // When the first day is today and pre-assigning on the arrival day is off, a
                    // room free in the planning must also pass the rack's current state.
                    if (checkFirst && rack->Find(room)) {
                        const HR_RECORD& e = rack->Rec<HR_RECORD>();
                        if (e.HR_ESTADO == 1 || (OptIndicarHabLimpiaSucia() && e.HR_LIMPIA != 1)) Quitar(Libres, room);
                    }
                } else if (s.Localizador == localizador_) {
                    PreAsignadas.Add(room);
                } else {
                    Quitar(Libres, room);
                }
            }
        }
    }

    const bool begun = h.Llegada != 0 && h.Llegada <= hoy;
    box1_->SetFecha(fecha);
    // The pre-assigned list is shown before the stay begins, for an unsaved booking, and under
    // pre-assignment while no room is assigned yet and either some are pre-assigned or the
    // arrival-day option is on.
    const bool preferPre =
        !begun || localizador_ == 0 ||
        (OptPreAsignacion() && Asignadas.Count() == 0 && (PreAsignadas.Count() > 0 || OptPreAsignarDiaLlegada()));
    if (!preferPre && enEstancia) {
        box1_->SetModo(THabNumBox::kAsignadas);
        box1_->SetHabitaciones(&Asignadas);
    } else {
        box1_->SetModo(THabNumBox::kPreAsignadas);
        box1_->SetHabitaciones(&PreAsignadas);
    }
    // This and RecalcLibres read the mode of the first chooser, so both must come after SetModo.
    box1_->SetCheckInVisible(CheckInPendiente());
    RecalcLibres();
    box2_->SetFecha(fecha);
    box2_->SetHabitaciones(&Libres);
}

// True when a pre-assigned room is not yet among the assigned ones, provided neither the viewed
// day nor the arrival lies in the future. The whole-stay view, with fecha_ 0, passes the day test.
bool THabPanel::CheckInPendiente() const
{
    if (!OptPreAsignacion() || box1_->Modo() != THabNumBox::kPreAsignadas || redodid_ == nullptr || localizador_ == 0)
        return false;
    const uint16_t hoy = BusinessDate();
    if (fecha_ > hoy || redodid_->GetEgRecord().Llegada > hoy) return false;
    for (int32_t i = 1; i <= PreAsignadas.Count(); ++i)
        if (!Asignadas.Contains(PreAsignadas.Get(i))) return true;
    return false;
}

// Keeps the free list complementary to the list on show: rooms there are struck out, while rooms
// just in the booking's other list are offered. With 101 assigned and 101 and 102 pre-assigned,
// the assigned view offers 102 and not 101.
void THabPanel::RecalcLibres()
{
    if (box1_->Modo() == THabNumBox::kAsignadas) {
        for (int32_t room : Items(Asignadas)) Quitar(Libres, room);
        for (int32_t room : Items(PreAsignadas))
            if (!Asignadas.Contains(room)) Libres.Add(room);
    } else {
        // Adding comes before removing, so a room in both lists ends up out of Libres.
        for (int32_t room : Items(Asignadas)) Libres.Add(room);
        for (int32_t room : Items(PreAsignadas)) Quitar(Libres, room);
    }
    const uint16_t hoy = BusinessDate();
    const uint16_t salida = redodid_ != nullptr ? redodid_->GetEgRecord().Salida : 0;
    // No room can be taken on the departure day, in line with the refusal in CanMove.
    if (salida != 0 && (fecha_ == salida || (fecha_ == 0 && hoy == salida))) Libres.Clear();
}

// Moves a room to the booking's side of the page without writing anything to the booking. Room 0
// stands for no room and is ignored.
void THabPanel::AddHabitacion(int32_t habitacion)
{
    if (habitacion == 0) return;
    box1_->MoveHabitacion(habitacion, true);
    box2_->MoveHabitacion(habitacion, false);
    if (OptPreAsignacion()) {
        if (box1_->Modo() == THabNumBox::kPreAsignadas) PreAsignadas.Add(habitacion);
        else Asignadas.Add(habitacion);
    }
}

// Past days and the departure day allow no move either way. Otherwise giving a room back is
// accepted at once, and the limits below apply to taking one.
bool THabPanel::CanMove(int32_t habitacion, THabNumBox* from)
{
    const uint16_t hoy = BusinessDate();
    const EG_RECORD h = redodid_ != nullptr ? redodid_->GetEgRecord() : EG_RECORD{};
    if (fecha_ != 0 && fecha_ < hoy) return false;
    if (h.Salida != 0 && ((fecha_ != 0 && fecha_ == h.Salida) || (fecha_ == 0 && hoy == h.Salida))) return false;
    if (from == box1_) return true;
    // With two rooms booked and two already shown, 2 >= 2 refuses a third.
    if (box1_->GetNumHabitaciones(0) >= box1_->GetRedodiddas(0)) return false;
    // Once the pre-assigned rooms cover the booked number, a stay in course may take just those.
    // With two booked and 101 and 102 pre-assigned, 102 passes and 103 is refused with a message.
    if (OptPreAsignacion() && h.Llegada <= hoy && hoy < h.Salida && box1_->Modo() == THabNumBox::kAsignadas &&
        PreAsignadas.Count() >= box1_->GetRedodiddas(0) && !PreAsignadas.Contains(habitacion)) {
        ErrorMessage("Redodid tiene habitaciones pre-asignadas", false);
        return false;
    }
    return true;
}

// Describes the move in one TRoomMove, has the booking store it, and changes the page's lists
// afterwards. On a failed write it reloads the page and returns false.
bool THabPanel::RoomMoved(int32_t habitacion, THabNumBox* from)
{
    // The write changes the rack and so may bring a notice back to this page; the reload waits
    // until this call has ended.
    const MoveScope scope(*this);
    const bool taking = from == box2_;
    const uint16_t hoy = BusinessDate();
    const EG_RECORD h = redodid_ != nullptr ? redodid_->GetEgRecord() : EG_RECORD{};
    const bool enEstancia = localizador_ != 0 && h.Llegada <= hoy && hoy <= h.Salida;
    TRoomMove m;
    m.habitacion = habitacion;
    m.tomar = taking;
    if (enEstancia && (h.Llegada != hoy || !OptPreAsignacion() || (!taking && box1_->Modo() == THabNumBox::kAsignadas))) {
        m.principal = Principal(habitacion, taking);
        if (!OptPreAsignacion()) m.rack = [this, habitacion, taking](HR_RECORD& e) { RackEntry(e, habitacion, taking); };
    }
    if (OptPreAsignacion() && localizador_ != 0) {
        m.modo = !taking                                                                   ? kHabQuitar
                 : box1_->Modo() == THabNumBox::kPreAsignadas && OptPreAsignarDiaLlegada() ? kHabReservar
                                                                                           : kHabAsignar;
        // Also remembers the view at the time of the move, to be compared after CheckDistribucion,
        // which may change fecha_.
        m.fecha = fecha_;
    } else if (localizador_ != 0) {
        // Without pre-assignment the room still holds every night of the stay in the occupancy and
        // the planning (checked free there); the rack and the days are the move's own.
        m.modo = taking ? kHabAsignar : kHabQuitar;
        m.soloOcupacion = true;
    }
    TRoomOperationReport report;
    // An unsaved booking sets up no stored change, so nothing is written and the room just moves
    // between the lists.
    if ((m.rack || m.principal || m.modo != 0) && !WithPlanningDays([&] { return redodid_->MoveRoom(m); })) {
        const std::string room = std::to_string(habitacion);
        Failed(report.Text(*redodid_, "no se ha grabado", "No se ha podido grabar la habitación " + room));
        return false;
    }

    if (taking) {
        box1_->MoveHabitacion(habitacion, true);
        if (OptPreAsignacion()) {
            if (box1_->Modo() == THabNumBox::kPreAsignadas) PreAsignadas.Add(habitacion);
            else Asignadas.Add(habitacion);
        }
    } else {
        box2_->MoveHabitacion(habitacion, true);
        // The list the chooser shows loses the room when the chooser lets it go (counted there).
        if (OptPreAsignacion()) {
            if (box1_->Habitaciones() != &Asignadas) Quitar(Asignadas, habitacion);
            if (box1_->Habitaciones() != &PreAsignadas) Quitar(PreAsignadas, habitacion);
        }
    }
    box1_->SetCheckInVisible(CheckInPendiente());
    if (m.modo != 0) {
        // The planning days now include the move, so the nights may have become uniform or ceased
        // to be.
        CheckDistribucion();
        if (fecha_ != m.fecha) {
            // The page changed its view by itself: the lists of the new view, this room's move
            // already in them (the chooser then has nothing left to remove).
            LoadListas(fecha_);
        }
    }
    return true;
}

// Lends the page's planning days to the booking for one call, re-indexed from the business date,
// and takes back the result. With business date 101 and departure 103, three days are lent and a
// day 100 stays out.
bool THabPanel::WithPlanningDays(const std::function<bool()>& call)
{
    const uint16_t hoy = BusinessDate();
    const uint16_t salida = redodid_->GetEgRecord().Salida;
    // The booking keeps planning days indexed by date - business date; the page keeps them from
    // the arrival. Days before the business date are never written by a move.
    std::vector<HP_RECORD> lent;
    if (!diasPlan_.empty() && salida >= hoy) {
        lent.resize(static_cast<size_t>(salida - hoy) + 1);
        for (const HP_RECORD& day : diasPlan_)
            if (day.Fecha >= hoy && day.Fecha <= salida) lent[day.Fecha - hoy] = day;
    }
    redodid_->planningDays = &lent;
    const bool ok = call();
    // The pointer refers to a local vector, so it must be cleared before returning.
    redodid_->planningDays = nullptr;
    // After a failure the page keeps its days as they were. The date comparison skips lent entries
    // that do not hold the day expected at that position.
    if (ok)
        for (HP_RECORD& day : diasPlan_)
            if (day.Fecha >= hoy && day.Fecha <= salida && lent[day.Fecha - hoy].Fecha == day.Fecha) day = lent[day.Fecha - hoy];
    return ok;
}

// Reloading from storage discards whatever the refused operation had already changed in the lists,
// such as Asignadas in CheckIn.
void THabPanel::Failed(const std::string& text)
{
    ErrorMessage(text, false);
    SyncCatalog().WaitForNotices();  // the rack copy as stored, also what found the refusal
    LoadRedodid(localizador_);
}

// Writes the guest and dates of the person linked to this room tonight, or those of the booking
// when there is none. A link from 100 to 103 covers date 102 but not 103, as the last date is
// exclusive.
void THabPanel::SetOcupante(HR_RECORD& e, int32_t habitacion)
{
    const EG_RECORD h = redodid_->GetEgRecord();
    const uint16_t hoy = BusinessDate();
    OwnCursor el("ELREFE");
    el->Clear();
    el->Rec<EL_RECORD>().Localizador = localizador_;
    for (bool more = el->Search(); more; more = el->Next()) {
        const EL_RECORD link = el->Rec<EL_RECORD>();
        // The cursor runs on into the next booking's links, so the first foreign localizador ends
        // the search.
        if (link.Localizador != localizador_) break;
        if (link.Habitacion != habitacion || !(link.Desde <= hoy && hoy < link.Hasta)) continue;
        e.HR_NOMBRE.SetTextCut(GetNombreClienteNum(link.Cliente));
        e.HR_LLEGADA = link.Desde;
        e.HR_SALIDA = link.Hasta;
        return;
    }
    e.HR_NOMBRE.SetTextCut(h.Nombre.Text());
    e.HR_LLEGADA = h.Llegada;
    e.HR_SALIDA = h.Salida;
}

// Works out the booking's main room for today after the move. No value means leave it alone, while
// 0 means there is none left.
std::optional<int16_t> THabPanel::Principal(int32_t habitacion, bool taking)
{
    const EG_RECORD h = redodid_->GetEgRecord();
    const ED_RECORD today = redodid_->GetEdRecord(BusinessDate());
    if (!taking) {
        // Giving back a room that is not the main one changes nothing. Otherwise the first other
        // rack room of the booking takes over.
        if (today.Habitacion != habitacion) return std::nullopt;
        OwnTable rack("HABRACK");
        for (bool ok = rack->First(); ok; ok = rack->Next())
            if (rack->Rec<HR_RECORD>().HR_LOCALIZADOR == localizador_ && rack->Rec<HR_RECORD>().HR_NUMERO != habitacion)
                return static_cast<int16_t>(rack->Rec<HR_RECORD>().HR_NUMERO);
        return int16_t{0};
    }
    // Without the automatic option, a booking whose agency fails IsAgenciaPropia gets a main room
    // just when its agency record is found and PrecioModo is not 0.
    if (!OptPrincipalAutomatica() && !IsAgenciaPropia(h.Agencia)) {
        OwnTable agencias("AGTABLA");
        if (!agencias->Find(h.Agencia) || agencias->Rec<AT_RECORD>().PrecioModo == 0) return std::nullopt;
    }
    if (today.Habitacion != 0) return std::nullopt;
    return static_cast<int16_t>(habitacion);
}

// Edits the rack entry of a room taken or given back, as the callback RoomMoved passes when
// pre-assignment is off.
void THabPanel::RackEntry(HR_RECORD& e, int32_t habitacion, bool taking)
{
    const EG_RECORD h = redodid_->GetEgRecord();
    const uint16_t hoy = BusinessDate();
    if (taking) {
        e.HR_LOCALIZADOR = localizador_;
        SetOcupante(e, habitacion);
        const ED_RECORD day = redodid_->GetEdRecord(hoy);
        // The day's headcount belongs to the booking as a whole, so it fits a room just when there
        // is one. With several rooms each entry gets its type's capacity, or 0 if the type is not
        // found.
        if (HabitacionesDia(day) == 1) {
            e.HR_PERSONAS = day.Personas;
        } else {
            OwnTable tipos("HATIPO");
            e.HR_PERSONAS = tipos->Find(e.HR_TIPO) ? tipos->Rec<HT_RECORD>().Capacidad : int16_t{0};
        }
        if (h.Llegada == hoy) {
            e.HR_ESTADO = 3;
        } else if (hoy < h.Salida) {
            e.HR_ESTADO = 4;
            e.HR_LOCSALIDA = localizador_;
        }
        return;
    }
    // On the arrival day HR_LOCSALIDA is kept, since taking the room that day did not write it. On
    // the departure day HR_LOCALIZADOR is kept instead, and the entry is emptied just when no
    // booking remains in it.
    if (h.Llegada != hoy) e.HR_LOCSALIDA = 0;
    if (h.Salida != hoy) e.HR_LOCALIZADOR = 0;
    if (e.HR_LOCALIZADOR == 0) {
        e.HR_ESTADO = 0;
        e.HR_SALIDA = 0;
        e.HR_LLEGADA = 0;
        e.HR_PERSONAS = 0;
        (void)e.HR_NOMBRE.SetRaw("");
    }
}

// Turns the pre-assigned rooms into assigned ones. The rack is checked for every room before
// anything changes, so one blocked or refused room leaves the lists and the booking untouched.
void THabPanel::CheckIn()
{
    const MoveScope scope(*this);
    if (OptPreAsignacion()) {
        OwnTable rack("HABRACK");
        for (int32_t room : Items(PreAsignadas)) {
            // Rooms already assigned need no check, and a room without a rack entry is passed over
            // here.
            if (Asignadas.Contains(room) || !rack->Find(room)) continue;
            const HR_RECORD& e = rack->Rec<HR_RECORD>();
            if (e.HR_ESTADO == 1) {
                ErrorMessage("Habitación " + std::to_string(room) + " bloqueada, no se puede hacer check-in", false);
                return;
            }
            if (e.HR_LIMPIA != 1 && OptNoMostrarHabSuciasEnDisp()) {
                ErrorMessage("Habitación " + std::to_string(room) + " sucia, no se puede hacer check-in", false);
                return;
            }
        }
        Asignadas.Clear();
        for (int32_t room : Items(PreAsignadas)) Asignadas.Add(room);
        if (redodid_ != nullptr && localizador_ != 0) {
            // The booking reads the rooms from this field during the call, so it is filled just
            // before and emptied afterwards whatever the outcome.
            redodid_->checkInRooms = Items(PreAsignadas);
            const uint16_t fecha = fecha_;
            TRoomOperationReport report;
            const bool ok = WithPlanningDays([&] { return redodid_->CheckIn(fecha); });
            redodid_->checkInRooms.clear();
            if (!ok) {
                Failed(report.Text(*redodid_, "no se ha hecho el check-in", "No se ha podido hacer el check-in"));
                return;
            }
        }
        box1_->SetModo(THabNumBox::kAsignadas);
        box1_->SetHabitaciones(&Asignadas);
        box1_->SetCheckInVisible(false);
    } else {
        ShowFirst();
    }
    RecalcLibres();
    box2_->SetHabitaciones(&Libres);
}

// Returns the rooms the first chooser is showing, assigned or pre-assigned according to its mode,
// and nothing before the chooser exists.
std::vector<int32_t> THabPanel::GetHabitaciones() const
{
    std::vector<int32_t> rooms;
    if (const TLongIntList* list = box1_ ? box1_->Habitaciones() : nullptr)
        for (int32_t i = 1; i <= list->Count(); ++i) rooms.push_back(list->Get(i));
    return rooms;
}

// The mode must be set beforehand, since it decides which list is handed over.
void THabPanel::ShowFirst() { box1_->SetHabitaciones(box1_->Modo() == THabNumBox::kAsignadas ? &Asignadas : &PreAsignadas); }

}  // namespace resdet
