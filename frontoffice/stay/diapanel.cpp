// Day page of the booking detail.
#include "frontoffice/stay/diapanel.h"

#include <algorithm>
#include <utility>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/perspanel.h"

namespace {

// Room types that a booking can hold rooms of.
constexpr int32_t kPrimerTipo = 1;
constexpr int32_t kUltimoTipo = 10;

}  // namespace

TDiaPanel::TDiaPanel(TComponent* owner) : TQPanel(owner) {}

void TDiaPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    pers_ = Create<TPersPanel>(this);
    pers_->SetParent(this);
    pers_->SetModo(TPersPanel::kModoFecha);
    habitaciones_ = Create<TConceptBox>(this);
    habitaciones_->SetParent(this);
    habitaciones_->PreciosVisibles(true);
    habitaciones_->AddHabTipos();
    servicios_ = Create<TConceptBox>(this);
    servicios_->SetParent(this);
    for (int32_t code : {51, 52, 53}) servicios_->AddConcepto(code);
    // The option is read once, at creation; a later change of it does not add or remove the line
    // here.
    if (OptComisionVariable()) servicios_->AddConcepto(TConceptBox::kComision);
    servicios_->SetCaption("Servicios");
    // Connected after the boxes have received their lines, so that filling them cannot count as an
    // edit and lock the date.
    pers_->OnChange = [this](TObject*) { Changed(); };
    habitaciones_->OnChange = [this](TObject*) { Changed(); };
    servicios_->OnChange = [this](TObject*) { Changed(); };
    // Both dates are still 0 here, which ConNoches takes for a stay without nights, so the rooms
    // box starts hidden until the limits are set.
    habitaciones_->SetVisible(ConNoches());
    Resize();
}

void TDiaPanel::Changed()
{
    // Set before OnChange is called, so that the handler already finds Editando() true and the
    // date locked.
    editando_ = true;
    pers_->SetFechasFijas(true);
    if (OnChange) OnChange(this);
}

void TDiaPanel::Unlock()
{
    editando_ = false;
    pers_->SetFechasFijas(false);
}

void TDiaPanel::SetLlegada(uint16_t date)
{
    llegada_ = date;
    pers_->SetLlegada(date);
    // Compares with the departure held so far. When both limits change, the box has its right
    // visibility after the second of the two calls.
    habitaciones_->SetVisible(ConNoches());
    Resize();
}

void TDiaPanel::SetSalida(uint16_t date)
{
    salida_ = date;
    pers_->SetSalida(date);
    habitaciones_->SetVisible(ConNoches());
    Resize();
}

void TDiaPanel::SetPrecioModo(int32_t mode) { habitaciones_->SetPrecioModo(mode); }

void TDiaPanel::SetOnFechaChange(std::function<void(TObject*)> event) { pers_->OnFechasChange = std::move(event); }

void TDiaPanel::SetReadOnly(bool flag)
{
    if (IsSoloLectura()) {
        readOnly_ = true;
        TQPanel::SetReadOnly(true);
        return;
    }
    readOnly_ = flag;
    pers_->SetReadOnly(flag);
    habitaciones_->SetReadOnly(flag);
    servicios_->SetReadOnly(flag);
}

bool TDiaPanel::Aceptar()
{
    // A day use has no rooms box: it requests no rooms.
    int pedidas = 0;
    if (ConNoches()) {
        for (int32_t type = kPrimerTipo; type <= kUltimoTipo; ++type) pedidas += habitaciones_->GetCantidad(type);
    }
    // With 3 rooms held that day, a request for 2 is refused and one for 3 goes on. A day use
    // counts as 0, so one held room is enough to refuse it.
    if (pedidas < CountHabitacionesRedodid(localizador_, pers_->Fecha())) {
        ShowWarning("Hay que desasignar habitaciones primero");
        // The refusal also discards the edits of the persons and services, not just the rooms.
        Cancelar();
        return false;
    }
    // The order matters: the persons are stored first, their number then limits both boxes, and
    // the boxes are stored last. With 2 persons, 3 breakfasts become 2 before they are stored.
    pers_->Store();
    const int16_t personas = pers_->Personas();
    habitaciones_->LimitarCantidades(personas);
    servicios_->LimitarCantidades(personas);
    habitaciones_->Store();
    servicios_->Store();
    // Comes last, so that a change event raised while the quantities are lowered cannot leave the
    // day locked.
    Unlock();
    return true;
}

void TDiaPanel::Cancelar()
{
    Unlock();
    pers_->Restore();
    habitaciones_->Restore();
    servicios_->Restore();
}

void TDiaPanel::Resize()
{
    if (!pers_ || layingOut_) return;
    layingOut_ = true;
    pers_->Layout();
    habitaciones_->Layout();
    servicios_->Layout();
    const int gap = GapWidth();
    const bool rooms = habitaciones_->Visible();
    // Both boxes get the height of the taller one; a hidden rooms box counts as 0 and does not
    // stretch the services.
    const int lower = std::max(rooms ? habitaciones_->Height() : 0, servicios_->Height());
    if (rooms) habitaciones_->SetHeight(lower);
    servicios_->SetHeight(lower);
    habitaciones_->Layout();  // their rows hang from their top edges
    servicios_->Layout();
    const int height = gap + lower + gap + pers_->Height();
    if (Height() < height) SetHeight(height);
    // The persons panel along the top; the boxes below it, from the left.
    pers_->SetBounds(0, Height() - pers_->Height(), Width(), pers_->Height());
    // Measured from the bottom edge: with a page of 300, persons of 100, a gap of 4 and boxes of
    // 120, the boxes start at 300 - 100 - 4 - 120 = 76.
    const int bottom = Height() - pers_->Height() - gap - lower;
    habitaciones_->SetLeft(gap);
    habitaciones_->SetBottom(bottom);
    // Without the rooms box the services move to the left edge.
    servicios_->SetLeft(rooms ? habitaciones_->Left() + habitaciones_->Width() + gap : gap);
    servicios_->SetBottom(bottom);
    layingOut_ = false;
}
