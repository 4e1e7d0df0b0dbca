/*
 * Edits one cash movement, held in rec_ with its record number in recno_. ShowRecord copies the
 * held movement to the controls, and Guardar builds a new one from them that replaces rec_ only
 * once it is stored. Typing reaches Changed, which puts the bar in editing; loading_ keeps the
 * window's own writes to the controls from counting as typing. Callers set the mode before the
 * movement, because SetLcRecord and SetReadOnly both depend on it.
 */
#include "frontoffice/billing/lcform.h"

#include <algorithm>

#include "frontoffice/billing/saldoperiodo.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "platform/classlib/stdctrls.h"

namespace {

// Indexes both labels_ and kEtiquetasLcform, so the enumerators and the captions must keep the
// same order.
enum EtiquetaLcform { kFechaLcform, kHora, kConceptoLcform, kFormaPago, kCobro, kPago, kSaldo };
constexpr const char* kEtiquetasLcform[] = {"Fecha", "Hora", "Concepto", "Forma de pago / cobro", "Cobro", "Pago", "Saldo"};

TNEdit* MoneyEdit(TQGroupBox* group, const char* picture)
{
    auto* e = Create<TNEdit>(group);
    e->SetParent(group);
    e->SetEType('M');
    e->SetEMask(picture);
    return e;
}

}  // namespace

TLcForm::TLcForm(TComponent* owner) : TQForm(owner) {}

void TLcForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Movimiento caja");
    BusyScope loading(loading_);
    group_ = Create<TQGroupBox>(this);
    group_->SetParent(this);
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = Create<TLabel>(group_);
        labels_[i]->SetParent(group_);
        labels_[i]->SetCaption(kEtiquetasLcform[i]);
    }
    Fecha = Create<TDEdit>(group_);
    Fecha->SetParent(group_);
    Fecha->SetReadOnly(true);
    Fecha->SetTabStop(false);
    Hora = Create<TQEdit>(group_);
    Hora->SetParent(group_);
    Hora->SetWidth(CharWidths(5) + 2 * GapWidth());
    Hora->SetReadOnly(true);
    Hora->SetTabStop(false);
    Concepto = Create<TQEdit>(group_);
    Concepto->SetParent(group_);
    Concepto->SetMaxLength(40);
    Concepto->SetWidth(CharWidths(40));
    FormaPago = Create<TTarjetaBox>(group_);
    FormaPago->SetParent(group_);
    Cobro = MoneyEdit(group_, "11");
    Pago = MoneyEdit(group_, "11");
    Saldo = MoneyEdit(group_, "11-");
    Saldo->SetReadOnly(true);
    Saldo->SetTabStop(false);
    Bar = Create<TExitBar>(this);
    Bar->SetAskToSave(true);
    Bar->SetParent(this);
    // The code is dropped here because a refusal has already been reported and the bar simply
    // stays in editing.
    Bar->OnAccept = [this](TObject*) { (void)Guardar(); };
    Bar->OnCancel = [this](TObject*) { Cancelar(); };
    for (TEdit* e : {static_cast<TEdit*>(Concepto), static_cast<TEdit*>(Cobro), static_cast<TEdit*>(Pago)})
        e->OnChange = [this](TObject*) { Changed(); };
    FormaPago->OnChange = [this](TObject*) { Changed(); };
    Resize();
}

// Lays out the group from measured text, then sizes the window around it. Setting the client size
// can lead back here, which arranging_ cuts short; Bar is the last control made, so a call before
// it exists finds an unfinished window and leaves.
void TLcForm::Resize()
{
    TQForm::Resize();
    if (arranging_ || !Bar) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int rowHeight = std::max({EditHeight(), FormaPago->Height(), CharHeights(1)});
    int first = 0;
    for (EtiquetaLcform e : {kFechaLcform, kConceptoLcform, kFormaPago, kCobro, kSaldo})
        first = std::max(first, TextWidth(labels_[e]->Caption()));
    const int second = std::max(TextWidth(labels_[kHora]->Caption()), TextWidth(labels_[kPago]->Caption()));
    // Rows from the group's bottom (y up): Saldo, Cobro / Pago, forma de pago, concepto, fecha / hora.
    auto place = [&](EtiquetaLcform label, TControl* control, int row, int left, int width) {
        // Row 0 is the lowest. With a gap of 6 and a row height of 24, row 4 starts at 6 + 4 * 30
        // = 126.
        const int bottom = gap + row * (rowHeight + gap);
        labels_[label]->SetBounds(left, bottom + (rowHeight - CharHeights(1)) / 2, width, CharHeights(1));
        control->SetLeft(left + width + gap);
        control->SetBottom(bottom);
    };
    place(kSaldo, Saldo, 0, gap, first);
    place(kCobro, Cobro, 1, gap, first);
    place(kFormaPago, FormaPago, 2, gap, first);
    place(kConceptoLcform, Concepto, 3, gap, first);
    place(kFechaLcform, Fecha, 4, gap, first);
    place(kPago, Pago, 1, RightPlusGap(*Cobro), second);
    // Lines Hora up with Pago, so Pago must be placed first. With Pago at 300, a gap of 8 and a
    // label width of 40, the label starts at 252 and the box at 252 + 40 + 8 = 300. A wide Fecha
    // pushes both further right instead of being overlapped.
    place(kHora, Hora, 4, std::max(RightPlusGap(*Fecha), Pago->Left() - gap - second), second);
    int right = 0;
    for (TControl* c : {static_cast<TControl*>(Concepto), static_cast<TControl*>(FormaPago), static_cast<TControl*>(Pago),
                        static_cast<TControl*>(Hora)})
        right = std::max(right, c->Left() + c->Width());
    // Five rows with their gaps, one more gap below them and a text line for the group's caption.
    const int groupHeight = 5 * (rowHeight + gap) + gap + CharHeights(1);
    const int barSpace = TExitBar::ButtonHeight() + 2 * gap;
    group_->SetBounds(gap, barSpace, right + gap, groupHeight);
    SetClientWidth(right + 3 * gap);
    SetClientHeight(barSpace + groupHeight + gap);
    Bar->Resize();
    Center();
    arranging_ = false;
}

void TLcForm::SetModo(char modo)
{
    modo_ = modo;
    const bool soloCaja = modo_ != 'C';
    Fecha->SetReadOnly(true);  // never read back, in any mode
    Hora->SetReadOnly(true);
    // Decided by the mode alone, so a later SetReadOnly is what closes Cobro in mode 'C'.
    Cobro->SetReadOnly(soloCaja);
}

void TLcForm::SetLcRecord(const LC_RECORD& rec, int32_t recno)
{
    rec_ = rec;
    recno_ = recno;
    // The date goes into rec_ and not just on screen: Guardar starts from rec_ and never reads
    // Fecha or Hora back.
    if (rec_.Fecha == 0 && modo_ == 'C') {
        rec_.Fecha = TodaysDate();
        rec_.Hora = TimeOfDay();
    }
    ShowRecord();
}

// For a read-only operator the whole form follows the flag. For others Concepto is left as it is,
// and Cobro stays closed outside mode 'C' even when the flag is false.
void TLcForm::SetReadOnly(bool flag)
{
    if (IsSoloLectura()) {
        TQForm::SetReadOnly(flag);
        return;
    }
    FormaPago->SetReadOnly(flag);
    Cobro->SetReadOnly(flag || modo_ != 'C');
    Pago->SetReadOnly(flag);
}

void TLcForm::ShowRecord()
{
    // Without this, filling the boxes would run Changed and put an untouched movement in editing.
    BusyScope loading(loading_);
    // An undated movement hides date and time together with their labels rather than showing a
    // zero date.
    Fecha->SetVisible(rec_.Fecha != 0);
    Hora->SetVisible(rec_.Fecha != 0);
    labels_[kFechaLcform]->SetVisible(rec_.Fecha != 0);
    labels_[kHora]->SetVisible(rec_.Fecha != 0);
    if (rec_.Fecha != 0) {
        Fecha->SetDate(rec_.Fecha);
        Hora->SetCaption(TimeStr(rec_.Hora).substr(0, 5));
    }
    Concepto->SetCaption(rec_.Concepto.Text());
    FormaPago->SetCode(rec_.FormaPago);
    Cobro->SetValue(+rec_.Cobro);
    Pago->SetValue(+rec_.Pago);
    // The running cash as its period has it: the stored one is written only by a closing.
    int32_t caja = 0;
    TCajaCorriente corriente;
    // A movement never stored has record number 0 and is not looked up, so its balance stays blank
    // until the first save.
    if (recno_ != 0 && corriente.Caja(rec_, recno_, caja)) Saldo->SetValue(caja);
    else Saldo->SetCaption("");  // none: by card, through a bank, or not stored yet
}

void TLcForm::Changed()
{
    if (!loading_) Bar->SetEditing(true);
}

int TLcForm::Guardar()
{
    // Works on a copy, so a refused save leaves rec_ and recno_ as they were; fields without a
    // control keep their held values.
    LC_RECORD escrito = rec_;
    escrito.Concepto.SetTextCut(Concepto->Caption());
    escrito.FormaPago = FormaPago->GetCode();
    escrito.Cobro = Cobro->GetELongInt();
    escrito.Pago = Pago->GetELongInt();
    // Added the first time (creation date and time from the movement's), then updated at the
    // record number the add gave or the list's row had: an equal date and time may be another
    // movement's. A refusal (reported) stores nothing and keeps what was typed in editing, over
    // the movement as read: a repeat is refused again until "Cancelar" shows it as stored now.
    int32_t recno = recno_;
    if (const int rc = GrabarLibCaja(escrito, recno); rc != 0) return rc;
    rec_ = escrito;
    recno_ = recno;
    // Shows the movement as the store left it and works out the balance again, which the new
    // amounts may have moved.
    ShowRecord();
    Bar->SetEditing(false);
    return 0;
}

// Drops what was typed. A movement never stored goes back to the one held in rec_; a stored one is
// read again first.
void TLcForm::Cancelar()
{
    // A stored movement as it is stored now, so that a save after a refused one works.
    if (recno_ != 0) {
        LC_RECORD stored{};
        if (const int rc = LeerLibCaja(recno_, stored); rc == 0) {
            rec_ = stored;
        } else if (!IsNoRecord(rc)) {
            ErrorMessage(kLecturaGuardadaFallida, false);
            return;
        }
    }
    ShowRecord();
    Bar->SetEditing(false);
}
