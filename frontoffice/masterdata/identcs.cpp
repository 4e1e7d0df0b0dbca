/*
 * Keeps an intermediary's number and CENTRAL record in step with a code box. A choice arrives in
 * BoxChange, which loads the record through SetIntermediario and then tells the owner. Writing the
 * code back to the control happens under Filling, so the control's own event is not taken for a
 * choice.
 */
#include "frontoffice/masterdata/identcs.h"

#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/identbox.h"
#include "frontoffice/masterdata/identlayout.h"
#include "platform/classlib/stdctrls.h"

TIdentCs::TIdentCs(TComponent* owner) : TQGroupBox(owner) {}

void TIdentCs::SetupComponent()
{
    TQGroupBox::SetupComponent();
    Label = Create<TLabel>(this);
    Label->SetParent(this);
    Label->SetCaption("Intermediario");
    Label->SetWidth(TextWidth("Intermediario"));
    Box = Create<TIntermediarioBox>(this);
    Box->SetParent(this);
    Box->OnItemSelect = [this](TObject* sender, int) { BoxChange(sender); };
    Resize();
}

void TIdentCs::Resize()
{
    TQGroupBox::Resize();
    // Placing can resize the box and so come back here; the test stands before the guard, whose
    // destructor would otherwise clear the flag too early.
    if (arranging_ || !Box) return;
    TFlagOn arranging(arranging_);
    PlaceLabelAndControl(*this, *Label, *Box);
}

void TIdentCs::SetIntermediario(int32_t numero)
{
    // Numero keeps the number asked for even when CENTRAL has no such record; only Record is
    // zeroed.
    if (numero != Numero || Numero == 0) {
        Numero = numero;
        OwnTable t("CENTRAL");
        Record = t->Find(numero) ? t->Rec<CS_RECORD>() : CS_RECORD{};
    }
    ShowIntermediario();
}

void TIdentCs::ShowIntermediario()
{
    TFlagOn filling(Filling);
    Box->SetCode(Numero);
}

void TIdentCs::Store()
{
    storedNumero_ = Numero;
    storedRecord_ = Record;
}

void TIdentCs::Restore()
{
    Numero = storedNumero_;
    Record = storedRecord_;
    ShowIntermediario();
}

void TIdentCs::BoxChange(TObject*)
{
    if (Filling) return;  // the box writing its control
    const int32_t code = Box->GetCode();
    if (code == Numero) return;
    SetIntermediario(code);
    if (OnChange) OnChange(this);
}
