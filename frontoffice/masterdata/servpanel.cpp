// Board and services panel.
#include "frontoffice/masterdata/servpanel.h"

#include <algorithm>

#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"

namespace {

// The box number indexes this table, kBits, cajas_ and disponible_ alike, so a box must have the
// same place in each.
constexpr const char* kCaptionsServpanel[TServPanel::kCajas] = {
    "Sin servicios",    "Alojamiento y desayuno", "Media pensión", "Pensión completa", "Desayuno de paso",
    "Almuerzo de paso", "Bebidas almuerzo",       "Cena de paso",  "Bebidas cena",     "Servicios incluidos"};
constexpr int16_t kBits[TServPanel::kCajas] = {0, 0, 0, 0, 16, 4, 8, 32, 64, 0};
// Half board offers all four; full board stops before the last, as OpcionesComida returns 3.
constexpr const char* kComidas[4] = {"Almuerzo entrada", "Almuerzo salida", "Almuerzo entrada y salida", "Cena"};

}  // namespace

// Boxes 0 to 3 replace the code, boxes 4 to 8 toggle their bit. Taking lunch from 44 (4 + 8 + 32)
// gives 40, and dropping its drinks leaves 32. Dinner drinks clicked on 0 give 64, and adding the
// meal makes 96. Clearing the last bit gives 0, the code for no services.
int16_t ServiciosTrasClick(int16_t code, int box)
{
    if (box >= 0 && box <= 3) return static_cast<int16_t>(box);
    if (box < 4 || box > 8) return code;
    if (code < 4) code = 0;  // a board plan has no pass-through bits to combine with
    code = static_cast<int16_t>(code ^ kBits[box]);
    // Each meal stands just before its drinks in kBits, so box + 1 is the drinks of a meal and box
    // - 1 the meal of some drinks.
    if (box == 5 || box == 7) {
        // A meal taken away takes its drinks with it.
        if ((code & kBits[box]) == 0) code = static_cast<int16_t>(code & ~kBits[box + 1]);
    } else if (box == 6 || box == 8) {
        // Drinks bring their meal.
        if ((code & kBits[box]) != 0) code = static_cast<int16_t>(code | kBits[box - 1]);
    }
    return code;
}

int OpcionesComida(int16_t code)
{
    if (code == 2) return 4;
    if (code == 3) return 3;
    return 0;
}

TServPanel::TServPanel(TComponent* owner) : TQGroupBox(owner) {}

void TServPanel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Servicios");
    int widest = 0;
    for (int n = 1; n < kCajas; ++n) widest = std::max(widest, TextWidth(kCaptionsServpanel[n]));
    for (int n = 0; n < kCajas; ++n) {
        auto* box = Create<TQCheckBox>(this);
        box->SetParent(this);
        box->SetCaption(kCaptionsServpanel[n]);
        box->SetWidth((n == 0 ? TextWidth(kCaptionsServpanel[0]) : widest) + CharWidths(4));
        box->SetHeight(EditHeight());
        box->OnClick = [this, n](TObject*) { CajaClick(n); };
        box->OnExit = [this](TObject*) { RaiseExit(); };
        cajas_[static_cast<size_t>(n)] = box;
    }
    // The box is checked while servicios_ is still -1, so even a first SetServicios(0) runs as a
    // change.
    cajas_[0]->SetChecked(true);
    comidas_ = Create<TQComboBox>(this);
    comidas_->SetParent(this);
    comidas_->SetWidth(CharWidths(25));
    comidas_->SetHeight(EditHeight());
    comidas_->OnChange = [this](TObject*) { ComidasChange(); };
    comidas_->OnExit = [this](TObject*) { RaiseExit(); };
    comidas_->SetVisible(false);
    // Until SetConNoches picks one set, plans and pass-through boxes are both available, apart
    // from those the options switch off.
    disponible_.fill(true);
    disponible_[4] = OptDesayunosDePaso();
    disponible_[7] = disponible_[8] = OptCenasDePaso();
    disponible_[kIncluidos] = !OptNoPermitirServIncl();
    Layout();
}

// Runs when any box or the meal list is left, so it can fire while the focus only moves within the
// panel. The owner gets the panel as sender.
void TServPanel::RaiseExit()
{
    if (OnExit) OnExit(this);
}

void TServPanel::ShowServicios()
{
    // Below 4 the code is itself a box number, so one box is checked, or none for -1.
    if (servicios_ < 4) {
        for (int n = 0; n <= 8; ++n) cajas_[static_cast<size_t>(n)]->SetChecked(n == servicios_);
    } else {
        cajas_[0]->SetChecked(false);
        for (int n = 4; n <= 8; ++n) cajas_[static_cast<size_t>(n)]->SetChecked((servicios_ & kBits[n]) != 0);
    }
    // Shown unchecked while "Sin servicios" is checked, though incluidos_ keeps its value here.
    cajas_[kIncluidos]->SetChecked(incluidos_ && !cajas_[0]->Checked());
}

void TServPanel::ReglaComidas()
{
    // While busy_ is set ComidasChange does nothing; otherwise a change reported during the refill
    // could overwrite opcion_.
    BusyScope busy(busy_);
    const int offered = OpcionesComida(servicios_);
    // Option 3 ("Cena") kept from half board becomes 2 under full board, which offers three
    // entries. With nothing offered, the list is only hidden and the option stays.
    if (offered > 0) {
        comidas_->Items().Clear();
        for (int i = 0; i < offered; ++i) comidas_->Items().Add(kComidas[i]);
        // An option beyond the offered ones becomes the last offered, so list and value agree.
        if (opcion_ >= offered) opcion_ = static_cast<int16_t>(offered - 1);
        comidas_->SetItemIndex(opcion_);
    }
    comidas_->SetVisible(offered > 0);
}

void TServPanel::CajaClick(int n)
{
    if (n <= 8) {
        servicios_ = ServiciosTrasClick(servicios_, n);
        ShowServicios();
        // A click on a plan resets the meal option to the configured default, even if that plan
        // was already chosen. ReglaComidas must follow to show it in the list.
        if (servicios_ == 2) opcion_ = OptMPConAlmuerzoEntrada() ? 0 : 3;
        else if (servicios_ == 3) opcion_ = OptEntradaPCConAlmuerzo() ? 0 : 1;
        ReglaComidas();
    }
    // Read back from the box, which ShowServicios has just unchecked if no services are left, so
    // choosing "Sin servicios" also drops the included flag.
    incluidos_ = cajas_[kIncluidos]->Checked();
    if (!busy_ && OnChange) OnChange(this);
}

void TServPanel::ComidasChange()
{
    if (busy_) return;
    opcion_ = static_cast<int16_t>(comidas_->ItemIndex());
    if (OnChange) OnChange(this);
}

// A code that differs from the working one becomes both the working and the stored value, so
// Restore comes back to it. Layout follows because the meal list may have appeared or gone.
void TServPanel::SetServicios(int16_t code)
{
    {
        BusyScope busy(busy_);
        if (code != servicios_) {
            servicios_ = serviciosGuardados_ = code;
            ShowServicios();
            ReglaComidas();
        }
    }
    Layout();
}

void TServPanel::SetOpcionComida(int16_t index)
{
    BusyScope busy(busy_);
    if (index == opcion_) return;
    // The index is taken as given; ReglaComidas limits it to the offered entries when it next
    // runs.
    opcion_ = opcionGuardada_ = index;
    comidas_->SetItemIndex(index);
}

void TServPanel::SetServiciosIncluidos(bool flag)
{
    {
        BusyScope busy(busy_);
        if (flag != incluidos_) {
            incluidos_ = incluidosGuardados_ = flag;
            cajas_[kIncluidos]->SetChecked(flag && !cajas_[0]->Checked());
        }
    }
    Layout();
}

// Switches between the plans and the pass-through boxes without touching the services code. Box 0
// stays available in both cases.
void TServPanel::SetConNoches(bool flag)
{
    conNoches_ = flag;
    for (int n = 1; n <= 3; ++n) disponible_[static_cast<size_t>(n)] = flag;
    disponible_[4] = !flag && OptDesayunosDePaso();
    disponible_[5] = disponible_[6] = !flag;
    disponible_[7] = disponible_[8] = !flag && OptCenasDePaso();
    disponible_[kIncluidos] = flag && !OptNoPermitirServIncl();
    Layout();
}

void TServPanel::Store()
{
    opcionGuardada_ = opcion_;
    serviciosGuardados_ = servicios_;
    incluidosGuardados_ = incluidos_;
}

void TServPanel::Restore()
{
    // The option goes first: if the services change, SetServicios runs ReglaComidas, which refills
    // the list and selects the restored option in it.
    const int16_t opcion = opcionGuardada_, servicios = serviciosGuardados_;
    const bool incluidos = incluidosGuardados_;
    SetOpcionComida(opcion);
    SetServicios(servicios);
    SetServiciosIncluidos(incluidos);
}

void TServPanel::SetReadOnly(bool flag)
{
    if (IsSoloLectura()) {
        readOnly_ = readOnly_ || flag;
        TQGroupBox::SetReadOnly(flag);
        return;
    }
    readOnly_ = flag;
    for (int n = 0; n <= 8; ++n) cajas_[static_cast<size_t>(n)]->SetReadOnly(flag);
    comidas_->SetReadOnly(flag);
}

void TServPanel::Layout()
{
    if (!comidas_) return;
    const int gap = GapWidth();
    const int rowHeight = EditHeight() + gap;
    // Rows from the top: "Sin servicios", then the plans with "Servicios incluidos", and the
    // pass-through boxes starting in the same place.
    int planRows = 0, pasoRows = 0;
    for (int n = 1; n <= 3; ++n) planRows += disponible_[static_cast<size_t>(n)] ? 1 : 0;
    planRows += disponible_[kIncluidos] ? 1 : 0;
    for (int n = 4; n <= 8; ++n) pasoRows += disponible_[static_cast<size_t>(n)] ? 1 : 0;
    const int rows = 1 + std::max(planRows, pasoRows) + (comidas_->Visible() ? 1 : 0);
    const int captionRow = CharHeights(1) + 1;
    // With a gap of 4, edits 20 high and a caption row of 15, six rows need 4 + 6 * 24 + 15 = 163.
    // The top is then 148, row 0 has its bottom at 124 and row 5 at 4, one gap above the edge.
    const int needed = gap + rows * rowHeight + captionRow;
    if (Height() < needed) SetHeight(needed);  // kept when fewer rows follow
    const int top = Height() - captionRow;
    auto placeAt = [&](TControl* c, int row) {
        c->SetLeft(gap);
        c->SetBottom(top - (row + 1) * rowHeight);
    };
    for (int n = 0; n < kCajas; ++n) cajas_[static_cast<size_t>(n)]->SetVisible(disponible_[static_cast<size_t>(n)]);
    placeAt(cajas_[0], 0);
    int row = 1;
    for (int n : {1, 2, 3, kIncluidos})
        if (disponible_[static_cast<size_t>(n)]) placeAt(cajas_[static_cast<size_t>(n)], row++);
    int last = row;
    // Both sets can start at row 1 because SetConNoches leaves only one of them available.
    row = 1;
    for (int n = 4; n <= 8; ++n)
        if (disponible_[static_cast<size_t>(n)]) placeAt(cajas_[static_cast<size_t>(n)], row++);
    last = std::max(last, row);
    // Placed even while hidden, in the row after the longer set.
    placeAt(comidas_, last);
    int right = comidas_->Left() + comidas_->Width();
    // Hidden boxes count towards the width too.
    for (TQCheckBox* box : cajas_) right = std::max(right, box->Left() + box->Width());
    SetWidth(right + gap);
}
