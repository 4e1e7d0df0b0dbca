/*
 * Edits, stores and pays one received invoice, held in rec_ as last read or stored. SetLcRecord
 * copies an invoice in and ShowRecord fills the controls from it; a change in a control only
 * switches the form to editing. SaveRecord builds a new record from rec_ and the controls, works
 * out its total, stores it and only then replaces rec_. Pagar and Detalle work on rec_ and not on
 * the controls. RecNo says which stored record is meant; SetLcRecord does not set it, so whoever
 * opens a stored invoice must. While loading_ is set, control events and SetEditing do nothing.
 */
#include "frontoffice/billing/cajafactform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "frontoffice/billing/cajapanel.h"
#include "frontoffice/billing/detallerecibida.h"
#include "frontoffice/billing/ldscroll.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/identpv.h"
#include "platform/classlib/stdctrls.h"

namespace {

enum Etiqueta { kFecha, kNumero, kConcepto, kImporte, kBanco };
// The order must match the controls that Resize hands to Stack: text i goes to labels_[i], which
// stands beside control i.
constexpr const char* kEtiquetas[] = {"Fecha factura", "Nº factura", "Concepto", "Importe", "Forma de pago"};

// The rate is rounded to a whole number for the label only: 5.2 reads "Base 5%", while the totals
// use the full rate.
std::string TextoBase(double porcentaje)
{
    char text[32];
    std::snprintf(text, sizeof text, "Base %.0f%%", porcentaje);
    return text;
}

// Rows of label and control stacked from the top of a group (y up), labels as wide as the widest.
template <size_t N> int Stack(const std::array<TLabel*, N>& labels, const std::array<TControl*, N>& controls)
{
    const int gap = GapWidth();
    const int rowHeight = std::max(EditHeight(), CharHeights(1) + 6);
    int width = 0;
    for (TLabel* l : labels)
        if (l->Visible()) width = std::max(width, TextWidth(l->Caption()));
    int shown = 0;
    for (size_t i = 0; i < N; ++i)
        if (controls[i]->Visible()) ++shown;
    // Hidden controls take no row. With y up, the first shown control gets the highest row: for 3
    // rows, a gap of 6 and a row height of 20, the bottoms are 6 + 2 * 26 = 58, then 32, then 6.
    // The height returned adds one text line above the top row.
    int row = shown;
    for (size_t i = 0; i < N; ++i) {
        if (!controls[i]->Visible()) continue;
        const int y = gap + (--row) * (rowHeight + gap);
        labels[i]->SetBounds(gap, y + (rowHeight - CharHeights(1)) / 2, width, CharHeights(1));
        controls[i]->SetLeft(2 * gap + width);
        controls[i]->SetBottom(y);
    }
    return gap + shown * (rowHeight + gap) + CharHeights(1);
}

}  // namespace

int64_t TotalFacturaRecibida(const LC_RECORD& factura, uint16_t fecha, const std::array<bool, 5>& clases)
{
    int64_t total = 0;
    for (int c = 0; c < 5; ++c) {
        if (!clases[static_cast<size_t>(c)]) continue;
        const int64_t base = factura.Bases[c];
        // VAT is worked out for each class by itself, not on the sum. Bases of 10000 and 5000 at
        // rates of 21 and 10 give 12100 + 5500 = 17600.
        total += base + IvaDe(base, GetIvaPorcentaje(fecha, static_cast<int16_t>(c)));
    }
    return total;
}

TCajaFactForm::TCajaFactForm(TComponent* owner) : TQForm(owner) {}

void TCajaFactForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Factura recibida");
    // Held to the end of the method, so values set while the controls are being made do not reach
    // SetEditing, which needs a Bar that does not exist yet.
    BusyScope loading(loading_);
    Proveedor = Create<TIdentPv>(this);
    Proveedor->SetParent(this);
    datos_ = Create<TQGroupBox>(this);
    datos_->SetParent(this);
    datos_->SetCaption("Datos factura");
    base_ = Create<TQGroupBox>(this);
    base_->SetParent(this);
    base_->SetCaption("Base factura");
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = Create<TLabel>(datos_);
        labels_[i]->SetParent(datos_);
        labels_[i]->SetCaption(kEtiquetas[i]);
    }
    FechaFactura = Create<TDEdit>(datos_);
    FechaFactura->SetParent(datos_);
    NumeroFactura = Create<TQEdit>(datos_);
    NumeroFactura->SetParent(datos_);
    NumeroFactura->SetMaxLength(15);
    NumeroFactura->SetWidth(CharWidths(15));
    Concepto = Create<TQEdit>(datos_);
    Concepto->SetParent(datos_);
    Concepto->SetMaxLength(40);
    Concepto->SetWidth(CharWidths(40));
    Importe = Create<TNEdit>(datos_);
    Importe->SetParent(datos_);
    Importe->SetEType('M');
    Importe->SetEMask("10");
    Importe->SetReadOnly(true);
    Importe->SetTabStop(false);
    Banco = Create<TBancoBox>(datos_);
    Banco->SetParent(datos_);
    const uint16_t hoy = BusinessDate();
    for (int c = 0; c < kClases; ++c) {
        const double p = GetIvaPorcentaje(hoy, static_cast<int16_t>(c));
        // Class 0 is offered whatever its rate, the others only with a rate other than zero on the
        // business date. This is settled once, here; a class not offered keeps its label and edit,
        // both hidden.
        ofrecidas_[static_cast<size_t>(c)] = c == 0 || p != 0.0;
        TLabel*& label = baseLabels_[static_cast<size_t>(c)];
        label = Create<TLabel>(base_);
        label->SetParent(base_);
        label->SetCaption(TextoBase(p));
        TNEdit*& e = Bases[static_cast<size_t>(c)];
        e = Create<TNEdit>(base_);
        e->SetParent(base_);
        e->SetEType('M');
        e->SetEMask("10");
        e->SetVisible(Ofrecida(c));
        label->SetVisible(Ofrecida(c));
        e->OnChange = [this](TObject*) { Changed(); };
        e->OnExit = [this](TObject*) { BaseExit(); };
    }
    DetalleButton = Create<TQButton>(this);
    DetalleButton->SetParent(this);
    DetalleButton->SetCaption("Detalle");
    DetalleButton->OnClick = [this](TObject*) { Detalle(); };
    PagarButton = Create<TQButton>(this);
    PagarButton->SetParent(this);
    PagarButton->SetCaption("Pagar");
    PagarButton->OnClick = [this](TObject*) { (void)Pagar(); };
    Bar = Create<TExitBar>(this);
    Bar->SetAskToSave(true);
    Bar->SetParent(this);
    Bar->OnAccept = [this](TObject*) { (void)SaveRecord(); };
    Bar->OnCancel = [this](TObject*) { CancelRecord(); };
    FechaFactura->OnDateChange = [this](TObject*) { Changed(); };
    for (TEdit* e : {static_cast<TEdit*>(NumeroFactura), static_cast<TEdit*>(Concepto)})
        e->OnChange = [this](TObject*) { Changed(); };
    Banco->OnChange = [this](TObject*) { Changed(); };
    Resize();
}

void TCajaFactForm::Resize()
{
    TQForm::Resize();
    // Bar is created after every other control placed here, so testing it alone is enough while
    // SetupComponent runs. arranging_ stops the size changes below from starting a second layout
    // inside this one.
    if (arranging_ || !Bar) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int datosHeight = Stack<5>(labels_, {FechaFactura, NumeroFactura, Concepto, Importe, static_cast<TControl*>(Banco)});
    std::array<TControl*, kClases> bases{};
    std::copy(Bases.begin(), Bases.end(), bases.begin());
    const int baseHeight = Stack<kClases>(baseLabels_, bases);
    // Must follow Stack, which sets the left edges measured here. The group boxes and the supplier
    // box all get the widest width found.
    int width = Proveedor->Width();
    for (TControl* c : {static_cast<TControl*>(Concepto), static_cast<TControl*>(Banco)})
        width = std::max(width, c->Left() + c->Width() + gap);
    const int buttonHeight = TExitBar::ButtonHeight();
    int y = buttonHeight + 2 * gap;  // the exit bar
    DetalleButton->SetBounds(gap, y, TExitBar::ButtonWidth(), buttonHeight);
    PagarButton->SetBounds(gap + width - TExitBar::ButtonWidth(), y, TExitBar::ButtonWidth(), buttonHeight);
    y += buttonHeight + gap;
    base_->SetBounds(gap, y, width, baseHeight);
    y += baseHeight + gap;
    datos_->SetBounds(gap, y, width, datosHeight);
    y += datosHeight + gap;
    Proveedor->SetBounds(gap, y, width, Proveedor->Height());
    y += Proveedor->Height() + gap;
    SetClientWidth(width + 2 * gap);
    SetClientHeight(y);
    Bar->Resize();
    Center();
    arranging_ = false;
}

void TCajaFactForm::SetLcRecord(const LC_RECORD& factura)
{
    rec_ = factura;
    ShowRecord();
    SetEditing(false);
}

void TCajaFactForm::ShowRecord()
{
    BusyScope loading(loading_);
    (void)Proveedor->SetProveedor(rec_.Proveedor);
    // A movement date means the invoice is already paid: its supplier can no longer be changed,
    // and "Pagar" is hidden further down.
    Proveedor->SetReadOnly(rec_.Fecha != 0);
    FechaFactura->SetDate(rec_.FechaFactura);
    NumeroFactura->SetCaption(rec_.FacturaProveedor.Text());
    Concepto->SetCaption(rec_.Concepto.Text());
    Importe->SetValue(+rec_.Pago);
    Banco->SetCode(rec_.Banco);
    PagarButton->SetVisible(rec_.Fecha == 0);
    for (int c = 0; c < kClases; ++c)
        if (Ofrecida(c)) Bases[static_cast<size_t>(c)]->SetValue(+rec_.Bases[c]);
}

void TCajaFactForm::Changed()
{
    if (!loading_) SetEditing(true);
}

void TCajaFactForm::SetEditing(bool editing)
{
    // Callers therefore switch editing off after ShowRecord has returned; inside its loading scope
    // the call would have no effect.
    if (loading_) return;
    Bar->SetEditing(editing);
    // Paying and the lines use rec_, so both stay disabled while the controls may hold something
    // else.
    PagarButton->SetEnabled(!editing);
    // An invoice never stored has no link for lines.
    DetalleButton->SetEnabled(!editing && !NeverStored(&rec_));
}

void TCajaFactForm::BaseExit()
{
    if (loading_) return;
    // A preview on a copy: rec_ stays as it is. It counts the offered classes at the stored
    // invoice date, while SaveRecord counts every class at the typed date, so the amount stored
    // can differ from the one shown here.
    LC_RECORD typed = rec_;
    for (int c = 0; c < kClases; ++c)
        if (Ofrecida(c)) typed.Bases[c] = Bases[static_cast<size_t>(c)]->GetELongInt();
    const int64_t total = TotalFacturaRecibida(typed, rec_.FechaFactura, ofrecidas_);
    BusyScope loading(loading_);
    Importe->SetSum(total);
}

int TCajaFactForm::SaveRecord()
{
    if (Proveedor->Numero == 0) {
        BeepMessage("Proveedor obligatorio");
        return kProveedorObligatorio;
    }
    // Fields without a control, and the bases of classes not offered, carry over from rec_.
    LC_RECORD nuevo = rec_;
    nuevo.Proveedor = Proveedor->Numero;
    nuevo.FechaFactura = FechaFactura->Date();
    nuevo.FacturaProveedor.SetTextCut(NumeroFactura->Caption());
    nuevo.Concepto.SetTextCut(Concepto->Caption());
    nuevo.Banco = Banco->GetCode();
    for (int c = 0; c < kClases; ++c)
        if (Ofrecida(c)) nuevo.Bases[c] = Bases[static_cast<size_t>(c)]->GetELongInt();
    // Every class counts with its stored base, at the rates of the new invoice date.
    const std::array<bool, kClases> todas{true, true, true, true, true};
    // A total that ImporteDe refuses for 32 bits ends the save here, before RecNo or the store is
    // touched.
    int32_t total = 0;
    if (int rc = ImporteDe(TotalFacturaRecibida(nuevo, nuevo.FechaFactura, todas), total, "El importe de la factura"); rc != 0)
        return rc;
    nuevo.Pago = total;
    // A new invoice is added (creation date and time now) and keeps the record number the add
    // gave; a stored one is updated at its record number.
    const int32_t recnoAntes = RecNo;
    if (NeverStored(&nuevo)) RecNo = 0;
    const int rc = GrabarLibCaja(nuevo, RecNo);
    if (rc != 0) {
        // Refused (reported): nothing stored; what was typed stays in editing over the invoice
        // as read, so a repeat is refused again until "Cancelar" shows it as stored now.
        RecNo = recnoAntes;
        return rc;
    }
    // From here rec_ is the copy that Pagar compares with the store. It is replaced before
    // OnChange runs, so a listener that asks for Record() gets the saved invoice.
    rec_ = nuevo;
    ShowRecord();
    if (OnChange) OnChange(this);
    SetEditing(false);
    return 0;
}

void TCajaFactForm::CancelRecord()
{
    // A stored invoice as it is stored now, so that a save after a refused one works.
    if (!NeverStored(&rec_) && RecNo != 0) {
        LC_RECORD stored{};
        if (const int rc = LeerLibCaja(RecNo, stored); rc == 0) {
            rec_ = stored;
        } else if (!IsNoRecord(rc)) {
            // Only a failed read stops here, with the typed values kept and the form still
            // editing. If the record no longer exists, the form falls back to rec_ as it last held
            // it.
            ErrorMessage(kLecturaGuardadaFallida, false);
            return;
        }
    }
    ShowRecord();
    SetEditing(false);
}

int TCajaFactForm::Pagar()
{
    if (rec_.Fecha != 0) return 0;
    OwnCursor ix("LCCREA");
    ix->Clear();
    ix->Rec<LC_RECORD>() = rec_;
    ix->RecNo = RecNo;
    // Stays the result when the lock is held but the copy does not match: never stored, not found,
    // another record number or different bytes. If the invoice was changed elsewhere after this
    // form read it, memcmp differs and nothing is written.
    int rc = kMovimientoNoEncontrado;
    {
        const CajaLock caja;  // paid, it enters the cash book's open period
        if (caja.Status() != 0) rc = caja.Status();
        // Only the copy this form holds is paid: a stale or another record is left alone.
        else if (!NeverStored(&rec_) && ix->SearchRecRef() && ix->RecNo == RecNo &&
                 std::memcmp(&ix->Rec<LC_RECORD>(), &rec_, sizeof rec_) == 0) {
            // Search, comparison, stamp and update all run while caja is held; its block ends
            // before the form is drawn again.
            caja.Ahora(ix->Rec<LC_RECORD>());
            ix->RecNo = RecNo;
            const bool ok = ix->Update();
            rec_ = ix->Rec<LC_RECORD>();
            rc = ok ? 0 : ix->Result;
        }
    }
    ShowRecord();
    SetEditing(false);
    return rc;
}

void TCajaFactForm::Detalle()
{
    if (NeverStored(&rec_)) return;
    auto lines = CreateUnique<TLdScroll>(this);
    lines->PvRecord = PvRecord;
    // The window holds this handler itself, so it captures a plain pointer; `lines` keeps the
    // ownership and frees the window after ShowModal.
    lines->OnChange = [this, form = lines.get()](TObject*) {
        // Without this copy rec_ would be stale after a change of lines, and a later Pagar would
        // find different bytes and refuse.
        rec_ = form->Factura();  // the new stamp and line sums; the controls stay
        if (OnChange) OnChange(this);
    };
    lines->SetLcRecord(rec_, RecNo);
    lines->ShowModal();
}
