// TTextPanel: the letter texts page.
#include "frontoffice/accounting/windows/textpanel.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/helpers/operador.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tedit.h"

namespace {

// Edits the letter texts kept in CARTAS, one record per kind. Choosing a kind sets kind_ and
// LoadCarta reads its record into record_ and the controls. Typing then reaches TextChanged, and
// SetEditing shows the two buttons and locks the kind. Accepting builds a record from record_ and
// the controls, writes it and loads it again; cancelling just loads again. While loading_ is set,
// changes to the controls do not count as typing.
constexpr const char* kKinds[] = {"Cartas de pago", "Cartas de reclamación"};
// Resize relies on this order: the first two stand above the memos, the last two beside the number
// fields.
constexpr const char* kLabels[] = {"Cabecera", "Despedida", "Salto inicial", "Margen"};
// Must match the array size of 6 written in the two functions below; it also sets the height of
// the memos.
constexpr int kLineas = 6;

// The memo's lines 1..6 into the record's lines, each cut to what the record holds; lines past
// the sixth are dropped, missing ones stored empty.
void StoreLineas(TMemo& memo, ZStr<60> (&lineas)[6])
{
    const TStringList& lines = memo.Lines();
    // Missing lines are written as empty text, so a shorter letter clears what the record held.
    // With two lines typed, places 2 to 5 become empty.
    for (int i = 0; i < kLineas; ++i) lineas[i].SetTextCut(i < lines.Count() ? lines[i] : std::string());
}

// Hands over all six lines, the empty ones too, so the memo shows the same number of lines for a
// new letter as for a full one.
void ShowLineas(TMemo& memo, const ZStr<60> (&lineas)[6])
{
    std::vector<std::string> lines;
    for (const ZStr<60>& l : lineas) lines.push_back(l.Text());
    memo.Lines().Assign(lines);
}

}  // namespace

TTextPanel::TTextPanel(TComponent* owner) : TQPanel(owner) {}

// Creates the controls, loads kind 1 and then connects the change handlers. SetEditing comes last
// because it hides the buttons, which have to exist by then.
void TTextPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    KindGroup = Create<TRadioGroup>(this);
    KindGroup->SetParent(this);
    KindGroup->SetCaption("");
    // Both buttons take the width of the longer caption, so the group can be sized from the first
    // one.
    int wide = 0;
    for (const char* k : kKinds) wide = std::max(wide, TextWidth(k));
    for (size_t i = 0; i < KindButtons.size(); ++i) {
        KindButtons[i] = Create<TRadioButton>(KindGroup);
        KindButtons[i]->SetParent(KindGroup);
        KindButtons[i]->SetCaption(kKinds[i]);
        KindButtons[i]->SetWidth(wide + CharWidths(5));
        KindButtons[i]->OnClick = [this](TObject* sender) { KindClick(sender); };
    }
    KindButtons[0]->SetChecked(true);
    for (size_t i = 0; i < Labels.size(); ++i) {
        Labels[i] = Create<TLabel>(this);
        Labels[i]->SetParent(this);
        Labels[i]->SetCaption(kLabels[i]);
    }
    // The loop runs over the addresses of the members, so that each new control is stored in its
    // own member.
    for (TMemo** memo : {&Cabecera, &Despedida}) {
        *memo = Create<TMemo>(this);
        (*memo)->SetParent(this);
        (*memo)->SetWidth(CharWidths(40));
        (*memo)->SetHeight(CharHeights(kLineas) + GapWidth());
    }
    for (TNEdit** edit : {&SaltoInicial, &Margen}) {
        *edit = Create<TNEdit>(this);
        (*edit)->SetParent(this);
        (*edit)->SetEType('L');
        (*edit)->SetEMask("Z9");
        (*edit)->SetWidth(CharWidths(4));
    }
    AcceptButton = Create<TAcceptButton>(this);
    AcceptButton->SetParent(this);
    AcceptButton->OnClick = [this](TObject* sender) { AcceptClick(sender); };
    CancelButton = Create<TCancelButton>(this);
    CancelButton->SetParent(this);
    CancelButton->OnClick = [this](TObject* sender) { CancelClick(sender); };
    kind_ = 1;
    LoadCarta();
    for (TMemo* memo : {Cabecera, Despedida}) memo->OnChange = [this](TObject* sender) { TextChanged(sender); };
    for (TNEdit* edit : {SaltoInicial, Margen}) edit->OnChange = [this](TObject* sender) { TextChanged(sender); };
    if (IsSoloLectura()) SetReadOnly(true);
    SetEditing(false);
}

// Coordinates grow upwards from the bottom edge: the radio group at the left, the labels and
// fields in a column to its right from the top down, the buttons under them.
void TTextPanel::Resize()
{
    const int gap = GapWidth();
    const int row = KindButtons[0]->Height();
    // Two rows and three gaps, flush with the upper edge of the panel. With a gap of 4 and rows of
    // 20 the group is 52 high, the second button spans 4 to 24 and the first 28 to 48.
    KindGroup->SetBounds(gap, Height() - 3 * gap - 2 * row, KindButtons[0]->Width() + 2 * gap, 3 * gap + 2 * row);
    KindButtons[0]->SetBounds(gap, gap + row + gap, KindButtons[0]->Width(), row);
    KindButtons[1]->SetBounds(gap, gap, KindButtons[1]->Width(), row);
    int labelWidth = 0;
    for (const char* l : kLabels) labelWidth = std::max(labelWidth, TextWidth(l));
    const int left = RightPlusGap(*KindGroup);
    int top = Height() - gap;
    // Puts a label with its upper edge at top and moves top to one gap below it. With top at 396,
    // a row of 20 and a gap of 4, the label spans 376 to 396 and top becomes 372.
    const auto label = [&](TLabel* l) {
        l->SetBounds(left, top - row, labelWidth, row);
        top = l->Bottom() - gap;
    };
    label(Labels[0]);
    Cabecera->SetBounds(left, top - Cabecera->Height(), Cabecera->Width(), Cabecera->Height());
    top = Cabecera->Bottom() - gap;
    label(Labels[1]);
    Despedida->SetBounds(left, top - Despedida->Height(), Despedida->Width(), Despedida->Height());
    top = Despedida->Bottom() - gap;
    for (size_t i = 0; i < 2; ++i) {
        TNEdit* edit = i == 0 ? SaltoInicial : Margen;
        label(Labels[2 + i]);
        // The field shares its label's lower edge. The label has already moved top down for the
        // next row, so the field does not move it again.
        edit->SetBounds(RightPlusGap(*Labels[2 + i]), Labels[2 + i]->Bottom(), edit->Width(), edit->Height());
    }
    AcceptButton->SetBounds(left, gap, AcceptButton->Width(), AcceptButton->Height());
    CancelButton->SetBounds(Width() - gap - CancelButton->Width(), gap, CancelButton->Width(), CancelButton->Height());
    TQPanel::Resize();
}

// The button's place gives the kind: the second button, index 1, selects kind 2. Loading at once
// loses no typing, because SetEditing disables these buttons while a change is pending.
void TTextPanel::KindClick(TObject* sender)
{
    for (size_t i = 0; i < KindButtons.size(); ++i)
        if (sender == KindButtons[i]) kind_ = static_cast<int32_t>(i) + 1;
    LoadCarta();
}

void TTextPanel::LoadCarta()
{
    // Filling the controls below fires their change handlers. This flag makes SetEditing ignore
    // them until the load is done.
    loading_ = true;
    OwnTable cartas("CARTAS");
    existed_ = cartas->Find(kind_);
    // A kind without a record starts from a zeroed one, so its texts and numbers come up empty or
    // zero, with nothing left from the kind shown before.
    record_ = existed_ ? cartas->Rec<CA_RECORD>() : CA_RECORD{};
    ShowLineas(*Cabecera, record_.Cabecera);
    ShowLineas(*Despedida, record_.Cierre);
    const int32_t salto = record_.SaltoInicial;
    const int32_t margen = record_.MargenIzquierdo;
    SaltoInicial->SetValue(salto);
    Margen->SetValue(margen);
    loading_ = false;
}

void TTextPanel::AcceptClick(TObject*)
{
    if (ReadOnly()) return;
    // Starting from the loaded record carries over whatever this page does not show.
    CA_RECORD carta = record_;
    carta.Estado = ' ';
    // A kind that had no record was loaded as zeros, so the key has to be filled in here before
    // the write.
    carta.Numero = kind_;
    StoreLineas(*Cabecera, carta.Cabecera);
    StoreLineas(*Despedida, carta.Cierre);
    carta.SaltoInicial = SaltoInicial->GetELongInt();
    carta.MargenIzquierdo = Margen->GetELongInt();
    OwnTable cartas("CARTAS");
    cartas->Rec<CA_RECORD>() = carta;
    // Over the record as loaded (a kind that had none only where none is yet): a refusal, one
    // changed elsewhere too, keeps what was typed, still editing ("Cancelar" reads the stored one).
    const TServerCutWatch corte;
    // One call serves both a stored kind and a new one. The watch above is created first so that
    // it covers the whole write, and SaveFailureOf uses it to tell a refusal from an unknown
    // outcome.
    result_ = cartas->Update();
    const TSaveFailure fin = SaveFailureOf(result_, corte);
    // A plain refusal returns before the reload, so the typed text and the editing state both
    // survive. The box is shown here unless the table has already reported the failure.
    if (result_ != 0 && fin != TSaveFailure::OutcomeUnknown) {
        if (!cartas->FailureReported()) ReportWriteFailure(result_, DbWrite::Update, "CARTAS");
        return;
    }
    // Reached after a success and also when the outcome is unknown. In the second case the reload
    // shows what can be read now, and the warning follows once the page is up to date.
    LoadCarta();
    SetEditing(false);
    if (result_ != 0 && fin == TSaveFailure::OutcomeUnknown) ShowWarning(kGrabacionIncierta);
}

void TTextPanel::CancelClick(TObject*)
{
    // The load has to finish first: SetEditing returns at once while loading_ is set, and the
    // buttons would stay on screen.
    LoadCarta();
    SetEditing(false);
}

// Runs at every change of the memos and number fields; repeating it during one edit changes
// nothing further.
void TTextPanel::TextChanged(TObject*) { SetEditing(true); }

void TTextPanel::SetEditing(bool editing)
{
    if (loading_) return;
    editing_ = editing;
    AcceptButton->SetVisible(editing);
    CancelButton->SetVisible(editing);
    // The kind is locked during an edit because choosing another would load over the typed text
    // and move the pending save to another record.
    for (TRadioButton* b : KindButtons) b->SetEnabled(!editing);
}
