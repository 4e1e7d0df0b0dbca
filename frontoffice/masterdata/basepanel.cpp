// Booking base panel.
#include "frontoffice/masterdata/basepanel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/perspanel.h"
#include "frontoffice/masterdata/servpanel.h"

namespace {

// A cursor copy of the planning's date index, given back on every path.
class PlanningCursor {
public:
    // The cursor searches on its own clone of the index, and Done gives that clone back. Copying
    // is deleted so that two objects cannot both release it.
    PlanningCursor() { DbCatalog().Index("HPFECHA").Clone(ix_); }
    ~PlanningCursor() { ix_.Done(); }
    PlanningCursor(const PlanningCursor&) = delete;
    PlanningCursor& operator=(const PlanningCursor&) = delete;

    // The day's slots up to the first empty one; none when the day has no record.
    std::vector<HpSlot> Day(uint16_t date)
    {
        std::vector<HpSlot> slots;
        // One cursor serves every day of a walk, so the values left by the previous day are
        // cleared before the new date goes in as the key.
        ix_.Clear();
        ix_.Rec<HP_RECORD>().Fecha = date;
        if (!ix_.Find()) return slots;
        const HP_RECORD& hp = ix_.Rec<HP_RECORD>();
        // The slots are copied out because the next search reuses the cursor's record.
        for (int i = 0; i < kHabPlanSlots && hp.Slots[i].Habitacion != 0; ++i) slots.push_back(hp.Slots[i]);
        return slots;
    }

private:
    TDbIndex ix_;
};

// Walks from day `from` by `step` for `days` further days: rooms of the booking on the first day,
// then the first later day on which one of them belongs to another booking.
std::optional<THabitacionOcupada> Walk(PlanningCursor& planning, int32_t localizador, uint16_t from, int step, int days)
{
    std::vector<int16_t> rooms;
    for (const HpSlot& slot : planning.Day(from))
        if (slot.Localizador == localizador) rooms.push_back(slot.Habitacion);
    // With no room assigned on the first day there is nothing that could collide, so the later
    // days are not read.
    if (rooms.empty()) return std::nullopt;
    for (int i = 1; i <= days; ++i) {
        const auto day = static_cast<uint16_t>(from + step * i);
        for (const HpSlot& slot : planning.Day(day)) {
            const bool ours = std::find(rooms.begin(), rooms.end(), slot.Habitacion) != rooms.end();
            // A slot with booking number 0 counts as free, and one of the same booking is no
            // conflict. Days are read outward from the stay, so the clash returned is the one
            // nearest to it in this direction.
            if (ours && slot.Localizador != 0 && slot.Localizador != localizador) return THabitacionOcupada{slot.Habitacion, day};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<THabitacionOcupada> CheckAmpliacion(int32_t localizador, uint16_t llegada, uint16_t salida, uint16_t nuevaLlegada,
                                                  uint16_t nuevaSalida)
{
    // A booking without a number or without both old dates has no stay to extend, so it counts as
    // free of clashes.
    if (localizador == 0 || llegada == 0 || salida == 0) return std::nullopt;
    PlanningCursor planning;
    // Moving the arrival from day 100 to day 97 starts at 100, where the rooms are known, and
    // tests 99, 98 and 97. A new arrival of 0 means no date and is passed over.
    if (nuevaLlegada != 0 && nuevaLlegada < llegada) {
        if (auto taken = Walk(planning, localizador, llegada, -1, llegada - nuevaLlegada)) return taken;
    }
    // The old departure day is the first new night.
    if (nuevaSalida > salida && salida > llegada) {
        // The walk starts on the last old night, since the departure day holds no night of this
        // stay. Moving the departure from 105 to 107 reads the rooms of 104 and tests 105 and 106;
        // 107 is the new departure and stays untested. A stay without nights has no such starting
        // day, hence the test of salida against llegada.
        if (auto taken = Walk(planning, localizador, static_cast<uint16_t>(salida - 1), +1, nuevaSalida - salida)) return taken;
    }
    return std::nullopt;
}

TBasePanel::TBasePanel(TComponent* owner) : TQPanel(owner) {}

void TBasePanel::SetupComponent()
{
    TQPanel::SetupComponent();
    pers_ = Create<TPersPanel>(this);
    pers_->SetParent(this);
    pers_->SetModo(TPersPanel::kModoEstancia);
    pers_->SetGratisPermitido(OptModificarGratuidades());
    conceptos_ = Create<TConceptBox>(this);
    conceptos_->SetParent(this);
    conceptos_->PreciosVisibles(true);
    conceptos_->AddHabTipos();
    servicios_ = Create<TServPanel>(this);
    servicios_->SetParent(this);
    servicios_->SetCaption("Servicios");
    pers_->OnChange = [this](TObject*) { RaiseChange(); };
    conceptos_->OnChange = [this](TObject*) { RaiseChange(); };
    servicios_->OnChange = [this](TObject*) { RaiseChange(); };
    // Dates take a path of their own, because FechasChange may put them back before the host hears
    // of them.
    pers_->OnFechasChange = [this](TObject*) { FechasChange(); };
    pers_->OnExit = [this](TObject*) { RaiseExit(); };
    conceptos_->OnExit = [this](TObject*) { RaiseExit(); };
    servicios_->OnExit = [this](TObject*) { RaiseExit(); };
    Layout();
}

void TBasePanel::RaiseChange()
{
    if (OnChange) OnChange(this);
}

void TBasePanel::RaiseExit()
{
    if (OnExit) OnExit(this);
}

void TBasePanel::ShowNoches()
{
    conceptos_->SetVisible(ConNoches());
    servicios_->SetConNoches(ConNoches());
    Layout();
}

void TBasePanel::SetLlegada(uint16_t date)
{
    // The panel's own copy is the accepted date, against which FechasChange later compares what
    // the stay's fields show.
    llegada_ = date;
    pers_->SetLlegada(date);
    ShowNoches();
}

void TBasePanel::SetSalida(uint16_t date)
{
    salida_ = date;
    pers_->SetSalida(date);
    ShowNoches();
}

void TBasePanel::SetPrecioModo(int32_t mode) { conceptos_->SetPrecioModo(mode); }

void TBasePanel::SetFechasFijas(bool flag) { pers_->SetFechasFijas(flag); }

void TBasePanel::SetRequerido(bool flag)
{
    requerido_ = flag;
    pers_->SetRequerido(flag);
}

void TBasePanel::SetFechasIndependientes(bool flag)
{
    fechasIndependientes_ = flag;
    pers_->SetFechasIndependientes(flag);
}

void TBasePanel::SetBloqueoFechas(int32_t value) { pers_->SetBloqueoFechas(value); }

void TBasePanel::SetAnchoEtiquetas(int width)
{
    pers_->SetAnchoEtiquetas(width);
    conceptos_->SetAnchoEtiquetas(width);
}

// The two parts may report different widths; the smaller one is given.
int TBasePanel::GetAnchoEtiquetas() const { return std::min(pers_->GetAnchoEtiquetas(), conceptos_->GetAnchoEtiquetas()); }

void TBasePanel::SetReadOnly(bool flag)
{
    // An operator who may only read stays locked whatever flag the caller passes, so a call with
    // false cannot open the panel.
    if (IsSoloLectura()) {
        TQPanel::SetReadOnly(true);
        readOnly_ = true;
        conceptos_->SetReadOnly(true);
        servicios_->SetReadOnly(true);
        return;
    }
    // Here the flag reaches the concepts and the board but not the stay's fields. Aceptar reads it
    // too, to pass over its check of the assigned rooms.
    readOnly_ = flag;
    conceptos_->SetReadOnly(flag);
    servicios_->SetReadOnly(flag);
}

void TBasePanel::FechasChange()
{
    // The fields already show the new dates while llegada_ and salida_ still hold the accepted
    // ones, so the old stay remains available for the check and for putting it back.
    const bool moved = pers_->Llegada() != llegada_ || pers_->Salida() != salida_;
    bool ok = true;
    if (OptPreAsignacion() && moved && localizador_ != 0) {
        if (const auto taken = CheckAmpliacion(localizador_, llegada_, salida_, pers_->Llegada(), pers_->Salida())) {
            ok = false;
            const bool refuse = OptNoAmpliarPreAsignadas();
            ShowWarning("Habitación " + std::to_string(taken->Habitacion) + " ocupado el día " + ShowDate(taken->Dia) + "\r\n" +
                        (refuse ? "No se puede ampliar la estancia" : "Asignar habitación en el detalle diario de habitaciones"));
        }
    }
    // When extensions are refused, the fields return to the accepted dates and the host is not
    // told. Otherwise the warning is only advice and the new dates go on to be accepted below.
    if (!ok && OptNoAmpliarPreAsignadas()) {
        pers_->SetLlegada(llegada_);
        pers_->SetSalida(salida_);
        return;
    }
    // Taken before the dates are copied, so that the parts are shown anew only when the stay gains
    // or loses its nights.
    const bool hadNights = ConNoches();
    llegada_ = pers_->Llegada();
    salida_ = pers_->Salida();
    if (hadNights != ConNoches()) ShowNoches();
    if (OnFechasChange) OnFechasChange(this);
}

bool TBasePanel::Aceptar()
{
    int wanted = 0;
    for (int32_t type = 1; type <= 10; ++type) wanted += conceptos_->GetCantidad(type);
    // Counting starts at the later of arrival and business date, so rooms held on days already
    // past do not block the change.
    const uint16_t from = std::max(pers_->Llegada(), BusinessDate());
    const int held = CountHabitacionesRedodid(localizador_, from);
    // With three rooms still assigned and quantities adding up to two, the edit is thrown away
    // through Restore and false tells the caller that nothing was stored. A read-only panel skips
    // this refusal.
    if (held > wanted && !readOnly_) {
        ShowWarning("Hay que desasignar habitaciones primero");
        Restore();
        return false;
    }
    // The stay is stored first, and the number of persons read after it decides whether the other
    // two parts are emptied before their own store.
    pers_->Store();
    if (pers_->Personas() == 0) {
        // Every line shows 0 before the store, also lines typed since the last one.
        conceptos_->SetCerosEnEditores();
        servicios_->SetServicios(OptAlojYDesayuno() ? 1 : 0);
        servicios_->SetOpcionComida(0);
    }
    conceptos_->Store();
    servicios_->Store();
    return true;
}

void TBasePanel::Restore()
{
    conceptos_->Restore();
    servicios_->Restore();
    pers_->Restore();
    // The panel's dates follow the stay shown again.
    const bool hadNights = ConNoches();
    // These copies are the baseline of FechasChange, so they must return together with the fields;
    // otherwise the next date change would be measured from the discarded dates.
    llegada_ = pers_->Llegada();
    salida_ = pers_->Salida();
    if (hadNights != ConNoches()) ShowNoches();
}

void TBasePanel::Layout()
{
    // The size changes below can lead back here or to PlaceChildren, and the flag makes both leave
    // the work to this pass.
    if (layingOut_ || !pers_) return;
    layingOut_ = true;
    pers_->Layout();
    conceptos_->Layout();
    servicios_->Layout();
    const int gap = GapWidth();
    const bool compact = !ConNoches() && !fechasIndependientes_;
    // The concepts and the board share the height of the taller one; hidden concepts add nothing
    // to it.
    lower_ = std::max(conceptos_->Visible() ? conceptos_->Height() : 0, servicios_->Height());
    if (conceptos_->Visible()) conceptos_->SetHeight(lower_);
    servicios_->SetHeight(lower_);
    conceptos_->Layout();  // their rows hang from their top edges
    servicios_->Layout();
    // Never narrower than its rows: the stay's fields, and the concepts with the board beside them.
    int right = 0;
    for (int i = 0; i < pers_->ControlCount(); ++i)
        if (const TControl* c = pers_->Controls(i); c->Visible()) right = std::max(right, c->Left() + c->Width());
    // With a gap of 4, concepts 300 wide and a board of 200, this gives 512; with the board alone
    // it gives 208.
    const int lowerWidth =
        (compact || !conceptos_->Visible() ? gap : gap + conceptos_->Width() + gap) + servicios_->Width() + gap;
    const int height = gap + lower_ + gap + pers_->Height();
    // The present width is one of the candidates, so a layout can widen the panel but does not
    // narrow it.
    const int width = std::max({Width(), right + gap, lowerWidth});
    // Filling the parent sets a lower limit only: when the contents need more than its client
    // area, the panel grows beyond it.
    if (llenarPadre_ && Parent())
        SetBounds(0, 0, std::max(width, Parent()->ClientWidth()), std::max(height, Parent()->ClientHeight()));
    else SetBounds(Left(), Bottom(), width, height);
    conceptos_->SetLeft(gap);
    servicios_->SetLeft(compact ? gap : conceptos_->Left() + conceptos_->Width() + gap);
    Place();
    layingOut_ = false;
}

void TBasePanel::SetLlenarPadre(bool flag)
{
    llenarPadre_ = flag;
    Layout();
}

// The stay along the top, the concepts and the board under it.
void TBasePanel::Place()
{
    const int gap = GapWidth();
    pers_->SetBounds(0, Height() - pers_->Height(), Width(), pers_->Height());
    // Measured down from the stay's lower edge, so any spare height of the panel falls below both
    // parts. With a gap of 4, a stay 60 high and lower parts of 120, a panel of 188 puts the stay
    // at 128 and these at 4.
    conceptos_->SetBottom(pers_->Bottom() - gap - lower_);
    servicios_->SetBottom(pers_->Bottom() - gap - lower_);
    servicios_->FitWidth();
}

void TBasePanel::PlaceChildren(int width, int height)
{
    TQPanel::PlaceChildren(width, height);
    // A resize from outside only moves the parts, using the height found by the last Layout.
    // During Layout the call is skipped, because the left edges are not set yet and Layout calls
    // Place itself at the end.
    if (!layingOut_ && pers_) Place();
}
