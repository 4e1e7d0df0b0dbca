/*
 * Wraps a breakdown panel and an exit bar in a window whose size follows the panel. SetModo and
 * SetValor pass straight on to the panel, so SetupComponent must have run before them.
 */
#include "frontoffice/stay/mantenform.h"

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/stay/mantenpanel.h"

TMantenForm::TMantenForm(TComponent* owner) : TQForm(owner) {}

void TMantenForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Averías");
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    Panel = Create<TMantenPanel>(this);
    Panel->SetParent(this);
    Panel->ExitBar = ExitBar;
    Resize();
}

void TMantenForm::SetModo(char modo) { Panel->SetModo(modo); }
void TMantenForm::SetValor(int32_t valor) { Panel->SetValor(valor); }

void TMantenForm::Resize()
{
    if (!Panel || !ExitBar) return TQForm::Resize();
    if (!arranging_) {
        arranging_ = true;
        const int gap = GapWidth();
        // The panel settles its size first, as the form's width is taken from it. The bar then
        // adapts to that width before the panel is placed above it, and once more after FitHeight.
        Panel->Resize();
        SetClientWidth(Panel->Width() + 2 * gap);
        ExitBar->Resize();
        Panel->SetBounds(gap, TopPlusGap(*ExitBar), Panel->Width(), Panel->Height());
        FitHeight(*Panel);
        ExitBar->Resize();
        Center();
        arranging_ = false;
    }
    TQForm::Resize();
}
