/*
 * Form for entering or changing one collection from an agency, either as a bank item or as one in
 * reception. SetAgRecord or SetTaRecord fills `talon_`, the copy that the fields are shown from
 * and that a save is compared with. User changes go through FieldChange, which puts the bar in
 * editing state; `filling_` is raised while the form sets values itself, so those do not count as
 * changes. Accepting validates the visible fields, collects them with ReadFields and stores them
 * with WriteTalon, while cancelling goes back to the stored record. ShowRows picks the rows for
 * the kind chosen, and Resize stacks them and fits the window.
 */
#include "frontoffice/billing/newtalonform.h"

#include <algorithm>
#include <string>

#include "frontoffice/billing/talonwriter.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/recfields.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/agnombre.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/rebevel.h"
#include "platform/classlib/stdctrls.h"

namespace {

// Parallel to `controls_`: caption i labels control i, so a row added or moved has to change in
// both. The agency name box has an empty caption.
constexpr const char* kCaptionsNewtalonform[TNewTalonForm::kFilas] = {
    "Agencia",     "",      "Fecha",  "Importe",       "Sociedad", "Banco / Recepción",
    "Vencimiento", "Banco", "Ident.", "Forma de pago", "Efectivo"};

TNEdit* NumberEdit(TComponent* owner, char type, const char* picture, int cells)
{
    auto* edit = Create<TNEdit>(owner);
    edit->SetEType(type);
    edit->SetEMask(picture);
    edit->SetWidth(CharWidths(cells));
    return edit;
}

// Number 0 and an agency not found both give an empty record, so callers can show the result
// without checking it.
AG_RECORD LeerAgencia(int16_t numero)
{
    OwnCursor ix("AGNUMERO");
    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = numero;
    return numero != 0 && ix->Find() ? ix->Rec<AG_RECORD>() : AG_RECORD{};
}

}  // namespace

TNewTalonForm::TNewTalonForm(TComponent* owner) : TQForm(owner) {}

void TNewTalonForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Cobro de crédito");
    AgBox = Create<TAgBevel>(this);
    AgBox->SetParent(this);
    AgenciaEdit = NumberEdit(this, 'I', "ZZZ9", 5);
    NameBox = Create<TAgNameBox>(this);
    FechaEdit = Create<TDEdit>(this);
    ImporteEdit = NumberEdit(this, 'M', "11-", 14);
    // Without multiple companies this stays null, and the code that uses the box or walks
    // `controls_` has to allow for that.
    if (OptMultiplesSociedades()) SociedadBox = Create<TSociedadBox>(this);
    TipoBox = Create<TQComboBox>(this);
    TipoBox->Items().Add("Banco");
    TipoBox->Items().Add("Recepción");
    TipoBox->SetWidth(CharWidths(14));
    VencimientoEdit = Create<TDEdit>(this);
    BancoBox = Create<TBancoBox>(this);
    IdentEdit = Create<TQEdit>(this);
    IdentEdit->SetMaxLength(25);
    IdentEdit->SetWidth(CharWidths(26));
    FormaPagoBox = Create<TTarjetaBox>(this);
    EfectivoEdit = NumberEdit(this, 'M', "10", 14);
    // In the order of the captions and of the Fila values that ShowRows uses as indexes.
    controls_ = {AgenciaEdit,     NameBox,  FechaEdit, ImporteEdit,  SociedadBox, TipoBox,
                 VencimientoEdit, BancoBox, IdentEdit, FormaPagoBox, EfectivoEdit};
    for (int i = 0; i < kFilas; ++i) {
        labels_[i] = Create<TLabel>(this);
        labels_[i]->SetParent(this);
        labels_[i]->SetCaption(kCaptionsNewtalonform[i]);
        if (controls_[i]) controls_[i]->SetParent(this);
        else labels_[i]->SetVisible(false);
    }
    // Neither date edit takes a day of the closed period.
    if (const uint16_t cerrado = GetUltimoDiaCerrado(); cerrado != 0) {
        FechaEdit->SetMinDate(NextDate(cerrado));
        VencimientoEdit->SetMinDate(NextDate(cerrado));
    }

    auto change = [this](TObject* sender) { FieldChange(sender); };
    for (TQEdit* edit : {static_cast<TQEdit*>(AgenciaEdit), static_cast<TQEdit*>(FechaEdit), static_cast<TQEdit*>(ImporteEdit),
                         static_cast<TQEdit*>(VencimientoEdit), IdentEdit, static_cast<TQEdit*>(EfectivoEdit)})
        edit->OnChange = change;
    AgenciaEdit->OnExit = [this](TObject*) { AgenciaExit(); };
    NameBox->OnChange = change;
    if (SociedadBox) SociedadBox->OnChange = change;
    TipoBox->OnChange = change;
    BancoBox->OnChange = change;
    FormaPagoBox->OnChange = change;

    Bar = Create<TExitBar>(this);
    Bar->SetAskToSave(true);
    Bar->SetParent(this);
    Bar->OnAccept = [this](TObject*) { AcceptClick(); };
    Bar->OnCancel = [this](TObject*) { CancelClick(); };

    // Choosing the first kind would otherwise run FieldChange and open the form in editing state.
    filling_ = true;
    TipoBox->SetItemIndex(kItemBanco);
    filling_ = false;
    ShowRows();
}

// The leading :: calls the free function; without it the member would call itself.
int TNewTalonForm::WriteTalon(TA_RECORD& talon, const TA_RECORD& viejo) { return ::WriteTalon(talon, viejo); }

bool TNewTalonForm::Recepcion() const { return TipoBox->ItemIndex() == kItemRecepcion; }

// Starts a collection for a given agency. A number other than 0 fixes the agency; with 0 the user
// can still type or pick one.
void TNewTalonForm::SetAgRecord(const AG_RECORD& agencia)
{
    agencia_ = agencia;
    numeroAgencia_ = agencia.Numero;
    talon_.Agencia = agencia.Numero;
    talon_.Cif = agencia.Cif;
    if (agencia.Numero != 0) FijarAgencia();
    ShowRecord();
}

void TNewTalonForm::SetTaRecord(const TA_RECORD& talon)
{
    talon_ = talon;
    numeroAgencia_ = talon.Agencia;
    importe_ = talon.Importe;
    agencia_ = LeerAgencia(talon.Agencia);
    // A stored collection keeps its agency; one never stored leaves it open to change.
    if (!NeverStored(&talon_)) FijarAgencia();
    ShowRecord();
    // ShowRecord has lowered the flag again, so it is raised once more here: otherwise setting the
    // kind would run TipoChange, which empties the fields just shown.
    filling_ = true;
    TipoBox->SetItemIndex(talon_.EnRecepcion == 1 ? kItemRecepcion : kItemBanco);
    filling_ = false;
    ShowRows();
    // In a closed period the date can no longer be changed, so the cursor goes to the amount
    // instead.
    if (IsPeriodoCerrado(talon_.Fecha, false)) {
        FechaEdit->SetReadOnly(true);
        if (ImporteEdit->CanFocus()) ImporteEdit->SetFocus();
    } else if (FechaEdit->CanFocus()) {
        FechaEdit->SetFocus();
    }
}

// Locks both ways of choosing the agency. The handlers are removed as well, so leaving the number
// field no longer looks up an agency or moves the focus.
void TNewTalonForm::FijarAgencia()
{
    AgenciaEdit->SetReadOnly(true);
    NameBox->SetReadOnly(true);
    AgenciaEdit->OnChange = nullptr;
    AgenciaEdit->OnExit = nullptr;
    NameBox->OnChange = nullptr;
}

void TNewTalonForm::ShowAgency()
{
    // The earlier value is put back instead of false, because ShowRecord calls this in the middle
    // of its own filling and still has fields to set.
    const bool was = filling_;
    filling_ = true;
    AgBox->SetAgRecord(agencia_);
    AgenciaEdit->SetValue(numeroAgencia_);
    NameBox->SetAgencia(numeroAgencia_);
    filling_ = was;
}

void TNewTalonForm::ShowRecord()
{
    filling_ = true;
    ShowAgency();
    // A record without a date proposes the business date; this changes only the field, and
    // `talon_` keeps 0 until a save.
    FechaEdit->SetDate(talon_.Fecha != 0 ? talon_.Fecha : BusinessDate());
    ImporteEdit->SetValue(importe_);
    if (SociedadBox) SociedadBox->SetCode(talon_.Sociedad);
    VencimientoEdit->SetDate(talon_.Vencimiento);
    BancoBox->SetCode(talon_.Banco);
    IdentEdit->SetText(talon_.Identificacion.Text());
    FormaPagoBox->SetCode(talon_.FormaPago);
    EfectivoEdit->SetValue(int32_t{talon_.ImporteContado});
    filling_ = false;
}

// Shows due date, bank and identification for a bank item, and the form of payment for reception.
// The cash row also needs a form other than 0, since form 0 means that all of it is cash. Resize
// then closes the gaps left by hidden rows.
void TNewTalonForm::ShowRows()
{
    const bool recepcion = Recepcion();
    for (Fila fila : {kVencimiento, kBanco, kIdent}) controls_[fila]->SetVisible(!recepcion);
    FormaPagoBox->SetVisible(recepcion);
    EfectivoEdit->SetVisible(recepcion && FormaPagoBox->GetCode() != 0);
    Resize();
}

// Shared change handler of the fields. A typed agency number only sets the editing state here, as
// it is incomplete until AgenciaExit looks it up; a choice in the name box is complete and is read
// at once.
void TNewTalonForm::FieldChange(TObject* sender)
{
    if (filling_) return;  // the form's own showing of values is no change
    if (sender == NameBox) {
        const int16_t numero = NameBox->GetAgencia();
        numeroAgencia_ = numero;
        agencia_ = LeerAgencia(numero);
        ShowAgency();
    } else if (sender == TipoBox) {
        TipoChange();
    } else if (sender == SociedadBox) {
        SociedadChange();
    } else if (sender == FormaPagoBox) {
        if (FormaPagoBox->GetCode() == 0) {
            // Form 0 hides the cash row, so its amount is cleared first and does not come back
            // when another form is chosen.
            filling_ = true;
            EfectivoEdit->SetValue(int32_t{0});
            filling_ = false;
        }
        ShowRows();
    }
    Bar->SetEditing(true);
}

// Empties the fields of both kinds, so nothing typed for one is carried into the other; switching
// there and back leaves them blank.
void TNewTalonForm::TipoChange()
{
    filling_ = true;
    VencimientoEdit->SetDate(0);
    BancoBox->SetCode(0);
    IdentEdit->SetText("");
    EfectivoEdit->SetValue(int32_t{0});
    FormaPagoBox->SetCode(0);
    filling_ = false;
    ShowRows();
}

// Once something is assigned to the collection its company is fixed: the box goes back to the
// stored code, under `filling_` so that this does not warn a second time.
void TNewTalonForm::SociedadChange()
{
    if (talon_.Asignado == 0 || SociedadBox->GetCode() == talon_.Sociedad) return;
    ShowWarning("Talon tiene facturas asociadas, \r\n No se puede cambiar de sociedad");
    filling_ = true;
    SociedadBox->SetCode(talon_.Sociedad);
    filling_ = false;
}

void TNewTalonForm::AgenciaExit()
{
    if (!AgenciaEdit->Validate()) return;
    const auto numero = static_cast<int16_t>(AgenciaEdit->GetELongInt());
    // Leaving the field unchanged does nothing, so the focus follows the user and is not sent to
    // the date.
    if (numero == numeroAgencia_) return;
    OwnTable t("AGTABLA");
    if (numero != 0 && !t->Find(numero)) {
        ShowWarning("Agencia no existe");
        // `numeroAgencia_` has not been touched yet, so this shows the previous agency again in
        // place of the unknown number.
        ShowAgency();
        if (AgenciaEdit->CanFocus()) AgenciaEdit->SetFocus();
        return;
    }
    // An agency of the table, or 0: the agency is typed again.
    numeroAgencia_ = numero;
    agencia_ = LeerAgencia(numero);
    ShowAgency();
    if (FechaEdit->CanFocus()) FechaEdit->SetFocus();
}

// Copies the fields into `talon`, whose other members stay as the caller passed them: empty for a
// new collection, the stored values for a changed one. The amount comes from `importe_` and not
// from the field, so AcceptClick has to set that first.
void TNewTalonForm::ReadFields(TA_RECORD& talon) const
{
    talon.Fecha = FechaEdit->Date();
    talon.Agencia = numeroAgencia_;
    // The tax number is read from the table at each save and becomes empty when the agency is not
    // found there.
    OwnTable t("AGTABLA");
    (void)talon.Cif.SetRaw(t->Find(numeroAgencia_) ? t->Rec<AT_RECORD>().Cif.Raw() : std::string());
    talon.Importe = importe_;
    talon.Sociedad = SociedadBox ? SociedadBox->GetCode() : talon.Sociedad;
    // With no kind selected the record keeps the one it had, and the branch below follows the
    // record and not the box.
    if (TipoBox->ItemIndex() >= 0) talon.EnRecepcion = Recepcion() ? 1 : 0;
    if (talon.EnRecepcion != 1) {
        talon.Vencimiento = VencimientoEdit->Date();
        talon.Banco = BancoBox->GetCode();
        talon.Identificacion.SetTextCut(IdentEdit->Text());
    } else {
        talon.FormaPago = FormaPagoBox->GetCode();
        talon.ImporteContado = EfectivoEdit->GetELongInt();
    }
    AjustarCamposTalon(talon);  // the other kind's fields emptied, all cash stored as form 0
}

void TNewTalonForm::AcceptClick()
{
    for (TControl* c : controls_) {
        // Both casts give null for the absent company box and for other kinds of control. Hidden
        // fields are skipped, so a field the user cannot see does not block the save.
        auto* n = dynamic_cast<TNEdit*>(c);
        auto* d = dynamic_cast<TDEdit*>(c);
        if ((n && n->Visible() && !n->Validate()) || (d && d->Visible() && !d->Validate())) return;
    }
    importe_ = ImporteEdit->GetELongInt();
    if (NeverStored(&talon_)) {
        TA_RECORD nuevo{};
        ReadFields(nuevo);
        if (ComprobarTalon(nuevo) != 0) return;  // "Agencia errónea" or "Fecha errónea"
        if (WriteTalon(nuevo, TA_RECORD{}) != 0) return;
        // `talon_` takes the stored record and the editing state ends before Close, as the bar is
        // set to ask about saving.
        talon_ = nuevo;
        Bar->SetEditing(false);
        Close();
        return;
    }
    TA_RECORD cambiado = talon_;
    cambiado.Importe = importe_;
    if (ComprobarTalon(cambiado) != 0) return;  // "Importe erróneo"
    // A collection already posted needs a confirmation only when its date changes; answering no
    // leaves the form as typed, with nothing written.
    if (talon_.FechaTraspaso != 0 && FechaEdit->Date() != talon_.Fecha && !Confirm("Cobro ya contabilizado")) return;
    ReadFields(cambiado);
    if (WriteTalon(cambiado, talon_) != 0) return;  // reported; the form stays in editing state
    // The record just written becomes the base for the next save. Keeping the old copy would make
    // a second save compare with a version no longer stored.
    talon_ = cambiado;
    importe_ = talon_.Importe;
    Bar->SetEditing(false);
    ShowRecord();
}

void TNewTalonForm::CancelClick()
{
    // A stored collection as it is stored now (also after a save refused as changed at another
    // workstation), so that a save after it works; one gone keeps what was read (its save says so).
    if (!NeverStored(&talon_)) {
        TA_RECORD stored{};
        const int rc = LeerTalon(talon_.Fecha, talon_.Numero, stored);
        if (rc != 0 && !IsNoRecord(rc)) {
            // With the stored record unreadable nothing is reset: the typed values and the editing
            // state remain, and the user can cancel again.
            ErrorMessage(kLecturaGuardadaFallida, false);
            return;
        }
        if (rc == 0) talon_ = stored;
    }
    numeroAgencia_ = talon_.Agencia;
    importe_ = talon_.Importe;
    agencia_ = LeerAgencia(numeroAgencia_);
    filling_ = true;
    TipoBox->SetItemIndex(talon_.EnRecepcion == 1 ? kItemRecepcion : kItemBanco);
    filling_ = false;
    ShowRecord();
    // Comes after both the kind and the form of payment are set, because the rows shown depend on
    // the two.
    ShowRows();
    Bar->SetEditing(false);
}

void TNewTalonForm::Resize()
{
    TQForm::Resize();
    // Setting the client size and centring below can lead back here, which `resizing_` stops.
    // During SetupComponent the controls may not exist yet, so the layout waits for the bar.
    if (resizing_ || !Bar || !EfectivoEdit) return;
    resizing_ = true;
    const int gap = GapWidth();
    int labelWidth = 0;
    for (int i = 0; i < kFilas; ++i)
        if (controls_[i]) labelWidth = std::max(labelWidth, TextWidth(labels_[i]->Caption()));
    // From the bottom up (the class library's frame): the exit bar, then the rows from the last.
    int bottom = TExitBar::ButtonHeight() + 2 * gap;
    int right = 0;
    for (int i = kFilas; i-- > 0;) {
        TControl* field = controls_[i];
        if (!field) continue;
        labels_[i]->SetVisible(field->Visible());
        if (!field->Visible()) continue;
        const int height = std::max(CharHeights(1), field->Height());
        // The label is centred on its row: with bottom 40, row height 20 and label height 14 it
        // sits at 43, and with a gap of 8 the next row starts at 68.
        labels_[i]->SetBounds(gap, bottom + (height - labels_[i]->Height()) / 2, labelWidth, labels_[i]->Height());
        field->SetLeft(2 * gap + labelWidth);
        field->SetBottom(bottom + (height - field->Height()) / 2);
        right = std::max(right, field->Left() + field->Width());
        bottom += height + gap;
    }
    // `right` is measured from the window's edge and includes the left gap, which is taken off to
    // get a width. The agency panel is at least as wide as the rows.
    const int width = std::max(right - gap, AgBox->Width());
    AgBox->SetBounds(gap, bottom, width, AgBox->Height());
    SetClientWidth(width + 2 * gap);
    // Heights grow upwards here, so the top of the agency panel, placed last, plus one gap is the
    // full client height.
    SetClientHeight(AgBox->Top() + gap);
    Bar->Resize();
    Center();
    resizing_ = false;
}
