/*
 * Builds a window around one partner list and stacks it from the bottom up: exit button, list,
 * optional side control. SetupComponent must run before SetTipo, because Resize returns at once
 * while there is no exit button.
 */
#include "frontoffice/masterdata/rescrollform.h"

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/agscroll.h"
#include "frontoffice/masterdata/clscroll.h"
#include "frontoffice/masterdata/emscroll.h"
#include "frontoffice/masterdata/pvscroll.h"

TReScrollForm::TReScrollForm(TComponent* owner) : TQForm(owner) {}

void TReScrollForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Localizar");
    ExitButton = Create<TExitButton>(this);
    ExitButton->SetParent(this);
    ExitButton->SetLeft(GapWidth());
    ExitButton->SetBottom(GapWidth());
}

void TReScrollForm::SetTipo(char letter)
{
    Tipo = letter;
    switch (letter) {
    case 'A': List = Create<TAgScroll>(this); break;
    case 'C': List = Create<TClScroll>(this); break;
    case 'E': List = Create<TEmScroll>(this); break;
    case 'P': List = Create<TPvScroll>(this); break;
    default: return;
    }
    // A provisional place; Resize moves the list above the exit button.
    List->SetParent(this);
    List->SetLeft(GapWidth());
    List->SetBottom(GapWidth());
    Resize();
}

void TReScrollForm::Resize()
{
    TQForm::Resize();
    if (arranging_ || !ExitButton) return;
    arranging_ = true;
    const int gap = GapWidth();
    if (List) {
        List->Resize();
        List->SetLeft(gap);
        List->SetBottom(TopPlusGap(*ExitButton));
        SetClientWidth(List->Left() + List->Width() + gap);
        // A side control set after SetTipo is placed only by the next Resize, and the form's
        // height is then measured from it instead of from the list.
        if (SideControl) {
            SideControl->SetLeft(gap);
            SideControl->SetWidth(List->Width());
            SideControl->SetBottom(TopPlusGap(*List));
            SetClientHeight(TopPlusGap(*SideControl));
        } else {
            SetClientHeight(TopPlusGap(*List));
        }
    }
    ::FitWidth(*ExitButton);
    ++Layouts;
    arranging_ = false;
    Center();
}
