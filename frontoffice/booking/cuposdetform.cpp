/*
 * Stacks exit button, list panel and agency strip from the bottom up and hands the chosen agency
 * and date to the panel, which does the reading. The strip stays hidden until SetAgRecord supplies
 * an agency.
 */
#include "frontoffice/booking/cuposdetform.h"

#include "frontoffice/booking/cuposdetpanel.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/rebevel.h"

TCuposDetForm::TCuposDetForm(TComponent* owner) : TQForm(owner) {}

void TCuposDetForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Detalle de cupos");
    AgBevel = Create<TAgBevel>(this);
    AgBevel->SetParent(this);
    AgBevel->SetVisible(false);
    Panel = Create<TCuposDetPanel>(this);
    Panel->SetParent(this);
    ExitButton = Create<TExitButton>(this);
    ExitButton->SetParent(this);
    ExitButton->OnClick = [this](TObject*) { Close(); };
    Resize();
}

void TCuposDetForm::Resize()
{
    if (!ExitButton || !Panel || inResize_) return TQForm::Resize();
    inResize_ = true;
    const int gap = GapWidth();
    ExitButton->SetBounds(gap, gap, CharWidths(10), CharHeights(1) + gap);
    Panel->SetBounds(gap, TopPlusGap(*ExitButton), Panel->Width(), Panel->Height());
    SetClientWidth(Panel->Width() + 2 * gap);
    AgBevel->SetBounds(gap, TopPlusGap(*Panel), Panel->Width(), AgBevel->Height());
    // The topmost visible control decides the height, so a hidden strip leaves no empty band.
    FitHeight(AgBevel->Visible() ? static_cast<const TControl&>(*AgBevel) : static_cast<const TControl&>(*Panel));
    Center();
    inResize_ = false;
    TQForm::Resize();
}

void TCuposDetForm::SetAgRecord(const AG_RECORD& ag, uint16_t fecha)
{
    AgBevel->SetAgRecord(ag);
    AgBevel->SetVisible(true);
    // The agency must go in before SetModo, which already starts a read with the panel's agency
    // number; SetFecha then asks for a new selection from the given night.
    Panel->SetAgRecord(ag);
    Panel->SetModo('A');
    Panel->SetFecha(fecha);
    Resize();
}
