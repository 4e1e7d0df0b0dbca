/*
 * Turns a typed password into a rights mask for the caller. The caller puts the rights it needs
 * into Mask before the dialog runs; Accept tests the password against them, and a successful
 * attempt overwrites that same field with what was granted, as Cancel does with 0. The requirement
 * is therefore gone after either outcome and has to be set again before the dialog is reused.
 */
#include "frontoffice/masterdata/autoform.h"

#include <algorithm>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/masterdata/usecur.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/types.h"

namespace {

constexpr int kClaveMax = 10;    // characters of a password
constexpr int kMarginGaps = 5;   // around the controls
constexpr int kFieldCells = 15;  // width of the password field

}  // namespace

TAutoForm::TAutoForm(TComponent* owner) : TQForm(owner) {}

void TAutoForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Autorizar");
    Label = Create<TLabel>(this);
    Label->SetParent(this);
    Label->SetCaption("Clave");
    Password = Create<TQEdit>(this);
    Password->SetParent(this);
    Password->SetPassword(true);
    Password->SetMaxLength(kClaveMax);
    Password->SetWidth(CharWidths(kFieldCells));
    Password->OnScan = [this](TObject* sender, int& key) {
        // Only a plain Enter submits; a key with bits outside the code mask is left to the field.
        if ((key & vk::CodeMask) != vk::Return || (key & ~vk::CodeMask) != 0) return;
        key = 0;
        Accept(sender);
    };
    AcceptButton = Create<TQButton>(this);
    AcceptButton->SetParent(this);
    AcceptButton->SetCaption("Aceptar");
    AcceptButton->OnClick = [this](TObject* sender) { Accept(sender); };
    CancelButton = Create<TQButton>(this);
    CancelButton->SetParent(this);
    CancelButton->SetCaption("Cancelar");
    CancelButton->OnClick = [this](TObject* sender) { Cancel(sender); };
    SetActiveControl(Password);
    Resize();
}

void TAutoForm::Resize()
{
    // Setting the client size below can call Resize again, so the flag stops a nested pass. The
    // pointer tests cover a call before SetupComponent has made the controls.
    if (!arranging_ && Label && Password && AcceptButton && CancelButton) {
        arranging_ = true;
        const int gap = GapWidth();
        const int margin = kMarginGaps * gap;
        AcceptButton->SetLeft(margin);
        AcceptButton->SetBottom(margin);
        CancelButton->SetLeft(RightPlusGap(*AcceptButton));
        CancelButton->SetBottom(margin);
        // Positions count from the bottom edge, so the rows are built upward from the buttons. The
        // label is centred on the field: with a field 24 high and a label 16 high it is lifted by
        // 4.
        const int row = TopPlusGap(*AcceptButton);
        Label->SetLeft(margin);
        Label->SetBottom(row + (Password->Height() - Label->Height()) / 2);
        Password->SetLeft(RightPlusGap(*Label));
        Password->SetBottom(row);
        const int right = std::max(Password->Left() + Password->Width(), CancelButton->Left() + CancelButton->Width());
        SetClientWidth(right + margin);
        SetClientHeight(Password->Top() + margin);
        Center();
        arranging_ = false;
    }
    TQForm::Resize();
}

void TAutoForm::Accept(TObject*)
{
    if (EsClaveMaestra(Password->Caption())) {
        Mask = kDerechoSiempre;
        SetModalResult(mrOk);
        return;
    }
    const int32_t granted = ClaveAutoriza(Password->Caption());
    // Every required bit must be granted: with 6 required, 7 passes and 4 fails. A failure leaves
    // Mask alone, so the next attempt meets the same requirement.
    if ((granted & Mask) != Mask) {
        ShowWarning("Clave errónea");
        return;
    }
    Mask = granted;
    SetModalResult(mrOk);
}

void TAutoForm::Cancel(TObject*)
{
    Mask = 0;
    SetModalResult(mrCancel);
}
