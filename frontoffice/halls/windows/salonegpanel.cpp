// The general data of a hall booking.
#include "frontoffice/halls/windows/salonegpanel.h"

#include <algorithm>
#include <string>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/editrows.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "platform/classlib/stdctrls.h"

namespace salones {

namespace {

// Each kind stands for one sort of control in the switch of SetupComponent; a new kind needs a
// case there.
enum Tipo { kTexto, kDniTexto, kNacion, kFecha, kCasilla, kImporte, kLista };

// One row of the panel. The two numbers are read only for text and D.N.I. rows; the other kinds
// have fixed widths.
struct FilaEg {
    const char* caption;
    Tipo tipo;
    int maxLength;  // 0: none
    int cells;      // 0: the kind's width
};

// The position in this table is the row number used throughout the panel, so its order must match
// constants such as kNombre and kObs1. Entry 0 is a filler that lets rows count from 1. The rows
// without a caption continue the remarks, and the two stamp rows have no maximum length, so their
// composed texts are not limited.
constexpr FilaEg kFilasEg[TEgPanel::kFilas + 1] = {
    {"", kTexto, 0, 0},
    {"Nombre", kTexto, 35, 35},
    {"D.N.I.", kDniTexto, 15, 16},
    {"Bono", kTexto, 12, 13},
    {"Loc. agencia", kTexto, 15, 16},
    {"Nacionalidad", kNacion, 0, 0},
    {"Fecha confirmación", kFecha, 0, 0},
    {"Prepago solicitado", kCasilla, 0, 0},
    {"Importe prepago", kImporte, 0, 0},
    {"Fecha prepago", kFecha, 0, 0},
    {"Cont. / Cred.", kLista, 0, 0},
    {"Observaciones", kTexto, 35, 35},
    {"", kTexto, 35, 35},
    {"", kTexto, 35, 35},
    {"Ult. Mod", kTexto, 0, 35},
    {"Creación", kTexto, 0, 35},
    {"Fecha release", kFecha, 0, 0},
};

}  // namespace

TEgPanel::TEgPanel(TComponent* owner) : TQPanel(owner) {}

void TEgPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    // Keeps events raised while the controls are being set up from reaching OnChange.
    BusyScope busy(updating_);
    auto editChange = [this](TObject* sender) { EditChange(sender); };
    for (int f = 1; f <= kFilas; ++f) {
        const FilaEg& fila = kFilasEg[f];
        auto* label = Create<TLabel>(this);
        label->SetParent(this);
        label->SetCaption(fila.caption);
        label->SetHeight(EditHeight());
        label->SetWidth(TextWidth(fila.caption) + GapWidth());
        labels_[f] = label;
        // Every kind must assign this in the switch, since it is used right after without a check.
        TControl* control = nullptr;
        switch (fila.tipo) {
        case kTexto:
        case kDniTexto: {
            // Both sorts are held as TQEdit, so Edit reaches the D.N.I. row like any other text
            // row.
            TQEdit* edit = fila.tipo == kDniTexto ? Create<TDNIEdit>(this) : Create<TQEdit>(this);
            if (fila.maxLength > 0) edit->SetMaxLength(fila.maxLength);
            edit->SetWidth(CharWidths(fila.cells));
            edit->OnChange = editChange;
            control = edit;
            break;
        }
        case kNacion: {
            auto* box = Create<TNacionBox>(this);
            box->SetWidth(CharWidths(20));
            box->OnChange = editChange;
            control = box;
            break;
        }
        case kFecha: {
            auto* edit = Create<TDEdit>(this);
            edit->SetWidth(CharWidths(11));
            edit->OnDateChange = editChange;
            control = edit;
            break;
        }
        case kCasilla: {
            auto* check = Create<TQCheckBox>(this);
            check->SetWidth(EditHeight());
            check->OnClick = editChange;
            control = check;
            break;
        }
        case kImporte: {
            auto* edit = Create<TNEdit>(this);
            edit->SetEType('M');
            edit->SetEMask("10");
            edit->SetWidth(CharWidths(11));
            edit->OnChange = editChange;
            control = edit;
            break;
        }
        case kLista: {
            auto* box = Create<TQComboBox>(this);
            // The order counts: Refresh and Store take item 0 as 'O' and item 1 as 'R'.
            box->Items().Add("Contado");
            box->Items().Add("Crédito");
            box->SetWidth(CharWidths(12));
            box->OnChange = [this](TObject* sender) { BoxChange(sender); };
            control = box;
            break;
        }
        }
        control->SetParent(this);
        control->SetHeight(EditHeight());
        controls_[f] = control;
    }
    // Refresh composes these two texts and Store does not read them, so they are closed to typing
    // and skipped by the Tab key.
    for (int f : {kUltimaModificacion, kCreacion}) {
        Edit(f)->SetReadOnly(true);
        Edit(f)->SetTabStop(false);
    }
    Resize();
}

// These accessors give null when the row holds another sort of control. Refresh and Store use the
// result unchecked, so changing a row's kind in the table means changing the accessor used for it.
TQEdit* TEgPanel::Edit(int fila) const { return dynamic_cast<TQEdit*>(Control(fila)); }
TNEdit* TEgPanel::NumEdit(int fila) const { return dynamic_cast<TNEdit*>(Control(fila)); }
TDEdit* TEgPanel::DateEdit(int fila) const { return dynamic_cast<TDEdit*>(Control(fila)); }
TQCheckBox* TEgPanel::Check(int fila) const { return dynamic_cast<TQCheckBox*>(Control(fila)); }
TQComboBox* TEgPanel::Combo(int fila) const { return dynamic_cast<TQComboBox*>(Control(fila)); }
TNacionBox* TEgPanel::Nacion() const { return dynamic_cast<TNacionBox*>(Control(kNacionalidad)); }

void TEgPanel::Resize()
{
    TQPanel::Resize();
    // Setting height or width can call Resize again, which the flag stops. The last row's control
    // is created last, so before it exists the columns are incomplete.
    if (layingOut_ || !controls_[kFilas]) return;
    layingOut_ = true;
    const int gap = GapWidth();
    const int step = EditHeight() + gap;
    // Lays out the rows desde to hasta as one column, with every label as wide as the widest, and
    // returns the right edge of its widest control.
    auto columna = [&](int desde, int hasta, int left) {
        int labelWidth = 0;
        for (int f = desde; f <= hasta; ++f) labelWidth = std::max(labelWidth, labels_[f]->Width());
        int right = 0;
        for (int f = desde; f <= hasta; ++f) {
            // Rows count from the column's own first row, so both columns begin at the same
            // height. With gap 4, step 24 and ten rows the panel is 248 high: the first row lies
            // at 248 - 4 - 24 = 220 and the tenth at 4.
            const int bottom = Height() - gap - (f - desde + 1) * step;
            labels_[f]->SetBounds(left, bottom, labelWidth, EditHeight());
            controls_[f]->SetBounds(left + labelWidth + gap, bottom, controls_[f]->Width(), EditHeight());
            right = std::max(right, controls_[f]->Left() + controls_[f]->Width());
        }
        return right;
    };
    // The height of the left column first, so that the rows count from the top.
    SetHeight(kContadoCredito * step + 2 * gap);
    columna(1, kContadoCredito, gap);
    // Starts three gaps after the name edit, whose position is known only once the left column has
    // been placed.
    const int right = columna(kObs1, kFilas, controls_[kNombre]->Left() + controls_[kNombre]->Width() + 3 * gap);
    SetWidth(right + gap);
    layingOut_ = false;
}

// The panel works on its own copy: what the user types reaches it only through Store, and showing
// a record again drops edits not stored.
void TEgPanel::SetEgRecord(const EG_RECORD& eg)
{
    eg_ = eg;
    Refresh();
}

// Fills the controls from the held record with updating_ set, so that showing a booking does not
// count as a user's change.
void TEgPanel::Refresh()
{
    BusyScope busy(updating_);
    // Must be known before the end of this method, where SetReadOnly uses it to lock the payment
    // choice.
    propia_ = IsAgenciaPropia(eg_.Agencia);
    Edit(kNombre)->SetText(eg_.Nombre.Text());
    Edit(kDni)->SetText(eg_.Documento.Text());
    Edit(kBono)->SetText(eg_.Bono.Text());
    Edit(kLocAgencia)->SetText(eg_.LocalizadorAgencia.Text());
    Edit(kObs1)->SetText(eg_.ObsRecepcion.Text());
    Edit(kObs2)->SetText(eg_.ObsCocina.Text());
    Edit(kObs3)->SetText(eg_.ObsPisos.Text());
    Nacion()->SetCode(eg_.Nacionalidad);
    DateEdit(kConfirmacion)->SetDate(eg_.Confirmacion);
    DateEdit(kFechaPrepago)->SetDate(eg_.FechaPrepago);
    DateEdit(kFechaRelease)->SetDate(eg_.Liberacion);
    Check(kPrepagoSolicitado)->SetChecked(eg_.PrepagoPedido != 0);
    NumEdit(kImportePrepago)->SetValue(int32_t{eg_.Prepago});
    // A letter other than 'O' or 'R' shows no choice, and Store then leaves it as it was.
    Combo(kContadoCredito)->SetItemIndex(eg_.FormaPago == 'O' ? 0 : eg_.FormaPago == 'R' ? 1 : -1);
    Edit(kUltimaModificacion)->SetText(TimeStampText(eg_.Sello) + " " + GetNombreOperador(eg_.Operador));
    // Only the first five characters of the time are shown.
    Edit(kCreacion)->SetText(ShowDate(eg_.Creacion) + " " + TimeStr(eg_.HoraCreacion).substr(0, 5) + " " +
                             GetNombreOperador(eg_.OperadorCreacion));
    // With the values shown: "Prepago solicitado" follows the amount.
    SetReadOnly(IsPeriodoCerrado(eg_.Salida, false));
}

// Copies the editable rows back into the held record, cutting texts to their fields. The stamps,
// the operators and whatever has no row here, such as agency and stay, keep their values. Nothing
// is saved to the tables by this.
void TEgPanel::Store()
{
    eg_.Nombre.SetTextCut(Edit(kNombre)->Text());
    eg_.Documento.SetTextCut(Edit(kDni)->Text());
    eg_.Bono.SetTextCut(Edit(kBono)->Text());
    eg_.LocalizadorAgencia.SetTextCut(Edit(kLocAgencia)->Text());
    eg_.Nacionalidad = Nacion()->GetCode();
    eg_.Confirmacion = DateEdit(kConfirmacion)->Date();
    eg_.PrepagoPedido = Check(kPrepagoSolicitado)->Checked() ? 1 : 0;
    eg_.Prepago = NumEdit(kImportePrepago)->GetELongInt();
    eg_.FechaPrepago = DateEdit(kFechaPrepago)->Date();
    // With no item chosen the index is -1 and neither line applies, so the payment letter is not
    // overwritten.
    const int forma = Combo(kContadoCredito)->ItemIndex();
    if (forma == 0) eg_.FormaPago = 'O';
    if (forma == 1) eg_.FormaPago = 'R';
    eg_.ObsRecepcion.SetTextCut(Edit(kObs1)->Text());
    eg_.ObsCocina.SetTextCut(Edit(kObs2)->Text());
    eg_.ObsPisos.SetTextCut(Edit(kObs3)->Text());
    eg_.Liberacion = DateEdit(kFechaRelease)->Date();
}

// The flag is not applied: a read-only operator sees every control read-only, any other the two rules.
void TEgPanel::SetReadOnly(bool /*flag*/)
{
    // Returns at once, so the two rules below cannot open a control again for such an operator.
    if (IsSoloLectura()) {
        TQPanel::SetReadOnly(true);
        return;
    }
    // Open only while the prepaid amount is 0; with an amount entered the box is locked.
    Check(kPrepagoSolicitado)->SetEnabled(NumEdit(kImportePrepago)->GetELongInt() == 0);
    // Bookings of the hotel's own agency keep their payment form, which a new booking sets to 'O'.
    Combo(kContadoCredito)->SetReadOnly(propia_);
}

// The first amount typed brings in the business date as prepayment date if there is none; a date
// already there is kept, and an amount of 0 sets none. The flag hides the date's own change, so
// the listener hears once, with the amount edit as sender.
void TEgPanel::EditChange(TObject* sender)
{
    if (updating_) return;
    if (sender == Control(kImportePrepago) && DateEdit(kFechaPrepago)->Date() == 0 &&
        NumEdit(kImportePrepago)->GetELongInt() != 0) {
        BusyScope busy(updating_);
        DateEdit(kFechaPrepago)->SetDate(BusinessDate());
    }
    if (OnChange) OnChange(sender);
}

// Kept apart from EditChange because choosing a payment form fills in nothing else.
void TEgPanel::BoxChange(TObject* sender)
{
    if (!updating_ && OnChange) OnChange(sender);
}

}  // namespace salones
