/*
 * Shows one price period in a form and writes the changed header back. The caller first gives the
 * owner with SetAgRecord or SetTtRecord and then the period with SetRecord, which fills the fields
 * through ShowPeriod. User changes reach FieldChange, which switches the exit bar to editing;
 * accepting runs Save and cancelling runs CancelEdit. Record keeps the period as last taken over,
 * and Sello == 0 in it means a new period, which decides what is shown, locked and copied. Save
 * works on a separate copy, so a refusal leaves Record untouched.
 */
#include "frontoffice/masterdata/precios.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/agnombre.h"
#include "frontoffice/masterdata/bevels.h"
#include "frontoffice/masterdata/prperiodo.h"
#include "frontoffice/masterdata/rebevel.h"
#include "platform/classlib/stdctrls.h"

namespace {

// Caption i belongs to field i of Fields(), so the two lists must keep the same order.
constexpr const char* kCaptionsPrecios[8] = {"Desde fecha",    "Hasta fecha", "Días de cobro", "Agencia vinculada", "",
                                             "Copiar periodo", "Incremento",  "I.V.A. incl."};
// Row numbers into Labels and Fields(); inserting a row means shifting these too.
constexpr int kDiasPrecios = 2, kVinculada = 3, kNombre = 4, kCopiar = 5;

TNEdit* NumberEdit(TComponent* owner, const char* mask, int cells)
{
    auto* edit = Create<TNEdit>(owner);
    edit->SetEType('I');
    edit->SetEMask(mask);
    edit->SetWidth(CharWidths(cells));
    return edit;
}

}  // namespace

TPrecios::TPrecios(TComponent* owner) : TQForm(owner) {}

void TPrecios::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Precios");
    Group = Create<TQGroupBox>(this);
    Group->SetParent(this);
    for (size_t i = 0; i < Labels.size(); ++i) {
        Labels[i] = Create<TLabel>(Group);
        Labels[i]->SetParent(Group);
        Labels[i]->SetCaption(kCaptionsPrecios[i]);
    }
    DesdeEdit = Create<TDEdit>(Group);
    HastaEdit = Create<TDEdit>(Group);
    DiasEdit = NumberEdit(Group, "ZZ9", 5);
    VinculadaEdit = NumberEdit(Group, "ZZZ9", 6);
    NameBox = Create<TAgNameBox>(Group);
    CopiarBox = Create<TQComboBox>(Group);
    CopiarBox->SetWidth(CharWidths(30));
    IncrementoEdit = NumberEdit(Group, "Z9%", 5);
    IvaBox = Create<TQCheckBox>(Group);
    IvaBox->SetWidth(CharHeights(1) + GapWidth());
    // Parents are given through Fields(), so a control left out of that list would get neither a
    // parent nor a place in Resize.
    for (TControl* field : Fields()) field->SetParent(Group);

    auto change = [this](TObject* sender) { FieldChange(sender); };
    for (TQEdit* edit : {static_cast<TQEdit*>(DesdeEdit), static_cast<TQEdit*>(HastaEdit), static_cast<TQEdit*>(DiasEdit),
                         static_cast<TQEdit*>(VinculadaEdit), static_cast<TQEdit*>(IncrementoEdit)})
        edit->OnChange = change;
    NameBox->OnChange = change;
    CopiarBox->OnChange = change;
    IvaBox->OnClick = change;
    DesdeEdit->OnDateChange = [this](TObject* sender) { FromDateChange(sender); };

    Bar = Create<TExitBar>(this);
    Bar->SetAskToSave(true);
    Bar->SetParent(this);
    // The result can be dropped: on failure Save returns before SetEditing(false), so the form
    // stays in editing with what was typed.
    Bar->OnAccept = [this](TObject*) { (void)Save(); };
    Bar->OnCancel = [this](TObject*) { CancelEdit(); };
}

std::array<TControl*, 8> TPrecios::Fields() const
{
    return {DesdeEdit, HastaEdit, DiasEdit, VinculadaEdit, NameBox, CopiarBox, IncrementoEdit, IvaBox};
}

// Must run before SetRecord, because ShowPeriod takes the VAT default from Ag and Resize needs the
// bevel to place it above the group.
void TPrecios::SetAgRecord(const AG_RECORD& ag)
{
    Mode = 'A';
    Ag = ag;
    AgBevel = Create<TAgBevel>(this);
    AgBevel->SetParent(this);
    AgBevel->SetAgRecord(ag);
}

void TPrecios::SetTtRecord(const TtRecord& tt)
{
    Mode = 'T';
    Tt = tt;
    TtBevel = Create<TTtBevel>(this);
    TtBevel->SetParent(this);
    TtBevel->SetTtRecord(tt);
    // Rows 2, 3 and 4 have no meaning in this mode; ShowPeriod shows 0 in the two numbers and Save
    // writes 0 for them.
    for (int row : {kDiasPrecios, kVinculada, kNombre}) {
        Fields()[static_cast<size_t>(row)]->SetEnabled(false);
        Labels[static_cast<size_t>(row)]->SetEnabled(false);
    }
    Resize();
}

void TPrecios::SetRecord(const PrRecord& record)
{
    Record = record;
    // The period's own kind replaces the mode set along with the owner, so the two should agree.
    Mode = record.Tipo;
    ShowPeriod();
    // Comes after ShowPeriod, which hides or shows the copy row and so changes the form's height.
    Resize();
}

void TPrecios::ShowPeriod()
{
    // Set while the fields are filled, so that their change events do not start editing or let the
    // linked number and the name overwrite each other.
    showing_ = true;
    const uint16_t closed = GetUltimoDiaCerrado();
    // A period without a start begins on the day after the last closed one. The date goes into
    // Record itself, from which Save copies.
    if (Record.Desde == 0) Record.Desde = NextDate(closed);
    // The limit is lifted first, so that one left by an earlier showing does not apply to the new
    // date.
    DesdeEdit->SetMinDate(0);
    DesdeEdit->SetDate(Record.Desde);
    DesdeEdit->SetMinDate(Record.Desde);
    HastaEdit->SetReadOnly(false);
    HastaEdit->SetMinDate(0);
    HastaEdit->SetDate(Record.Hasta);
    // With day 100 the last closed: a period 105 to 130 may end no earlier than 105, a period 90
    // to 130 no earlier than 101, and a period 80 to 100 has its end locked.
    if (closed < Record.Desde) HastaEdit->SetMinDate(Record.Desde);
    else if (closed < Record.Hasta) HastaEdit->SetMinDate(NextDate(closed));
    else HastaEdit->SetReadOnly(true);  // the whole period is closed
    // A new period arrives with end 0, below the minimum, and is raised to it, so it first shows
    // as a period of one day.
    if (!HastaEdit->ReadOnly() && HastaEdit->Date() < HastaEdit->MinDate()) HastaEdit->SetDate(HastaEdit->MinDate());

    const bool agencia = Mode == 'A';
    DiasEdit->SetValue<int16_t>(agencia ? Record.DiasCobro : int16_t{0});
    VinculadaEdit->SetValue<int16_t>(agencia ? Record.AgenciaVinculada : int16_t{0});
    if (agencia) NameBox->SetAgencia(Record.AgenciaVinculada);

    const bool startClosed = IsPeriodoCerrado(Record.Desde, false);
    // A new period of an agency whose prices include VAT takes the flag over and the user cannot
    // clear it. Otherwise the box follows the start date and is locked once that day is closed.
    if (agencia && Record.Sello == 0 && Ag.IvaIncluido != 0 && !startClosed) {
        Record.IvaIncluido = 1;
        IvaBox->SetEnabled(false);
    } else {
        IvaBox->SetEnabled(!startClosed);
    }
    IvaBox->SetChecked(Record.IvaIncluido != 0);

    // CopiarHasta and the items are filled in step, since Save uses the item's index to find the
    // end date of the source period.
    CopiarHasta.clear();
    CopiarBox->Items().BeginUpdate();
    CopiarBox->Items().Clear();
    if (Record.Sello == 0) {
        for (const PrRecord& p : PeriodosPrecio(Record.Tipo, Record.Numero)) {
            CopiarBox->Items().Add(ShowDate(p.Desde) + " hasta " + ShowDate(p.Hasta));
            CopiarHasta.push_back(uint16_t{p.Hasta});
        }
    }
    CopiarBox->Items().EndUpdate();
    // Nothing is preselected, so no prices are copied unless the user picks a period.
    CopiarBox->SetItemIndex(-1);
    CopiarBox->SetVisible(Record.Sello == 0);
    Labels[kCopiar]->SetEnabled(Record.Sello == 0);
    showing_ = false;

    // A new period counts as edited from the start, so it can be accepted without touching a
    // field.
    if (Record.Sello == 0) SetEditing(true);
    if (IsSoloLectura()) SetReadOnly(true);
}

// The argument governs the increase alone; payment days, linked agency and name are locked by a
// closed start date.
void TPrecios::SetEditable(bool editable)
{
    const bool startClosed = IsPeriodoCerrado(Record.Desde, false);
    DiasEdit->SetReadOnly(startClosed);
    VinculadaEdit->SetReadOnly(startClosed);
    NameBox->SetReadOnly(startClosed);
    IncrementoEdit->SetReadOnly(!editable);
}

void TPrecios::SetEditing(bool editing) { Bar->SetEditing(editing); }

void TPrecios::FieldChange(TObject* sender)
{
    if (showing_) return;  // the form's own showing of a period is no change
    // Setting the name box from the number, or the number from the name box, raises a change event
    // of the other control. busy_ stops that second event from writing back to the first.
    if (!busy_) {
        busy_ = true;
        if (sender == VinculadaEdit) NameBox->SetAgencia(static_cast<int16_t>(VinculadaEdit->GetELongInt()));
        else if (sender == NameBox) VinculadaEdit->SetValue<int16_t>(NameBox->GetAgencia());
        busy_ = false;
    }
    SetEditing(true);
}

void TPrecios::FromDateChange(TObject* sender)
{
    // Moving the start moves the earliest end allowed. ShowPeriod sets the end's limit after the
    // start date, so its own limit is the one that stays.
    if (sender == DesdeEdit) HastaEdit->SetMinDate(DesdeEdit->Date());
}

bool TPrecios::Save()
{
    // A locked end date is not validated, as the user could not correct it.
    if (!HastaEdit->ReadOnly() && !HastaEdit->Validate()) return false;
    if (!DiasEdit->Validate() || !VinculadaEdit->Validate() || !IncrementoEdit->Validate()) return false;
    // The end before the edit goes along with the new one, so that GuardarPeriodo is given both.
    const uint16_t oldEnd = Record.Hasta;
    PrRecord work = Record;
    work.Hasta = HastaEdit->Date();
    work.DiasCobro = Mode == 'A' ? static_cast<int16_t>(DiasEdit->GetELongInt()) : int16_t{0};
    work.AgenciaVinculada = Mode == 'A' ? static_cast<int16_t>(VinculadaEdit->GetELongInt()) : int16_t{0};
    work.IvaIncluido = IvaBox->Checked() ? 1 : 0;
    TCopiaPrecios copia;
    const int item = CopiarBox->ItemIndex();
    // A copy needs a new period and a chosen item; without them copia keeps its defaults and the
    // increase is not read.
    if (Record.Sello == 0 && item >= 0 && static_cast<size_t>(item) < CopiarHasta.size()) {
        copia.Copiar = true;
        copia.HastaOrigen = CopiarHasta[static_cast<size_t>(item)];
        copia.Incremento = IncrementoEdit->GetELongInt();
    }
    const int rc = GuardarPeriodo(work, oldEnd, copia);
    // Negative codes are refusals with a text of their own, positive ones failures already
    // reported; both keep the form in editing.
    if (rc < 0) ErrorMessage(TextoPeriodo(rc), false);
    if (rc != 0) return false;  // a cursor's failure was reported by the database client
    Record = work;
    ShowPeriod();
    Resize();
    // Follows ShowPeriod, which may itself switch editing on.
    SetEditing(false);
    return true;
}

void TPrecios::CancelEdit()
{
    // A stored period as it is stored now (also after a save refused as changed at another
    // workstation), so that a save after it works.
    if (Record.Sello != 0) {
        PrRecord stored = Record;
        // Read into a copy, so a failed read does not damage Record. A period no longer found
        // falls through and the last known values are shown again; another failure leaves the form
        // in editing.
        if (const int rc = LeerPeriodo(stored); rc == 0) {
            Record = stored;
        } else if (!IsNoRecord(rc)) {
            ErrorMessage(kLecturaGuardadaFallida, false);
            return;
        }
    }
    ShowPeriod();
    SetEditing(false);
}

void TPrecios::Resize()
{
    // Sizing the form can call Resize again, hence the flag; before SetupComponent has made the
    // bar there is nothing to lay out.
    if (layingOut_ || !Bar) return;
    layingOut_ = true;
    DesdeEdit->SetReadOnly(Record.Sello != 0);
    const int gap = GapWidth();
    int labelWidth = 0;
    for (TLabel* label : Labels) labelWidth = std::max(labelWidth, TextWidth(label->Caption()));
    const std::array<TControl*, 8> fields = Fields();
    int bottom = gap;
    int right = 0;
    // Vertical positions count upward from the bottom edge, so the last row is placed first. The
    // decrement inside the condition lets the unsigned index run from 7 to 0 without wrapping.
    for (size_t i = fields.size(); i-- > 0;) {
        TControl* field = fields[i];
        Labels[i]->SetVisible(field->Visible());
        // A hidden row leaves bottom as it is and so takes no space.
        if (!field->Visible()) continue;
        const int height = std::max(CharHeights(1), field->Height());
        Labels[i]->SetBounds(gap, bottom + (height - Labels[i]->Height()) / 2, labelWidth, Labels[i]->Height());
        field->SetLeft(2 * gap + labelWidth);
        field->SetBottom(bottom + (height - field->Height()) / 2);
        right = std::max(right, field->Left() + field->Width());
        bottom += height + gap;
    }
    // As wide as the fields, or as the identity above them when it needs more (a stored period
    // hides "Copiar periodo", the widest field).
    TControl* identity = AgBevel ? static_cast<TControl*>(AgBevel) : static_cast<TControl*>(TtBevel);
    const int width = std::max(right + gap, identity ? identity->Width() : 0);
    // bottom already includes the gap above the top row, so it serves as the group's height.
    Group->SetBounds(gap, TExitBar::ButtonHeight() + 2 * gap, width, bottom);
    int top = Group->Top();
    if (identity) {
        identity->SetWidth(width);
        identity->SetLeft(gap);
        identity->SetBottom(TopPlusGap(*Group));
        top = identity->Top();
    }
    SetClientWidth(width + 2 * gap);
    SetClientHeight(top + gap);
    Bar->Resize();
    Center();
    layingOut_ = false;
}
