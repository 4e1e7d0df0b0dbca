/*
 * Waits for a card swipe behind a modal dialog by polling, since the card data arrives in the
 * TPayLink and not in the window. LeerTarjetaCredito moves to the main thread and shows the form;
 * a timer then asks PayLink whether the card is complete and ends the dialog with mrOk, while the
 * button cancels the swipe and ends it with mrCancel. The function returns nothing, so the caller
 * learns the outcome from the same TPayLink, which must outlive the call.
 */
#include "frontoffice/billing/readcreditcard.h"

#include <algorithm>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/redodidtion/paylink.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/ttimer.h"
#include "platform/classlib/types.h"

TReadCreditCard::TReadCreditCard(TComponent* owner, TPayLink& payLink) : TQForm(owner), PayLink(payLink) {}

void TReadCreditCard::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Leer tarjeta de crédito");
    Linea1 = Create<TLabel>(this);
    Linea1->SetParent(this);
    Linea1->SetCaption("Pase la tarjeta de crédito por el lector,");
    Linea1->SetBounds(0, 0, CharWidths(40), Linea1->Height());
    Linea2 = Create<TLabel>(this);
    Linea2->SetParent(this);
    Linea2->SetCaption("o pulse \"Cancelar");
    Linea2->SetBounds(0, 0, CharWidths(40), Linea2->Height());
    CancelButton = Create<TButton>(this);
    CancelButton->SetParent(this);
    CancelButton->SetCaption("Cancelar operación");
    CancelButton->OnClick = [this](TObject* sender) { Cancelar(sender); };
    Timer = Create<TTimer>(this);
    Timer->SetInterval(500);
    Timer->OnTimer = [this](TObject* sender) { TimerTick(sender); };
    Timer->Start();
}

// Lays out from the bottom up: button, second line, first line. The pointer test covers a call
// before SetupComponent has made the controls, and Arranging stops the size changes made here from
// starting the layout again.
void TReadCreditCard::Resize()
{
    if (!Arranging && Linea1 && Linea2 && CancelButton) {
        Arranging = true;
        const int gap = GapWidth();
        CancelButton->SetWidth(std::max(CancelButton->Width(), TextWidth(CancelButton->Caption()) + 4 * gap));  // caption whole
        CancelButton->SetBottom(gap);
        Linea2->SetBottom(TopPlusGap(*CancelButton));
        Linea2->SetLeft(gap);
        Linea1->SetBottom(TopPlusGap(*Linea2));
        Linea1->SetLeft(gap);
        CancelButton->SetLeft(std::max(gap, (RightPlusGap(*Linea1) - CancelButton->Width()) / 2));
        FitWidth(*Linea1);
        FitHeight(*Linea1);
        Center();
        Arranging = false;
    }
    TQForm::Resize();
}

void TReadCreditCard::TimerTick(TObject*)
{
    if (!PayLink.CardComplete()) return;
    // Stopped first, so no later tick can set the result again while the dialog closes.
    Timer->Stop();
    SetModalResult(mrOk);
}

void TReadCreditCard::Cancelar(TObject*)
{
    Timer->Stop();
    PayLink.CancelSwipe();
    SetModalResult(mrCancel);
}

void LeerTarjetaCredito(TPayLink& payLink)
{
    RunOnMainThread([&payLink] {
        // Without this test the dialog would open only to close at its first tick, half a second
        // later.
        if (payLink.CardComplete()) return;  // swiped before the dialog came up
        auto form = CreateUnique<TReadCreditCard>(nullptr, payLink);
        form->ShowModal();
    });
}
