/*
 * Lets one charge be typed in and saves it with the apartment line and settlement it belongs to.
 * `qc_` is the charge as last taken or saved: ShowRecord fills the controls from it, and Accept
 * builds the new record from it and the controls. SetLiqHab, SetCargo and Liquidacion have to be
 * given before the user can accept. Typing reaches the change handlers, which put the exit bar
 * into editing, while `busy_` keeps the form's own filling of the controls from counting as
 * typing.
 */
#include "frontoffice/apartments/windows/qcform.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/apartments/liqentrada.h"
#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr const char* kQcCaptions[] = {"Concepto", "Importe"};

}  // namespace

TQcForm::TQcForm(TComponent* owner) : TQForm(owner) {}

void TQcForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Detalle de cargos");
    BusyScope busy(busy_);
    Bar = Create<TExitBar>(this);
    Bar->SetAskToSave(true);
    Bar->SetParent(this);
    Bar->OnAccept = [this](TObject*) { (void)Accept(); };
    Bar->OnCancel = [this](TObject*) { Cancel(); };
    QhBevel = Create<TQhBevel>(this);
    QhBevel->SetParent(this);
    QhBevel->SetLeft(GapWidth());
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = Create<TLabel>(this);
        labels_[i]->SetParent(this);
        labels_[i]->SetCaption(kQcCaptions[i]);
    }
    Concepto = Create<TQtBox>(this);
    Concepto->SetParent(this);
    Concepto->OnChange = [this](TObject*) { ConceptoChange(); };
    Importe = Create<TNEdit>(this);
    Importe->SetParent(this);
    Importe->SetEType('M');
    Importe->SetEMask("11-");
    Importe->SetWidth(CharWidths(11) + GapWidth());
    Importe->OnChange = [this](TObject*) { FieldChange(); };
    if (IsSoloLectura()) SetReadOnly(true);
    Resize();
}

void TQcForm::Resize()
{
    TQForm::Resize();
    // Importe is the last control created, so while it is null the layout cannot be done;
    // `arranging_` turns away a nested call while sizes are being set.
    if (arranging_ || !Importe) return;
    arranging_ = true;
    const int gap = GapWidth();
    const std::array<TControl*, 2> campos = {Concepto, Importe};
    const int bottom = StackEntryRows(labels_, campos, TExitBar::ButtonHeight() + 2 * gap);
    QhBevel->Resize();
    QhBevel->SetLeft(gap);
    QhBevel->SetBottom(bottom);
    const int derecha = std::max(QhBevel->Left() + QhBevel->Width(), Concepto->Left() + Concepto->Width());
    SetClientWidth(derecha + gap);
    SetClientHeight(TopPlusGap(*QhBevel));
    Bar->Resize();
    Center();
    arranging_ = false;
}

void TQcForm::SetLiqHab(const QH_RECORD& qh)
{
    qh_ = qh;
    QhBevel->SetLiqHab(qh_);
    Resize();
}

void TQcForm::SetCargo(const QC_RECORD& qc)
{
    // A save left in doubt belongs to the previous charge and must not be matched against this
    // one.
    alta_.Olvidar();
    qc_ = qc;
    ShowRecord();
}

void TQcForm::ShowRecord()
{
    BusyScope busy(busy_);
    Concepto->SetCode(qc_.TipoCargo);
    Importe->SetValue(int32_t{qc_.Importe});
}

void TQcForm::SetEditing(bool editing)
{
    if (!busy_) Bar->SetEditing(editing);
}

void TQcForm::ConceptoChange()
{
    if (busy_ || IsSoloLectura()) return;
    const int32_t tipo = Concepto->GetCode();
    // The charge's own kind skips the lookup, which would find the charge itself and refuse it.
    // Kind 0 means none chosen and has nothing to look up.
    if (tipo != qc_.TipoCargo && tipo != 0) {
        OwnCursor ix("QCHDFE");
        ix->Clear();
        ix->Rec<QC_RECORD>().Apartamento = qc_.Apartamento;
        ix->Rec<QC_RECORD>().Fecha = qc_.Fecha;
        ix->Rec<QC_RECORD>().TipoCargo = tipo;
        if (ix->Find()) {
            {
                // Putting the old kind back may raise OnChange again; with `busy_` set, that
                // nested call returns at once. The inner block ends the scope before the message
                // is shown.
                BusyScope busy(busy_);
                Concepto->SetCode(qc_.TipoCargo);
            }
            ErrorMessage("Ya hay un cargo de este concepto", false);
            return;
        }
    }
    SetEditing(true);
}

void TQcForm::FieldChange()
{
    if (!IsSoloLectura()) SetEditing(true);
}

// Sello 0 marks a charge not yet stored, and only such a charge goes through the doubtful-save
// checks of `alta_`. Returning before the final ShowRecord is what keeps the user's typing on
// screen; the other ways out show `qc_` again and end editing.
int TQcForm::Accept()
{
    int rc = 0;
    // A new one whose last save was cut off is looked for first: stored, it is not added again.
    const TAltaIncierta::TAntes antes = qc_.Sello == 0 ? alta_.Antes() : TAltaIncierta::TAntes::Grabar;
    // The check for the earlier save could not be read, so nothing is saved now: adding blindly
    // could store the charge twice.
    if (antes == TAltaIncierta::TAntes::SinLeer) return alta_.Lectura();
    // The earlier save did get through. Its records are read again and shown in place of the
    // typing, and the user is warned; nothing more is written in this call.
    if (antes == TAltaIncierta::TAntes::Grabada) {
        TUpdateQc g;
        g.Old = alta_.Registro<QC_RECORD>();
        g.LiqHab = qh_;
        g.Liquidacion = Liquidacion;
        g.Releer();
        qc_ = g.New;
        qh_ = g.LiqHab;
        Liquidacion = g.Liquidacion;
        QhBevel->SetLiqHab(qh_);
        ShowRecord();
        Bar->SetEditing(false);
        ShowWarning(kAltaYaGrabada);
        return 0;
    }
    const int32_t tipo = Concepto->GetCode();
    // A new charge needs an amount other than 0, while a stored one may be changed to 0. When this
    // test fails nothing is saved, the controls go back to `qc_` and the result is still 0.
    if (!IsSoloLectura() && Importe->Validate() && tipo != 0 && (qc_.Sello != 0 || Importe->GetELongInt() != 0)) {
        TUpdateQc u;
        u.Old = qc_;
        u.LiqHab = qh_;
        u.Liquidacion = Liquidacion;
        QC_RECORD nuevo = qc_;
        nuevo.Estado = ' ';
        nuevo.TipoCargo = tipo;
        // Only an empty description is filled from the charge kind. The field is zeroed first, so
        // that no old bytes remain after the at most 25 characters copied.
        if (nuevo.Descripcion.Chars[0] == '\0') {
            TSyncTable& t = SyncCatalog().Table("MPCARGOS");
            if (t.Find(tipo)) {
                std::memset(nuevo.Descripcion.Chars, 0, sizeof nuevo.Descripcion.Chars);
                std::memcpy(nuevo.Descripcion.Chars, t.Rec<QT_RECORD>().Descripcion.Chars,
                            strnlen(t.Rec<QT_RECORD>().Descripcion.Chars, 25));
            }
        }
        nuevo.Importe = Importe->GetELongInt();
        u.New = nuevo;
        // Has to exist before Save runs, because Tras weighs the failure with it.
        const TAltaIncierta::TGuardia guardia;
        rc = u.Save();
        if (rc != 0 && qc_.Sello == 0 && alta_.Tras(guardia, rc)) return rc;  // the typing stays, still editing
        // Taken after a failed save too, so the form goes on with the records the update hands
        // back.
        qc_ = u.New;
        qh_ = u.LiqHab;
        Liquidacion = u.Liquidacion;
        QhBevel->SetLiqHab(qh_);
    }
    ShowRecord();
    Bar->SetEditing(false);
    if (rc == 0) alta_.Hecha();
    return rc;
}

void TQcForm::Cancel()
{
    alta_.Olvidar();
    ShowRecord();
    Bar->SetEditing(false);
}
