// The halls of a day: hall rows and the hall panel.
#include "frontoffice/halls/windows/salonpanel.h"

#include <algorithm>

#include "frontoffice/client/records/salonres.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/halls/salondia.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/halls/windows/salonfilas.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/stdctrls.h"

namespace salones {

namespace {

// Shows the halls of a day, one row each, with the sessions a booking holds there and the price.
// Sessions travel as a bit mask between the row's check boxes and the day object: a click goes
// through RowChange into the day, and Refresh then brings the day's state back to the rows. Prices
// stay in the edits until Store, which builds the booking's day record from the day's sessions and
// the shown prices, saves it and reads the day again. The panel's updating_ keeps these refreshes
// from coming back as changes by the user.
constexpr const char* kTitulosSalon[5] = {"Salón", "Precio", "Mañana", "Tarde", "Noche"};
constexpr int kNombreCeldas = 20;
constexpr int kPrecioCeldas = 11;
constexpr int kSesionCeldas = 8;

// Sessions count from 1: 1, 2 and 3 give the bits 1, 2 and 4, so morning and night together are 5.
// A 0 would shift by a negative count, which is undefined.
uint32_t Bit(int sesion) { return 1u << (sesion - 1); }

}  // namespace

TSalonElem::TSalonElem(TComponent* owner) : TQPanel(owner) {}

void TSalonElem::SetupComponent()
{
    TQPanel::SetupComponent();
    for (int i = 0; i < 5; ++i) {
        titulos_[i] = Create<TLabel>(this);
        titulos_[i]->SetParent(this);
        titulos_[i]->SetCaption(kTitulosSalon[i]);
        titulos_[i]->SetAlignment(i == 1 ? TAlignment::Right : i >= 2 ? TAlignment::Center : TAlignment::Left);
        titulos_[i]->SetVisible(false);
    }
    nombre_ = Create<TLabel>(this);
    nombre_->SetParent(this);
    for (TQCheckBox*& check : checks_) {
        check = Create<TQCheckBox>(this);
        check->SetParent(this);
        check->OnClick = [this](TObject*) { SesionClick(); };
    }
    precioEdit_ = Create<TNEdit>(this);
    precioEdit_->SetParent(this);
    precioEdit_->SetEType('M');
    precioEdit_->SetEMask("10");
    // Locked from the start because a new row holds no session; SetSesiones and SesionClick open
    // it once there is one.
    precioEdit_->SetReadOnly(true);
    precioEdit_->OnChange = [this](TObject*) {
        if (!updating_ && OnChange) OnChange(this);
    };
    SetHeight(EditHeight());
    Resize();
}

void TSalonElem::Resize()
{
    TQPanel::Resize();
    // precioEdit_ is the last control made in SetupComponent, so once it exists the others do too.
    if (!precioEdit_) return;
    const int gap = GapWidth();
    const int h = EditHeight();
    nombre_->SetBounds(gap, 0, CharWidths(kNombreCeldas), h);
    precioEdit_->SetBounds(RightPlusGap(*nombre_), 0, CharWidths(kPrecioCeldas), h);
    titulos_[0]->SetBounds(nombre_->Left(), 0, nombre_->Width(), h);
    titulos_[1]->SetBounds(precioEdit_->Left(), 0, precioEdit_->Width(), h);
    int left = RightPlusGap(*precioEdit_);
    for (int s = 0; s < 3; ++s) {
        const int width = CharWidths(kSesionCeldas);
        titulos_[2 + s]->SetBounds(left, 0, width, h);
        // The box is a square of the row's height, centred under its title: with a column 80 wide
        // and a height of 20 it starts 30 from the column's left edge.
        checks_[s]->SetBounds(left + (width - h) / 2, 0, h, h);
        left += width + gap;
    }
}

void TSalonElem::SetCabecera(bool flag)
{
    cabecera_ = flag;
    for (TLabel* t : titulos_) t->SetVisible(flag);
    nombre_->SetVisible(!flag);
    precioEdit_->SetVisible(!flag);
    for (TQCheckBox* c : checks_) c->SetVisible(!flag);
}

// A number that is not among the halls leaves the name blank.
void TSalonElem::SetSalon(int32_t salon)
{
    salon_ = salon;
    std::string nombre;
    for (const SA_RECORD& sa : LeerSalones())
        if (sa.Numero == salon) nombre = sa.Nombre.Text();
    nombre_->SetCaption(nombre);
}

// The boxes and the price lock are touched only when the mask differs, but the enabling is always
// renewed, since it depends on the row's own sessions as well as on the occupied ones.
void TSalonElem::SetSesiones(uint32_t mask)
{
    if (mask != sesiones_) {
        BusyScope busy(updating_);
        sesiones_ = mask;
        for (int s = 1; s <= 3; ++s) checks_[s - 1]->SetChecked((mask & Bit(s)) != 0);
        precioEdit_->SetReadOnly(mask == 0 || ReadOnly());
    }
    SetOcupadas(ocupadas_);
}

void TSalonElem::SetOcupadas(uint32_t mask)
{
    ocupadas_ = mask;
    // The booking's own sessions stay as they are; the others can be ticked while free.
    for (int s = 1; s <= 3; ++s)
        if ((sesiones_ & Bit(s)) != 0) checks_[s - 1]->SetEnabled(true);
        else checks_[s - 1]->SetEnabled((mask & Bit(s)) == 0);
}

void TSalonElem::ShowPrecio(int32_t precio)
{
    BusyScope busy(updating_);
    precio_ = precio;
    precioEdit_->SetValue(precio);
}

// An unchanged price leaves the edit alone, so a price typed but not yet stored survives a
// Refresh: with 300 accepted and 500 typed, SetPrecio(300) keeps the 500 on show. ShowPrecio is
// the one that overwrites it regardless.
void TSalonElem::SetPrecio(int32_t precio)
{
    if (precio != precio_) ShowPrecio(precio);
}

int32_t TSalonElem::PrecioMostrado() const { return precioEdit_->GetELongInt(); }

// Accepts the price in the edit and keeps it with both masks as the state Restore returns to.
void TSalonElem::Store()
{
    precio_ = PrecioMostrado();
    precioGuardado_ = precio_;
    sesionesGuardadas_ = sesiones_;
    ocupadasGuardadas_ = ocupadas_;
}

void TSalonElem::Restore()
{
    SetSesiones(sesionesGuardadas_);
    SetOcupadas(ocupadasGuardadas_);
    ShowPrecio(precioGuardado_);  // also when only the edit was changed
}

// Builds the mask afresh from the three boxes. With none ticked the price drops to 0 and is
// locked; this happens under the guard, so the listener hears of the click once, at the end, with
// sessions and price already in step.
void TSalonElem::SesionClick()
{
    uint32_t mask = 0;
    for (int s = 1; s <= 3; ++s)
        if (checks_[s - 1]->Checked()) mask |= Bit(s);
    {
        BusyScope busy(updating_);
        sesiones_ = mask;
        if (mask == 0) ShowPrecio(0);
        precioEdit_->SetReadOnly(mask == 0 || ReadOnly());
    }
    if (OnChange) OnChange(this);
}

TSalonPanel::TSalonPanel(TComponent* owner) : TQGroupBox(owner) {}

void TSalonPanel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    scroll_ = Create<TScrollBox>(this);
    scroll_->SetParent(this);
    inner_ = Create<TQPanel>(scroll_);
    inner_->SetParent(scroll_);
    auto* cabecera = Create<TSalonElem>(this);
    cabecera->SetParent(this);
    cabecera->SetCabecera(true);
    rows_.push_back(cabecera);
    for (const SA_RECORD& sa : LeerSalones()) {
        auto* row = Create<TSalonElem>(inner_);
        row->SetParent(inner_);
        row->SetSalon(sa.Numero);
        row->OnChange = [this](TSalonElem* r) { RowChange(r); };
        rows_.push_back(row);
    }
    // The heading row's last session box marks the right end of the columns; all rows share that
    // layout.
    const int rowWidth = RightPlusGap(*rows_[0]->Sesion(3)) + GapWidth();
    SetWidth(rowWidth + 5 * GapWidth() + CharWidths(2));
    SetHeight(EditHeight() * 8 + GapWidth() * 10);
    Resize();
}

void TSalonPanel::Resize()
{
    TQGroupBox::Resize();
    if (layingOut_ || !inner_) return;
    layingOut_ = true;
    ApilarFilas(*this, rows_, *scroll_, *inner_, RightPlusGap(*rows_[0]->Sesion(3)) + GapWidth());
    layingOut_ = false;
}

void TSalonPanel::SetReadOnly(bool flag)
{
    TQGroupBox::SetReadOnly(flag);
    // Only true reaches the rows. They take it into account later as well, as SetSesiones and
    // SesionClick ask ReadOnly before opening the price.
    if (!flag) return;
    for (size_t i = 1; i < rows_.size(); ++i) rows_[i]->SetReadOnly(true);
}

TSalonElem* TSalonPanel::Row(int32_t salon) const
{
    for (size_t i = 1; i < rows_.size(); ++i)
        if (rows_[i]->Salon() == salon) return rows_[i];
    return nullptr;
}

// Refresh has to come before the rows' Store, which records what they show as the state to restore
// for this date.
void TSalonPanel::SetFecha(uint16_t fecha)
{
    if (!dia_) return;
    BusyScope busy(updating_);
    (void)dia_->SetFecha(fecha);  // a failed read is logged; what was read is shown
    Refresh();
    for (size_t i = 1; i < rows_.size(); ++i) rows_[i]->Store();
}

// The order within a row matters: SetOcupadas decides by the row's own sessions, and the price
// depends on whether there are any, so SetSesiones comes first.
void TSalonPanel::Refresh()
{
    if (!dia_) return;
    BusyScope busy(updating_);
    for (size_t i = 1; i < rows_.size(); ++i) {
        TSalonElem* row = rows_[i];
        row->SetSesiones(dia_->GetSesiones(row->Salon(), localizador_));
        row->SetOcupadas(dia_->GetSesiones(row->Salon(), 0));
        // A hall the booking no longer holds has no price.
        row->SetPrecio(row->Sesiones() != 0 ? dia_->GetPrecio(row->Salon(), localizador_) : 0);
    }
}

// Passes on only the sessions that differ from what the day has for the booking. With 5 in the row
// and 1 held, just session 3 is given the booking's locator; an unticked one is given 0. A change
// of price alone alters no session, and the Refresh leaves the typed figure in place.
void TSalonPanel::RowChange(TSalonElem* row)
{
    if (updating_ || !dia_) return;
    {
        BusyScope busy(updating_);
        const uint32_t held = dia_->GetSesiones(row->Salon(), localizador_);
        for (int s = 1; s <= 3; ++s) {
            const uint32_t bit = 1u << (s - 1);
            if ((row->Sesiones() & bit) != (held & bit))
                dia_->SetLocalizador(row->Salon(), s, (row->Sesiones() & bit) ? localizador_ : 0);
        }
        Refresh();
    }
    if (OnChange) OnChange(this);
}

int TSalonPanel::Store()
{
    if (!dia_ || !redodid_) return 0;
    const uint16_t fecha = dia_->GetFecha();
    // An empty date matches no day, so unused entries with date 0 are not mistaken for the one
    // shown.
    int index = -1;
    for (int i = 0; i < redodid_->GetDiaCount(); ++i)
        if (redodid_->GetDia(i).Fecha == fecha && fecha != 0) index = i;
    if (index < 0) return 0;  // not a day of the booking
    // The copy serves twice: its entries for halls without a row are carried over, and it is put
    // back if saving fails.
    const SR_RECORD antes = redodid_->GetDia(index);
    SR_RECORD dia = antes;
    for (SrSalon& e : dia.Salones) e = SrSalon{};
    size_t k = 0;
    for (size_t i = 1; i < rows_.size(); ++i) {
        const TSalonElem* row = rows_[i];
        const uint32_t mask = dia_->GetSesiones(row->Salon(), localizador_);
        // Sessions come from the day object, which RowChange keeps up to date, but the price comes
        // from the edit, the only place where a newly typed one is found.
        if (mask != 0) dia.Salones[k++] = SrSalon{row->Salon(), static_cast<uint16_t>(mask), {}, row->PrecioMostrado()};
    }
    // Entries of a hall no longer in SALONES are kept after the others.
    for (const SrSalon& e : antes.Salones)
        if (e.Salon != 0 && !Row(e.Salon) && k < std::size(dia.Salones)) dia.Salones[k++] = e;
    redodid_->PutDia(index, dia);
    const int rc = redodid_->SaveAndKeep();
    if (rc != 0) {
        // The booking in memory gets its former day back, so a refused change does not go along
        // with a later save. When a hall turned out to be occupied, the day is read again to show
        // what is still free.
        redodid_->PutDia(index, antes);
        if (rc == kSalonOcupado) Releer();
        return rc;
    }
    Releer();
    // After Releer, so that the state to restore is the one just saved and read back.
    for (size_t i = 1; i < rows_.size(); ++i) rows_[i]->Store();
    return 0;
}

void TSalonPanel::Releer()
{
    BusyScope busy(updating_);
    (void)dia_->Releer();
    // Reading the day again drops sessions ticked but not saved, so they are entered once more
    // from the rows, where they are still free. If sessions 1 and 2 were ticked and 2 has been
    // taken meanwhile, only 1 returns and Refresh unticks 2. This must run before Refresh, which
    // overwrites the rows' masks.
    for (size_t i = 1; i < rows_.size(); ++i) {
        const TSalonElem* row = rows_[i];
        const uint32_t tomadas = dia_->GetSesiones(row->Salon(), 0);
        for (int s = 1; s <= 3; ++s)
            if ((row->Sesiones() & (1u << (s - 1))) != 0 && dia_->GetLocalizador(row->Salon(), s) == 0 &&
                (tomadas & (1u << (s - 1))) == 0)
                dia_->SetLocalizador(row->Salon(), s, localizador_);
    }
    Refresh();
}

void TSalonPanel::Restore()
{
    BusyScope busy(updating_);
    // The rows go first because Refresh would not replace a typed price when the day's price
    // equals the accepted one; their own Restore does. Then the day is refreshed and the rows
    // follow it.
    for (size_t i = 1; i < rows_.size(); ++i) rows_[i]->Restore();
    if (dia_) dia_->Refresh();
    Refresh();
}

}  // namespace salones
