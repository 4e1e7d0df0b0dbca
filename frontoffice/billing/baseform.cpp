/*
 * Shows an invoice's stay one day at a time and writes the edited day back through the holder.
 * SetFaRecord finds or makes the holder, then ShowStay picks the first day and ShowDay fills the
 * controls; a new date in the stay panel comes back through FechaChange and SetDia to ShowDay.
 * Edits only switch the bar to editing until AcceptClick calls SaveDay. dia_ names the record in
 * hand, and conceptos_ keeps that day's concepts by code, with those that no box shows. filling_
 * keeps the form's own filling from counting as an operator's change.
 */
#include "frontoffice/billing/baseform.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/masterdata/bevels.h"
#include "frontoffice/masterdata/conceptbox.h"
#include "frontoffice/masterdata/perspanel.h"
#include "frontoffice/redodidtion/fbhandling.h"

namespace {

constexpr int32_t kServicios[] = {51, 52, 53, 54, 55, 61, 62, 63, 64, 65};
constexpr int kSlots = 15;

}  // namespace

TBaseForm::TBaseForm(TComponent* owner) : TQForm(owner) {}

// Defined here because own_ destroys a TFbHandling, which the header only forward-declares.
TBaseForm::~TBaseForm() = default;

void TBaseForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Base de factura");
    Bar = Create<TExitBar>(this);
    Bar->SetAskToSave(true);
    Bar->SetParent(this);
    Bar->OnAccept = [this](TObject* sender) { AcceptClick(sender); };
    Bar->OnCancel = [this](TObject* sender) { CancelClick(sender); };
    Bar->OnExitClick = [this](TObject*) { Close(); };
    Header = Create<TFhBevel>(this);
    Header->SetParent(this);
    Stay = Create<TPersPanel>(this);
    Stay->SetParent(this);
    Stay->SetModo(TPersPanel::kModoFechaGratis);
    // Only the date chooses: persons and free persons are shown, not edited.
    Stay->SetPersonasBloqueadas(true);
    Stay->OnFechasChange = [this](TObject* sender) { FechaChange(sender); };
    Stay->OnChange = [this](TObject* sender) { FieldChange(sender); };
    Rooms = Create<TConceptBox>(this);
    Rooms->SetParent(this);
    Rooms->PreciosVisibles(true);
    Rooms->AddHabTipos();
    Rooms->SetCaption("Habitaciones");
    Rooms->SetReadOnly(true);
    Services = Create<TConceptBox>(this);
    Services->SetParent(this);
    Services->PreciosVisibles(true);
    Services->SetCaption("Servicios");
    for (int32_t code : kServicios) {
        Services->AddConcepto(code);
        // Service prices are shown but not typed, so SaveDay takes only quantities from this box
        // and leaves each price as conceptos_ has it.
        if (TNEdit* precio = Services->PrecioEdit(code)) precio->SetReadOnly(true);
    }
    Services->OnChange = [this](TObject* sender) { FieldChange(sender); };
    Resize();
}

void TBaseForm::SetFaRecord(const FA_RECORD& factura)
{
    factura_ = factura;
    Header->SetFaRecord(factura_);
    {
        OwnTable at("AGTABLA");
        Rooms->SetPrecioModo(at->Find(factura_.Agencia) ? at->Rec<AT_RECORD>().PrecioModo : 0);
    }
    // A holder handed in is used as it is; only without one does own_ take ownership of a new one,
    // with holder_ pointing to it.
    if (!holder_) {
        own_ = std::make_unique<TFbHandling>();
        own_->SetLocalizador(factura_.Localizador);  // reads the records and waits for them
        holder_ = own_.get();
    }
    ShowStay();
}

void TBaseForm::ShowStay()
{
    if (!holder_) return;
    Stay->SetLlegada(holder_->FirstDate());
    Stay->SetSalida(holder_->LastDate());
    // Set after both dates, so a date event they may fire cannot decide which day is shown first.
    dia_ = holder_->FirstDate();
    ShowDay();
}

void TBaseForm::ShowDay()
{
    if (!holder_) return;
    filling_ = true;
    const FB_RECORD fb = holder_->GetFbRecord(dia_);  // zeros outside the stay
    Stay->SetGratisPermitido(holder_->IsGroup());
    Stay->SetPersonas(fb.Personas);
    Stay->SetGratis(fb.PlazasLibres);
    Stay->SetFecha(dia_);
    Rooms->Clear();
    Services->Clear();
    conceptos_.fill(ConceptSlot{});
    for (const ConceptSlot& slot : fb.Conceptos) {
        const int code = slot.Codigo;
        if (code < 1 || code > kCodigos) continue;
        // Kept before the tests below, so a code without a row in a box is still there when
        // SaveDay rebuilds the record.
        conceptos_[code] = slot;
        if (slot.Cantidad == 0 && code != kDescuento) continue;
        // Codes 1 to 50 go to the rooms and 51 to 70 to the services; 71, say, has no box and
        // lives only in conceptos_.
        TConceptBox* box = code <= 50 ? Rooms : code <= 70 ? Services : nullptr;
        if (!box || !box->Presente(code)) continue;
        box->SetCantidad(code, slot.Cantidad);
        box->SetPrecio(code, slot.Precio);
    }
    filling_ = false;
    Bar->SetEditing(false);
}

void TBaseForm::FechaChange(TObject*)
{
    if (!filling_) SetDia(Stay->Fecha());
}

void TBaseForm::SetDia(uint16_t dia)
{
    dia_ = dia;
    ShowDay();
}

void TBaseForm::FieldChange(TObject*)
{
    if (!filling_) Bar->SetEditing(true);
}

void TBaseForm::AcceptClick(TObject*)
{
    Rooms->Store();
    Services->Store();
    if (SaveDay() == 0) Bar->SetEditing(false);
}

void TBaseForm::CancelClick(TObject*)
{
    Rooms->Restore();
    Services->Restore();
    Bar->SetEditing(false);
}

int TBaseForm::SaveDay()
{
    if (!holder_) return 0;
    FB_RECORD fb = holder_->GetFbRecord(dia_);
    fb.Personas = Stay->Personas();
    fb.PlazasLibres = Stay->Gratis();
    // Starting from the day as read lets codes 21 to 50 and 71 to 100, which the two loops below
    // skip, pass through unchanged.
    std::array<ConceptSlot, kCodigos + 1> tabla = conceptos_;
    for (int code = 1; code <= 20; ++code) {
        tabla[code].Codigo = static_cast<uint8_t>(code);
        tabla[code].Cantidad = Rooms->Presente(code) ? Rooms->GetCantidad(code) : 0;
        if (tabla[code].Cantidad != 0) tabla[code].Precio = Rooms->GetPrecio(code);
    }
    for (int code = 51; code <= 70; ++code) {
        tabla[code].Codigo = static_cast<uint8_t>(code);
        tabla[code].Cantidad = Services->Presente(code) ? Services->GetCantidad(code) : 0;
    }
    // Unused slots stay zero, and ShowDay passes over code 0.
    ConceptSlot slots[kSlots] = {};
    int used = 0;
    for (int code = 1; code <= kCodigos; ++code) {
        // Code 60 is stored even with quantity 0. If codes 1 to 15 were all in use they would fill
        // the slots, and code 60, the sixteenth, would make the day refused.
        if (tabla[code].Cantidad == 0 && code != kDescuento) continue;
        if (used == kSlots) {
            ShowWarning("El día tiene más de 15 conceptos: no se ha guardado");
            return kDemasiadosConceptos;
        }
        ConceptSlot slot = tabla[code];
        slot.Codigo = static_cast<uint8_t>(code);
        slots[used++] = slot;
    }
    std::copy(std::begin(slots), std::end(slots), std::begin(fb.Conceptos));
    // Read before the put, or the new record would be compared with itself. Slots are rewritten in
    // code order, so a record that held them in another order counts as changed.
    const FB_RECORD before = holder_->GetFbRecord(dia_);
    holder_->PutFbRecord(dia_, fb);
    if (std::memcmp(&before, &fb, sizeof fb) == 0) return 0;  // nothing changed: nothing to store
    const int rc = holder_->SaveFbDay(dia_);
    if (rc == 0) conceptos_ = tabla;
    return rc;
}

void TBaseForm::Resize()
{
    TQForm::Resize();
    if (inResize_ || !Bar || !Header || !Stay || !Rooms || !Services) return;
    inResize_ = true;
    // y-up: the exit bar, the two concept boxes side by side, the stay panel, the header box.
    const int gap = GapWidth();
    Rooms->Layout();  // each box's rows, its width and the height they need
    Services->Layout();
    const int boxes = std::max(Rooms->Height(), Services->Height());
    Rooms->SetBounds(gap, TopPlusGap(*Bar) + gap, Rooms->Width(), boxes);
    Services->SetBounds(RightPlusGap(*Rooms), Rooms->Bottom(), Services->Width(), boxes);
    Rooms->Layout();  // the rows hang from the boxes' top edges
    Services->Layout();
    // Measured without the outer gaps: with a gap of 8 and Services at 216 and 180 wide, 216 + 180
    // - 8 = 388, and the client width becomes 404.
    const int width = std::max({Services->Left() + Services->Width() - gap, Header->Width(), Stay->Width()});
    Stay->SetBounds(gap, TopPlusGap(*Rooms), width, Stay->Height());
    Header->SetBounds(gap, TopPlusGap(*Stay), width, Header->Height());
    SetClientWidth(width + 2 * gap);
    SetClientHeight(Header->Top() + gap);
    Bar->Resize();
    Center();
    inResize_ = false;
}
