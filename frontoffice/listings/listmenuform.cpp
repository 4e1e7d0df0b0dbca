// TListMenuForm: the listings form.
#include "frontoffice/listings/listmenuform.h"

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/listings/listmenu.h"

TListMenuForm::TListMenuForm(TComponent* owner) : TQForm(owner) {}

void TListMenuForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Menú listados");
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->SetAskToSave(true);  // a traveller entry sheet's layout edited and not stored
    Menu = Create<TListMenu>(this);
    Menu->SetParent(this);
    Menu->SetBounds(GapWidth(), GapWidth(), Menu->Width(), Menu->Height());
    Menu->ExitBar = ExitBar;
    // The menu grows and shrinks with the chosen listing's rows: the form follows it.
    Menu->OnResize = [this](TObject*) {
        if (!layingOut_) Resize();
    };
}

void TListMenuForm::ShowGroup(int group)
{
    Menu->SetGroup(group);
    Resize();
}

void TListMenuForm::SetFecha(uint16_t fecha) { Menu->SetFecha(fecha); }

void TListMenuForm::Resize()
{
    TQForm::Resize();
    if (!Menu || layingOut_) return;
    layingOut_ = true;
    Menu->Resize();
    ExitBar->Resize();
    Menu->SetBounds(GapWidth(), TopPlusGap(*ExitBar), Menu->Width(), Menu->Height());
    FitHeight(*Menu);
    FitWidth(*Menu);
    ExitBar->Resize();
    Center();
    layingOut_ = false;
}
