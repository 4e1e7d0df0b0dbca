// TLimitForm: kind and limit date of the bookings to delete.
#include "frontoffice/audit/windows/limitform.h"

#include <algorithm>
#include <string>
#include <utility>

#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/workingdate.h"
#include "platform/classlib/stdctrls.h"

// Builds a small dialog with a kind list and a limit date and turns the choice into two numbers.
// SetupComponent creates the controls, Resize stacks them above the exit bar and fits the window
// around them. The getters read the controls directly, so the caller must take both values before
// it frees the form.
TLimitForm::TLimitForm(TComponent* owner) : TQForm(owner) {}

void TLimitForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Borrar redodids");
    Bar = Create<TExitBar>(this);
    Bar->SetParent(this);
    TipoLabel = Create<TLabel>(this);
    TipoLabel->SetParent(this);
    TipoLabel->SetCaption("Tipo de redodid");
    FechaLabel = Create<TLabel>(this);
    FechaLabel->SetParent(this);
    FechaLabel->SetCaption("Hasta fecha");
    TipoBox = Create<TQComboBox>(this);
    TipoBox->SetParent(this);
    int widest = 0;
    for (const char* item : {"Anuladas", "Contado", "Crédito", "Todos", "Serie alternativa"}) {
        // This kind stands last, so leaving it out shifts none of the other numbers.
        if (std::string(item) == "Serie alternativa" && !HasAltFact()) break;
        TipoBox->Items().Add(item);
        widest = std::max(widest, TextWidth(item));
    }
    TipoBox->SetWidth(widest + 6 * GapWidth());
    FechaEdit = Create<TDEdit>(this);
    FechaEdit->SetParent(this);
}

void TLimitForm::Resize()
{
    TQForm::Resize();
    // Fitting the window further down can call Resize again; the flag ends that inner call. The
    // pointer tests cover a resize that comes before the controls exist.
    if (resizing_ || !Bar || !FechaEdit) return;
    resizing_ = true;
    const int gap = GapWidth();
    // Labels as wide as their captions, the fields in one column; the rows one gap apart, each
    // label centred on its field.
    int labels = 0;
    for (TLabel* l : {TipoLabel, FechaLabel}) {
        l->SetWidth(TextWidth(l->Caption()));
        labels = std::max(labels, l->Width());
    }
    // With a gap of 8 and a widest label of 90, both fields start at 106.
    const int left = 2 * gap + labels;
    FechaEdit->SetLeft(left);
    FechaEdit->SetBottom(TopPlusGap(*Bar) + 2 * gap);
    TipoBox->SetLeft(left);
    TipoBox->SetBottom(TopPlusGap(*FechaEdit));
    for (auto [label, field] : {std::pair<TLabel*, TControl*>{FechaLabel, FechaEdit}, {TipoLabel, TipoBox}}) {
        label->SetLeft(gap);
        label->SetBottom(field->Bottom() + (field->Height() - label->Height()) / 2);
    }
    FitWidth(TipoBox->Width() >= FechaEdit->Width() ? static_cast<TControl&>(*TipoBox) : *FechaEdit);
    FitHeight(*TipoBox);
    Bar->Resize();
    resizing_ = false;
}

uint16_t TLimitForm::GetFecha() const { return FechaEdit->Date(); }

int32_t TLimitForm::GetTipo() const { return TipoBox->ItemIndex() + 1; }
