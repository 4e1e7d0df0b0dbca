// TPlanning: the readers' and the writer's runs, the lists they hand over and the recount.
#include "frontoffice/booking/planning.h"

#include <algorithm>

#include "frontoffice/booking/habthread.h"
#include "frontoffice/booking/resthread.h"
#include "frontoffice/booking/threadgate.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/tapplication.h"

TPlanning::TPlanning(TComponent* owner) : TComponent(owner), gate_(std::make_shared<TThreadGate>()) {}

TPlanning::~TPlanning()
{
    *alive_ = false;  // end handlers still to come do nothing
    // The wait pumps messages on the main thread, so the end handler of a reader or writer can run
    // in here. *alive_ is cleared first so that such a handler returns before it touches the
    // lists.
    gate_->WaitAllLeft([] {
        if (Application && IsMainThread()) Application->ProcessMessages();
    });
}

void TPlanning::SetupComponent()
{
    TComponent::SetupComponent();
    const uint16_t hoy = BusinessDate();
    // The period is three whole years around the business date. For 15 May 2024, the day before 1
    // January 2024 lies in 2023, so primera_ is 1 January 2023 and ultima_ is 31 December 2025:
    // 1096 days, indexes 0 to 1095. LoadHabs comes after because the reader is given both ends.
    primera_ = FirstDayOfYear(static_cast<uint16_t>(FirstDayOfYear(hoy) - 1));
    ultima_ = LastDayOfYear(static_cast<uint16_t>(LastDayOfYear(hoy) + 1));
    LoadHabs();
}

// ---------------------------------------------------------------- readers

void TPlanning::LoadHabs()
{
    if (habThread_) return;
    if (writer_) {  // the rooms' stored state is being changed
        loadHabsDue_ = true;
        return;
    }
    loadHabsDue_ = false;
    auto* t = new THabThread(primera_, ultima_, gate_);
    habThread_ = t;
    // The handler captures a raw this, so it looks at the shared flag first: a failed lock means
    // the planning is gone, a false value that its destructor has begun.
    t->OnTerminate = [this, alive = std::weak_ptr<bool>(alive_)](TObject* sender) {
        if (auto a = alive.lock(); a && *a) HabThreadDone(static_cast<THabThread*>(sender));
    };
    (void)ThreadManager().AddThread(t, "");
}

void TPlanning::HabThreadDone(THabThread* t)
{
    habs_.swap(t->Habs);  // the old rooms go with the thread
    habCount_ = static_cast<int32_t>(habs_.size());
    // Cleared before Recalc, which returns at once while Leyendo() sees a reader. With a month
    // waiting, the recount is left to ResThreadDone, since res_ is about to be replaced.
    habThread_ = nullptr;
    if (resPending_) StartResThread();
    else Recalc(0, false);
    if (writerDue_ && !writer_) {
        writerDue_ = false;
        StartWriter();
    }
}

void TPlanning::SetFecha(uint16_t fecha)
{
    if (resThread_ || resPending_) return;
    if (writer_) {  // the month's list must stay while a run is going
        fechaDue_ = fecha;
        return;
    }
    fechaDue_ = 0;
    // The month changes here, before its bookings arrive; resPending_ makes Leyendo() true, so
    // Recalc leaves the old list alone meanwhile. With the room reader running, HabThreadDone
    // starts the booking reader.
    fechaMes_ = fecha;
    resPending_ = true;
    if (!habThread_) StartResThread();
}

void TPlanning::StartResThread()
{
    resPending_ = false;
    auto* t = new TResThread(fechaMes_, gate_);
    resThread_ = t;
    t->OnTerminate = [this, alive = std::weak_ptr<bool>(alive_)](TObject* sender) {
        if (auto a = alive.lock(); a && *a) ResThreadDone(static_cast<TResThread*>(sender));
    };
    (void)ThreadManager().AddThread(t, "");
}

void TPlanning::ResThreadDone(TResThread* t)
{
    pendientes_.clear();     // it points into the old list
    res_.swap(t->Reservas);  // the old bookings go with the thread, only now
    resThread_ = nullptr;
    // If LoadHabs was called during this read, the rooms are still to come and HabThreadDone does
    // the recount.
    if (!habThread_) Recalc(0, false);
}

// ---------------------------------------------------------------- lists

THab* TPlanning::GetHab(int index) const { return index >= 1 && index <= HabCount() ? habs_[index - 1].get() : nullptr; }

TRes* TPlanning::GetRes(int index) const { return index >= 1 && index <= ResCount() ? res_[index - 1].get() : nullptr; }

TRes* TPlanning::GetPendiente(int index) const
{
    return index >= 1 && index <= PendienteCount() ? pendientes_[index - 1] : nullptr;
}

THab* TPlanning::FindHab(int32_t numero) const
{
    for (const auto& h : habs_)
        if (h->HAB_NUMERO == numero) return h.get();
    return nullptr;
}

void TPlanning::PutHab(const THab& hab, int index)
{
    if (THab* h = GetHab(index); h && h != &hab) *h = hab;
}

void TPlanning::SetHab(const THab& hab, int32_t numero)
{
    for (int i = 1; i <= HabCount(); ++i) {
        if (habs_[i - 1]->HAB_NUMERO != numero) continue;
        PutHab(hab, i);
        SetHabCambiada(i);
        return;
    }
}

void TPlanning::SetHabCambiada(int index)
{
    if (index >= 1 && index <= kMaxFlags) habCambiada_[index - 1] = 1;
}

void TPlanning::SetDiaCambiado(uint16_t fecha)
{
    if (const int i = DayIndex(fecha); i >= 0 && i < kMaxFlags) diaCambiado_[i] = 1;
}

int TPlanning::DayIndex(uint16_t fecha) const
{
    return primera_ != 0 && fecha >= primera_ && fecha <= ultima_ ? fecha - primera_ : -1;
}

void TPlanning::AddRes(std::unique_ptr<TRes> res)
{
    if (!res) return;
    // RecountRes takes Dias[0] as the day MesInicio, so this must be set before Recalc.
    res->MesInicio = FirstDayOfMonth(fechaMes_);
    const int32_t loc = res->Localizador;
    res_.push_back(std::move(res));
    Recalc(loc, true);
}

// ---------------------------------------------------------------- recount

bool TPlanning::IsPendiente(const TRes& res) const
{
    // Totals decide, not room types, and too many rooms count as pending too: 3 assigned of 2
    // asked for keeps the booking in the list.
    for (const TResDia& d : res.Dias)
        if (d.TotalAsignadas != d.TotalPedidas) return true;
    return false;
}

void TPlanning::UpdatePendiente(TRes* res, int index)
{
    if (!res || index < 1 || index > PendienteCount()) return;
    if (IsPendiente(*res)) {
        pendientes_[index - 1] = res;
        return;
    }
    pendientes_.erase(pendientes_.begin() + (index - 1));
    if (OnPendientes) OnPendientes(this);
}

void TPlanning::RecountRes(TRes& res) const
{
    for (TResDia& d : res.Dias) {
        std::fill(std::begin(d.Asignadas), std::end(d.Asignadas), 0);
        d.TotalAsignadas = 0;
    }
    const uint16_t desde = std::max(res.Llegada, res.MesInicio);
    const uint16_t hasta = std::min(res.Salida, LastDayOfMonth(res.MesInicio));
    for (const auto& h : habs_) {
        // The stay is cut to the booking's month: arrival 28 January with MesInicio 1 February
        // starts at 1 February, Dias[0]. The 32-bit counter can pass 65535, where a 16-bit one
        // would wrap and loop for ever.
        for (uint32_t f = desde; f <= hasta; ++f) {
            const int i = DayIndex(static_cast<uint16_t>(f));
            if (i < 0 || h->HAB_LOCALIZADOR[i] != res.Localizador) continue;
            TResDia& d = res.Dias[f - res.MesInicio];
            // A room type outside 1 to kResTipos has no slot in Asignadas, yet the room still
            // counts in the total.
            if (h->HAB_HT_NUMERO >= 1 && h->HAB_HT_NUMERO <= kResTipos) ++d.Asignadas[h->HAB_HT_NUMERO - 1];
            ++d.TotalAsignadas;
        }
    }
}

void TPlanning::Recalc(int32_t localizador, bool noRepaint)
{
    if (Leyendo()) return;  // the lists are being rebuilt
    pendientes_.clear();
    for (const auto& r : res_) {
        // A locator limits the recount, not the list: pendientes_ was emptied above and is
        // refilled from the whole of res_.
        if (localizador == 0 || localizador == r->Localizador) RecountRes(*r);
        if (IsPendiente(*r)) pendientes_.push_back(r.get());
    }
    if (OnPendientes) OnPendientes(this);
    if (!noRepaint && OnCargado) OnCargado(this);
}

// ---------------------------------------------------------------- writer

THabWriteSnapshot TPlanning::TakeSnapshot() const
{
    THabWriteSnapshot s;
    s.Primera = primera_;
    s.Ultima = ultima_;
    const int dias = std::min(ultima_ - primera_ + 1, kPlanningDays);
    for (int p = 0; p < HabCount() && p < kMaxFlags; ++p) {
        if (!habCambiada_[p]) continue;
        const THab& h = *habs_[p];
        // Both rows are copied, the state as read and the wanted one, so the main thread can go on
        // editing the room during the run.
        s.Habs.push_back({h.HAB_NUMERO, std::vector<int32_t>(h.HAB_LEIDO, h.HAB_LEIDO + dias),
                          std::vector<int32_t>(h.HAB_LOCALIZADOR, h.HAB_LOCALIZADOR + dias)});
    }
    s.Dias.assign(diaCambiado_.begin(), diaCambiado_.begin() + std::min(dias, kMaxFlags));
    for (const auto& r : res_)
        if (r->Cambiada) s.Reservas.push_back({r->Localizador, r->Nombre, r->Llegada, r->Salida});
    return s;
}

void TPlanning::StartWriter()
{
    if (writer_ || habThread_) {  // one run at a time, and never on a list being replaced
        writerDue_ = true;
        return;
    }
    writerDue_ = false;
    auto* t = new THabWriteThread(TakeSnapshot(), gate_);
    t->OnRunStart = OnWriterRunStart;
    writer_ = t;
    t->OnTerminate = [this, alive = std::weak_ptr<bool>(alive_)](TObject* sender) {
        if (auto a = alive.lock(); a && *a) WriterDone(static_cast<THabWriteThread*>(sender));
    };
    writerId_ = ThreadManager().AddThread(t, "");
}

void TPlanning::WriterDone(THabWriteThread* t)
{
    lastWrite_ = t->Resultado;
    // What the run stored is now what the planning has read.
    for (const THabWriteRoom& r : t->Snapshot().Habs) {
        if (std::find(lastWrite_.Grabadas.begin(), lastWrite_.Grabadas.end(), r.Numero) == lastWrite_.Grabadas.end()) continue;
        // HAB_LOCALIZADOR is left alone, as it may have changed since the snapshot: a day read as
        // 0 and stored as 77 gets HAB_LEIDO 77, and if it was freed meanwhile the next snapshot
        // carries 77 against 0.
        if (THab* h = FindHab(r.Numero))
            for (size_t i = 0; i < r.Nuevo.size(); ++i)
                if (r.Nuevo[i] != r.Leido[i]) h->HAB_LEIDO[i] = r.Nuevo[i];
    }
    writer_ = nullptr;
    // A due run goes before a due reload, so that edits made during the last run are not lost to a
    // fresh room list; loadHabsDue_ and fechaDue_ wait for its end. Otherwise LoadHabs goes first,
    // and SetFecha then queues behind the room reader.
    if (writerDue_) {
        StartWriter();
    } else {
        if (loadHabsDue_) LoadHabs();
        if (fechaDue_ != 0) SetFecha(fechaDue_);
    }
    if (OnEscrito) OnEscrito(this);
}
