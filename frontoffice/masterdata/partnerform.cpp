/*
 * Common base of the forms that edit a business partner: it builds the field rows from a table,
 * lays them out, checks the entries and follows the editing state. BuildFields creates the group
 * box, options and exit bar; Resize then arranges them from the bottom edge upwards. A change in a
 * field reaches Changed, which starts editing unless Loading is set, so code that fills fields
 * itself sets Loading around it. Saving is left to Save, while AfterFailedSave and Cancel decide
 * what the form shows afterwards. Captions, Labels, Fields and RowVisible share one index, and
 * field number n stands at index n - 1.
 */
#include "frontoffice/masterdata/partnerform.h"

#include <algorithm>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/codetablepanel.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/identidad.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/listascorreo.h"
#include "platform/classlib/stdctrls.h"

namespace {

// A leading "-" puts a field beside the previous one in the same row; a leading "#" lets it take
// the previous field's place.
bool Continues(const std::string& caption) { return !caption.empty() && caption[0] == '-'; }
bool Alternative(const std::string& caption) { return !caption.empty() && caption[0] == '#'; }
// The mark steers the layout only and is cut off for display: "-Fax" is shown as "Fax".
std::string Shown(const std::string& caption) { return Continues(caption) || Alternative(caption) ? caption.substr(1) : caption; }

}  // namespace

CX_RECORD ReadContaux()
{
    OwnTable t("CONTAUX");
    // Without record 1 the caller gets an empty record, which CheckCuenta reads as no fixed
    // account length.
    return t->Find(1) ? t->Rec<CX_RECORD>() : CX_RECORD{};
}

TPartnerForm::TPartnerForm(TComponent* owner) : TQForm(owner) {}

// Digits are checked even for an optional account; presence and length only for an obligatory one.
// Each refusal shows its own message and ends the check.
bool TPartnerForm::CheckCuenta(bool obligatoria, const std::string& cuenta)
{
    if (const std::string error = SoloCifrasError("Cuenta contable", cuenta); !error.empty()) {
        Refuse(error);
        return false;
    }
    if (!obligatoria) return true;
    if (cuenta.empty()) {
        Refuse("Cuenta contable obligatoria");
        return false;
    }
    const int32_t digits = ReadContaux().DigitosCuenta;
    // With 8 digits configured, "4300001" has 7 and is refused; a configured 0 accepts any length.
    if (digits != 0 && static_cast<int32_t>(cuenta.size()) != digits) {
        Refuse("Cuenta tiene que tener " + std::to_string(digits) + " digitos");
        return false;
    }
    return true;
}

bool TPartnerForm::CheckIdFiscal(TControl& field, const std::string& stored)
{
    // An id that was not touched passes unjudged, so an old record whose id breaks the rules can
    // still be saved.
    if (field.Caption() == stored) return true;
    const TIdentidad id = JuzgarIdentidad(field.Caption(), TipoIdentidad::Fiscal);
    if (id.Error.empty()) {
        // Written only when the normalised text differs, which spares a needless change event.
        if (id.Texto != field.Caption()) field.SetCaption(id.Texto);  // stored normalised
        return true;
    }
    Refuse(id.Error);
    if (field.CanFocus()) field.SetFocus();
    return false;
}

bool TPartnerForm::CheckNombre(int n)
{
    TControl& field = *Fields[static_cast<size_t>(n - 1)];
    // A name made only of spaces counts as missing.
    if (field.Caption().find_first_not_of(' ') != std::string::npos) return true;
    Refuse("Falta el nombre");
    if (field.CanFocus()) field.SetFocus();
    return false;
}

void TPartnerForm::ListsButtonClick(TObject*)
{
    auto form = CreateUnique<TListasDeCorreoForm>(this);
    // The choice is taken over as the window closes, while the form still exists: ShowModal
    // returns before the unique_ptr releases it.
    form->OnClose = [this, f = form.get()](TObject*, TCloseAction&) { ListsChanged(*f); };
    form->SetMask(Listas->Mask);
    const uint32_t before = Listas->Mask;
    form->ShowModal();
    // Listas already holds the new mask here, hence the copy taken before. Closing without a
    // different choice does not start editing.
    if (Listas->Mask != before) Changed(this);
}

void TPartnerForm::ListsChanged(TListasDeCorreoForm& form)
{
    if (form.Mask == Listas->Mask) return;
    Listas->SetMask(form.Mask);
    ListasModificadas = true;
}

void TPartnerForm::Refuse(const std::string& text) { ErrorMessage(text, false); }

void TPartnerForm::BuildFields(const std::string& caption, std::span<const TPartnerField> table, int numberDigits,
                               const std::function<TControl*(int n)>& make)
{
    SetCaption(caption);
    Datos = Create<TQGroupBox>(this);
    Datos->SetParent(this);
    Datos->SetCaption("Datos generales");
    Opciones = Create<TButtonBox>(this);
    Opciones->SetParent(this);
    Opciones->SetCaption("Opciones");
    Opciones->OnClick = [this](TObject* s) { OptionsClick(s); };
    BuildRows(
        Datos, table,
        [&](int n) -> TControl* {
            // Field 1 is always the number edit made here; make is asked from field 2 on, and
            // where it gives null BuildRows creates a plain text edit.
            if (n != 1) return make ? make(n) : nullptr;
            NumeroEdit = Create<TNEdit>(Datos);
            NumeroEdit->SetEType('L');
            // Five digits give the mask "ZZZZ9": the last place is always shown, leading zeros are
            // not.
            NumeroEdit->SetEMask(std::string(static_cast<size_t>(numberDigits - 1), 'Z') + "9");
            NumeroEdit->SetWidth(CharWidths(numberDigits + 1));
            NumeroEdit->OnChange = [this](TObject* s) { Changed(s); };
            NumeroEdit->OnExit = [this](TObject* s) { CheckNumero(s); };
            return NumeroEdit;
        },
        Captions, Labels, Fields, RowVisible);
    // Created last: Resize takes a null ExitBar as the sign that the form is not built yet.
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject* s) { Save(s); };
    ExitBar->OnCancel = [this](TObject* s) { Cancel(s); };
    ExitBar->SetAskToSave(true);
}

// Appends one entry to each of the four vectors per table row, so they stay parallel. A derived
// form can use it for a further group box with vectors of its own.
void TPartnerForm::BuildRows(TQGroupBox* box, std::span<const TPartnerField> table, const std::function<TControl*(int n)>& make,
                             std::vector<std::string>& captions, std::vector<TLabel*>& labels, std::vector<TControl*>& fields,
                             std::vector<bool>& visible)
{
    for (size_t i = 0; i < table.size(); ++i) {
        captions.emplace_back(table[i].Caption);
        auto* label = Create<TLabel>(box);
        label->SetParent(box);
        label->SetCaption(Shown(captions.back()));
        label->SetWidth(TextWidth(label->Caption()));
        labels.push_back(label);
        // A control supplied by make keeps its own width and events; only the plain edit gets its
        // length and change handler from here.
        TControl* control = make ? make(static_cast<int>(i) + 1) : nullptr;
        if (!control) {
            auto* edit = Create<TQEdit>(box);
            edit->SetMaxLength(table[i].Length);
            edit->SetWidth(CharWidths(table[i].Length + 1));
            edit->OnChange = [this](TObject* s) { Changed(s); };
            control = edit;
        }
        control->SetParent(box);
        fields.push_back(control);
        visible.push_back(true);
    }
}

void TPartnerForm::Resize()
{
    TQForm::Resize();
    if (Arranging || !ExitBar) return;
    Arranging = true;
    const int gap = GapWidth();
    // The rows come first, because the form's size below is worked out from the group box's width
    // and height.
    ArrangeRows(Datos, Captions, Labels, Fields, RowVisible);
    // The form: exit bar, then Below, then the group box with "Opciones" at its right.
    const int barTop = gap + TExitBar::ButtonHeight();
    int y = barTop + gap;
    int width = Datos->Width();
    for (TControl* c : Below) {
        // A hidden control takes no space, and those after it move down.
        if (!c->Visible()) continue;
        c->SetLeft(gap);
        c->SetBottom(y);
        y = TopPlusGap(*c);
        width = std::max(width, c->Width());
    }
    Datos->SetLeft(gap);
    Datos->SetBottom(y);
    Opciones->SetLeft(RightPlusGap(*Datos));
    Opciones->SetBottom(y);
    Opciones->SetHeight(Datos->Height());
    // One gap is taken off because the left margin is already in Left(), and both margins are
    // added in the next step. With gap 10, Left 300 and width 100, width is 390 and the client
    // 410, leaving 10 at the right.
    width = std::max(width, Opciones->Left() + Opciones->Width() - gap);
    SetClientWidth(width + 2 * gap);
    SetClientHeight(Datos->Top() + gap);
    ExitBar->Resize();
    Arranging = false;
}

// Works in two passes: the first sets visibility and finds the widest caption of the main and side
// label columns, the second places the rows from the bottom up and fits the box around them.
void TPartnerForm::ArrangeRows(TQGroupBox* box, const std::vector<std::string>& captions, const std::vector<TLabel*>& labels,
                               const std::vector<TControl*>& fields, const std::vector<bool>& visible)
{
    const int gap = GapWidth();
    // A row is a field with the continuations ("-") and alternatives ("#") after it. Its first
    // visible field leads it in the main label column, also when the row's own first field is
    // hidden (the others are then not left where an earlier layout put them).
    const auto rowStart = [&](size_t i) {
        while (i > 0 && (Continues(captions[i]) || Alternative(captions[i]))) --i;
        return i;
    };
    // True for the first visible field of its row. If the row's first field is hidden, a "-" field
    // after it leads and gets the main column.
    const auto leads = [&](size_t i) {
        for (size_t j = rowStart(i); j < i; ++j)
            if (visible[j]) return false;
        return visible[i];
    };
    int mainWidth = 0;
    int sideWidth = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        labels[i]->SetVisible(visible[i] && !Alternative(captions[i]) && !Shown(captions[i]).empty());
        // A cleared flag hides the field, but a set one leaves the control's own visibility alone,
        // so an alternative hidden by its owner stays hidden.
        fields[i]->SetVisible(visible[i] && fields[i]->Visible());
        if (!visible[i]) continue;
        int& widest = Continues(captions[i]) && !leads(i) ? sideWidth : mainWidth;
        widest = std::max(widest, TextWidth(Shown(captions[i])));
    }
    // Rows from the last field upwards.
    int bottom = gap;
    int right = 0;
    // Each turn handles the row that ends before end. For captions "A", "-B", "#C", "D" the first
    // turn takes index 3 and the second indexes 0 to 2.
    for (size_t end = fields.size(); end > 0;) {
        const size_t start = rowStart(end - 1);
        int height = CharHeights(1);
        bool shown = false;
        for (size_t i = start; i < end; ++i)
            if (visible[i]) height = std::max(height, fields[i]->Height()), shown = true;
        if (shown) {
            int left = gap;
            TControl* previous = nullptr;
            for (size_t i = start; i < end; ++i) {
                if (!visible[i]) continue;
                // An alternative lies on the previous visible control and has no label. With no
                // visible control before it, it is placed like a leading field.
                if (Alternative(captions[i]) && previous) {
                    fields[i]->SetLeft(previous->Left());
                } else {
                    const bool side = !leads(i);
                    const int labelWidth = side ? sideWidth : mainWidth;
                    if (side) left += 2 * gap;  // three gaps right of the previous control
                    // The label is one line high and centred on the tallest field of the row.
                    labels[i]->SetBounds(left, bottom + (height - CharHeights(1)) / 2, labelWidth, CharHeights(1));
                    fields[i]->SetLeft(left + labelWidth + gap);
                    previous = fields[i];
                }
                fields[i]->SetBottom(bottom);
                left = fields[i]->Left() + fields[i]->Width() + gap;
                right = std::max(right, left);
            }
            // Only a row with a visible field moves the position up, so hidden rows leave no hole.
            bottom += height + gap;
        }
        end = start;
    }
    box->SetWidth(std::max(right, TextWidth(box->Caption()) + 2 * gap));
    // The extra line makes room for the group box caption at the top.
    box->SetHeight(bottom + CharHeights(1));
}

bool TPartnerForm::Editing() const { return ExitBar->Editing(); }

void TPartnerForm::SetEditing(bool editing)
{
    ExitBar->SetEditing(editing);
    // Options are closed while there are unsaved changes, and otherwise open only if
    // OptionsAllowed agrees.
    Opciones->SetEnabled(!editing && OptionsAllowed());
}

void TPartnerForm::Changed(TObject*)
{
    // Only the first change switches the state; later ones find Editing() already true.
    if (!Loading && !Editing()) SetEditing(true);
}

void TPartnerForm::CheckNumero(TObject*)
{
    if (Loading || !NumeroEdit->Validate()) return;
    const int32_t numero = NumeroEdit->GetELongInt();
    // The record's own number is in use by itself and must pass, so only a different number is
    // looked up.
    if (numero == LoadedNumero || !NumeroExists(numero)) return;
    Refuse("Número ya existe");
    const bool loading = Loading;
    // Putting the old number back raises the edit's OnChange; Loading keeps Changed from taking
    // that for the operator's input.
    Loading = true;
    NumeroEdit->SetValue(LoadedNumero);
    Loading = loading;
    NumeroEdit->SetFocus();
}

void TPartnerForm::OptionsClick(TObject*)
{
    // Stored first, because ButtonClick has no argument and its handlers learn the option from
    // Button.
    Button = Opciones->Button;
    ButtonClick();
}

void TPartnerForm::ButtonClick()
{
    if (OnButton) OnButton(this);
}

// A new record is handed to Alta with the result code. For an existing one the fields are reloaded
// only when it is unknown whether the save took effect; after any other failure the operator's
// entries stay for another try.
void TPartnerForm::AfterFailedSave(int rc, const TAltaIncierta::TGuardia& guardia)
{
    if (Nuevo) {
        (void)Alta.Tras(guardia, rc);
        return;
    }
    if (SaveFailureOf(rc, guardia.corte) != TSaveFailure::OutcomeUnknown) return;
    // The stored record shows what was really saved. If it cannot be read either, only that
    // warning appears.
    if (!ReloadStored()) {
        ShowWarning(kLecturaGuardadaFallida);
        return;
    }
    ShowWarning(kGrabacionIncierta);
}

void TPartnerForm::AltaYaGrabada() { ShowWarning(kAltaYaGrabada); }

void TPartnerForm::Cancel(TObject*)
{
    if (Nuevo) {
        // The pending add is forgotten before the form is filled again, so it cannot affect the
        // next one.
        Alta.Olvidar();
        ShowRecord();
        // Comes after ShowRecord, so that a change event raised while filling the fields cannot
        // leave the form in editing.
        SetEditing(false);
    } else if (!ReloadStored()) {
        ShowWarning(kLecturaGuardadaFallida);
    }
}
