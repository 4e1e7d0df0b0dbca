/*
 * Enters or changes one LIQPAGO record and stores it. A caller gives the owner or the settlement
 * and then the record through SetPago, which fills the fields and opens editing for a new one.
 * lp_, recno_ and lq_ hold the last accepted state while the edits hold the typing. Accept passes
 * the typing to TUpdateLp and takes the result back into those three; Cancel shows lp_ again.
 * alta_ remembers an add whose result stayed unsure, so that the next Accept searches before
 * adding.
 */
#include "frontoffice/apartments/windows/lpform.h"

#include <algorithm>

#include "frontoffice/apartments/liqentrada.h"
#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/rebevel.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr const char* kLpCaptions[] = {"Fecha", "Fecha liquidación", "Periodo", "Importe"};

}  // namespace

TLpForm::TLpForm(TComponent* owner) : TQForm(owner) {}

void TLpForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Cobros - pagos");
    BusyScope busy(busy_);
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = Create<TLabel>(this);
        labels_[i]->SetParent(this);
        labels_[i]->SetCaption(kLpCaptions[i]);
    }
    Fecha = Create<TDEdit>(this);
    Fecha->SetParent(this);
    Fecha->SetWidth(CharWidths(10) + GapWidth());
    FechaLiquidacion = Create<TDEdit>(this);
    FechaLiquidacion->SetParent(this);
    FechaLiquidacion->SetWidth(CharWidths(10) + GapWidth());
    // Settlement date and period are shown, not typed, but Accept reads them back from these
    // edits, so ShowRecord must have filled them.
    FechaLiquidacion->SetReadOnly(true);
    FechaLiquidacion->SetTabStop(false);
    Periodo = Create<TNEdit>(this);
    Periodo->SetParent(this);
    Periodo->SetEType('L');
    Periodo->SetEMask("Z9");
    Periodo->SetWidth(CharWidths(5));
    Periodo->SetReadOnly(true);
    Periodo->SetTabStop(false);
    Importe = Create<TNEdit>(this);
    Importe->SetParent(this);
    Importe->SetEType('M');
    Importe->SetEMask("07-");
    Importe->SetWidth(CharWidths(8) + GapWidth());
    Bar = Create<TExitBar>(this);
    Bar->SetAskToSave(true);
    Bar->SetParent(this);
    Bar->OnAccept = [this](TObject*) { (void)Accept(); };
    Bar->OnCancel = [this](TObject*) { Cancel(); };
    // The casts give the braced list a single element type; without them the date and number edits
    // would not deduce to a common one.
    for (TQEdit* e : {static_cast<TQEdit*>(Fecha), static_cast<TQEdit*>(FechaLiquidacion), static_cast<TQEdit*>(Periodo),
                      static_cast<TQEdit*>(Importe)})
        e->OnChange = [this](TObject*) { FieldChange(); };
    Fecha->OnDateChange = [this](TObject*) { FieldChange(); };
    if (IsSoloLectura()) SetReadOnly(true);
    Resize();
}

void TLpForm::Resize()
{
    TQForm::Resize();
    // Sizing the form below can lead back here, and arranging_ ends that. Bar is created last, so
    // while it is null the fields may be missing too.
    if (arranging_ || !Bar) return;
    arranging_ = true;
    const int gap = GapWidth();
    // Rows upwards from the exit bar: "Importe" lowest, "Fecha" highest.
    const std::array<TControl*, 4> campos = {Fecha, FechaLiquidacion, Periodo, Importe};
    (void)StackEntryRows(labels_, campos, TExitBar::ButtonHeight() + 2 * gap);
    TControl* arriba = Fecha;
    // ancho2 is a right edge, not a width. With a gap of 8 and a widest box of 300 it becomes 308;
    // the boxes then get 300 and the client area 316. The widest box must be known before the
    // second loop sets widths.
    int ancho2 = Periodo->Left() + Periodo->Width();
    for (TQGroupBox* box : {static_cast<TQGroupBox*>(LqBevel), static_cast<TQGroupBox*>(ClBevel)})
        if (box) {
            box->Resize();
            ancho2 = std::max(ancho2, box->Width() + gap);
        }
    for (TQGroupBox* box : {static_cast<TQGroupBox*>(LqBevel), static_cast<TQGroupBox*>(ClBevel)})
        if (box) {
            box->SetLeft(gap);
            box->SetWidth(ancho2 - gap);
            box->SetBottom(TopPlusGap(*arriba));
            arriba = box;
        }
    SetClientWidth(ancho2 + gap);
    SetClientHeight(TopPlusGap(*arriba));
    Bar->Resize();
    Center();
    arranging_ = false;
}

void TLpForm::SetCliente(const CL_RECORD& cl)
{
    cl_ = cl;
    ShowOwnerBox(*this, ClBevel, cl_);
    Resize();
}

void TLpForm::SetLiquidacion(const LQ_RECORD& lq)
{
    lq_ = lq;
    BoxOf(*this, LqBevel).SetLiquidacion(lq_);
    // The owner is read only when the settlement belongs to another than the one kept. If the
    // search finds none, cl_ stays as it was.
    if (cl_.Numero != lq_.Propietario) {
        OwnCursor ix("CLNUMERO");
        ix->Clear();
        ix->Rec<CL_RECORD>().Numero = lq_.Propietario;
        if (ix->Find()) SetCliente(ix->Rec<CL_RECORD>());
    }
    Resize();
}

void TLpForm::SetPago(const LP_RECORD& lp, int32_t recno)
{
    alta_.Olvidar();
    lp_ = lp;
    recno_ = recno;
    ShowRecord();
    // Editing is switched on explicitly because ShowRecord fills the fields under busy_ and so
    // raises no change.
    if (lp_.Sello == 0 && !IsSoloLectura()) SetEditing(true);
}

void TLpForm::ShowRecord()
{
    BusyScope busy(busy_);
    Fecha->SetDate(lp_.Fecha);
    FechaLiquidacion->SetDate(static_cast<uint16_t>(lp_.FechaLiquidacion));
    Periodo->SetValue(int32_t{lp_.Periodo});
    Importe->SetValue(int32_t{lp_.Importe});
}

void TLpForm::SetEditing(bool editing) { Bar->SetEditing(editing); }

// Only typing may start editing: values set by code while busy_ is held are ignored, or merely
// showing a record would mark it as changed.
void TLpForm::FieldChange()
{
    if (!busy_ && !IsSoloLectura()) SetEditing(true);
}

// 0 does not always mean a new save: it also comes back in read only, after a refused field and
// when an earlier add was found already stored.
int TLpForm::Accept()
{
    if (IsSoloLectura()) return 0;
    if (!Fecha->Validate() || !Importe->Validate()) return 0;  // refused with the edit's message
    // A new one whose last save was cut off is looked for first: stored, it is not added again.
    const TAltaIncierta::TAntes antes = lp_.Sello == 0 ? alta_.Antes() : TAltaIncierta::TAntes::Grabar;
    // The search gave no answer, so the record may or may not exist: nothing is added and the
    // typing stays.
    if (antes == TAltaIncierta::TAntes::SinLeer) return alta_.Lectura();
    // The earlier add did reach the table. Its stored form replaces lp_ and the fields, so
    // anything typed since is not saved, and the warning says so.
    if (antes == TAltaIncierta::TAntes::Grabada) {
        TUpdateLp g;
        g.Old = alta_.Registro<LP_RECORD>();
        g.RecNo = alta_.RecNoGrabada();
        g.Liquidacion = lq_;
        g.Releer();
        lp_ = g.New;
        recno_ = g.RecNo;
        lq_ = g.Liquidacion;
        if (LqBevel) LqBevel->SetLiquidacion(lq_);
        ShowRecord();
        SetEditing(false);
        ShowWarning(kAltaYaGrabada);
        return 0;
    }
    TUpdateLp u;
    u.Liquidacion = lq_;
    u.Old = lp_;
    u.RecNo = recno_;
    // Starting from lp_ keeps the values of fields that have no edit on this form.
    LP_RECORD nuevo = lp_;
    nuevo.Fecha = Fecha->Date();
    nuevo.FechaLiquidacion = FechaLiquidacion->Date();
    nuevo.Periodo = Periodo->GetELongInt();
    // A stored record keeps its owner; only a new one takes the form's.
    if (lp_.Sello == 0 && cl_.Numero != 0) nuevo.Propietario = cl_.Numero;
    nuevo.Importe = Importe->GetELongInt();
    if (nuevo.Estado == '\0') nuevo.Estado = ' ';
    u.New = nuevo;
    // Must exist before Save, since Tras judges the outcome from it together with rc.
    const TAltaIncierta::TGuardia guardia;
    const int rc = u.Save();
    if (rc != 0 && lp_.Sello == 0 && alta_.Tras(guardia, rc)) return rc;  // the typing stays, still editing
    // Also reached after a failed save that Tras did not claim: what Save left in u then replaces
    // the typing, and editing ends.
    lp_ = u.New;
    recno_ = u.RecNo;
    // Without this box no settlement was given to the form, so lq_ is left alone.
    if (LqBevel) {
        lq_ = u.Liquidacion;
        LqBevel->SetLiquidacion(lq_);
    }
    ShowRecord();
    SetEditing(false);
    if (rc == 0) alta_.Hecha();
    return rc;
}

void TLpForm::Cancel()
{
    alta_.Olvidar();
    ShowRecord();
    SetEditing(false);
}
