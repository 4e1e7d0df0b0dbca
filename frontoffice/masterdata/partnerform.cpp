#include "frontoffice/masterdata/partnerform.h"

#include <algorithm>

#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "platform/classlib/stdctrls.h"

namespace {

bool Continues(const std::string& caption) { return !caption.empty() && caption[0] == '-'; }
bool Alternative(const std::string& caption) { return !caption.empty() && caption[0] == '#'; }
std::string Shown(const std::string& caption) { return Continues(caption) || Alternative(caption) ? caption.substr(1) : caption; }

}  // namespace

TPartnerForm::TPartnerForm(TComponent* owner) : TQForm(owner) {}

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
    for (size_t i = 0; i < table.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        Captions.emplace_back(table[i].Caption);
        auto* label = Create<TLabel>(Datos);
        label->SetParent(Datos);
        label->SetCaption(Shown(Captions.back()));
        label->SetWidth(TextWidth(label->Caption()));
        Labels.push_back(label);
        TControl* control = nullptr;
        if (n == 1) {
            NumeroEdit = Create<TNEdit>(Datos);
            NumeroEdit->SetEType('L');
            NumeroEdit->SetEMask(std::string(static_cast<size_t>(numberDigits - 1), 'Z') + "9");
            NumeroEdit->SetWidth(CharWidths(numberDigits + 1));
            NumeroEdit->OnChange = [this](TObject* s) { Changed(s); };
            NumeroEdit->OnExit = [this](TObject* s) { CheckNumero(s); };
            control = NumeroEdit;
        } else if (make) {
            control = make(n);
        }
        if (!control) {
            auto* edit = Create<TQEdit>(Datos);
            edit->SetMaxLength(table[i].Length);
            edit->SetWidth(CharWidths(table[i].Length + 1));
            edit->OnChange = [this](TObject* s) { Changed(s); };
            control = edit;
        }
        control->SetParent(Datos);
        Fields.push_back(control);
        RowVisible.push_back(true);
    }
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->OnAccept = [this](TObject* s) { Save(s); };
    ExitBar->OnCancel = [this](TObject* s) { Cancel(s); };
}

void TPartnerForm::Resize()
{
    TQForm::Resize();
    if (Arranging || !ExitBar) return;
    Arranging = true;
    const int gap = GapWidth();
    int mainWidth = 0;
    int sideWidth = 0;
    for (size_t i = 0; i < Fields.size(); ++i) {
        Labels[i]->SetVisible(RowVisible[i] && !Alternative(Captions[i]) && !Shown(Captions[i]).empty());
        Fields[i]->SetVisible(RowVisible[i] && Fields[i]->Visible());
        if (!RowVisible[i]) continue;
        int& widest = Continues(Captions[i]) ? sideWidth : mainWidth;
        widest = std::max(widest, TextWidth(Shown(Captions[i])));
    }
    // Rows from the last field upwards.
    int bottom = gap;
    int right = 0;
    for (size_t end = Fields.size(); end > 0;) {
        size_t start = end - 1;
        while (start > 0 && (Continues(Captions[start]) || Alternative(Captions[start]))) --start;
        int height = CharHeights(1);
        for (size_t i = start; i < end; ++i)
            if (RowVisible[i]) height = std::max(height, Fields[i]->Height());
        if (RowVisible[start]) {
            int left = gap;
            TControl* previous = nullptr;
            for (size_t i = start; i < end; ++i) {
                if (!RowVisible[i]) continue;
                if (Alternative(Captions[i]) && previous) {
                    Fields[i]->SetLeft(previous->Left());
                } else {
                    const bool side = i != start;
                    const int labelWidth = side ? sideWidth : mainWidth;
                    if (side) left += 2 * gap;  // three gaps right of the previous control
                    Labels[i]->SetBounds(left, bottom + (height - CharHeights(1)) / 2, labelWidth, CharHeights(1));
                    Fields[i]->SetLeft(left + labelWidth + gap);
                    previous = Fields[i];
                }
                Fields[i]->SetBottom(bottom);
                left = Fields[i]->Left() + Fields[i]->Width() + gap;
                right = std::max(right, left);
            }
            bottom += height + gap;
        }
        end = start;
    }
    Datos->SetWidth(std::max(right, TextWidth(Datos->Caption()) + 2 * gap));
    Datos->SetHeight(bottom + CharHeights(1));
    // The form: exit bar, then Below, then the group box with "Opciones" at its right.
    const int barTop = gap + TExitBar::ButtonHeight();
    int y = barTop + gap;
    int width = Datos->Width();
    for (TControl* c : Below) {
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
    width = std::max(width, Opciones->Left() + Opciones->Width() - gap);
    SetClientWidth(width + 2 * gap);
    SetClientHeight(Datos->Top() + gap);
    ExitBar->Resize();
    Arranging = false;
}

bool TPartnerForm::Editing() const { return ExitBar->Editing(); }

void TPartnerForm::SetEditing(bool editing)
{
    ExitBar->SetEditing(editing);
    Opciones->SetEnabled(!editing && OptionsAllowed());
}

void TPartnerForm::Changed(TObject*)
{
    if (!Loading && !Editing()) SetEditing(true);
}

void TPartnerForm::CheckNumero(TObject*)
{
    if (Loading || !NumeroEdit->Validate()) return;
    const int32_t numero = NumeroEdit->GetELongInt();
    if (numero == LoadedNumero || !NumeroExists(numero)) return;
    Refuse("Número ya existe");
    const bool loading = Loading;
    Loading = true;
    NumeroEdit->SetValue(LoadedNumero);
    Loading = loading;
    NumeroEdit->SetFocus();
}

void TPartnerForm::OptionsClick(TObject*)
{
    Button = Opciones->Button;
    ButtonClick();
}

void TPartnerForm::ButtonClick()
{
    if (OnButton) OnButton(this);
}
