/*
 * Builds the window and stacks its parts from the bottom up: exit bar, night panel, agency strip.
 * Accept and cancel on the bar go to the panel's Save and Cancel, and the panel gets the bar back
 * so that it can report its editing state. Both record setters use children created in
 * SetupComponent, so that must have run first.
 */
#include "frontoffice/booking/cuposagdiaform.h"

#include "frontoffice/booking/cuposagdiapanel.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/rebevel.h"

TCuposAgDiaForm::TCuposAgDiaForm(TComponent* owner) : TQForm(owner) {}

void TCuposAgDiaForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Detalle diario");
    AgBevel = Create<TAgBevel>(this);
    AgBevel->SetParent(this);
    Panel = Create<TCuposAgDiaPanel>(this);
    Panel->SetParent(this);
    ExitBar = Create<TExitBar>(this);
    ExitBar->SetParent(this);
    ExitBar->SetAskToSave(true);
    ExitBar->OnExitClick = [this](TObject*) { Close(); };
    ExitBar->OnAccept = [this](TObject*) { (void)Panel->Save(); };  // a refusal was reported
    ExitBar->OnCancel = [this](TObject*) { Panel->Cancel(); };
    Panel->SetExitBar(ExitBar);
    Resize();
}

void TCuposAgDiaForm::Resize()
{
    // A call before the bar exists, or one nested in the layout below, goes to the base class
    // alone; without the flag the size changes made here could start the layout again.
    if (!ExitBar || !Panel || inResize_) return TQForm::Resize();
    inResize_ = true;
    const int gap = GapWidth();
    SetClientWidth(Panel->Width() + 2 * gap);
    ExitBar->Resize();
    Panel->SetBounds(gap, TopPlusGap(*ExitBar), Panel->Width(), Panel->Height());
    AgBevel->SetBounds(gap, TopPlusGap(*Panel), Panel->Width(), AgBevel->Height());
    FitHeight(*AgBevel);
    ExitBar->Resize();
    Center();
    inResize_ = false;
    TQForm::Resize();
}

void TCuposAgDiaForm::SetAgRecord(const AG_RECORD& ag)
{
    AgBevel->SetAgRecord(ag);
    Panel->SetAgRecord(ag);
}

void TCuposAgDiaForm::SetCqRecord(const CQ_RECORD& cq) { Panel->SetCqRecord(cq); }
