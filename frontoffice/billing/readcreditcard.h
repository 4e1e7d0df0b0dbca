// TReadCreditCard: the swipe dialog of a card payment, shown while PayLink waits for the card
// (installed into the model's hook by RegisterBillingHooks).
#pragma once
#include "frontoffice/foundation/windows/qform.h"

class TButton;
class TLabel;
class TPayLink;
class TTimer;

class TReadCreditCard : public TQForm {
public:
    TReadCreditCard(TComponent* owner, TPayLink& payLink);
    void SetupComponent() override;
    void Resize() override;

    // Every 500 ms: closes the dialog once the card is complete.
    void TimerTick(TObject* sender);
    // "Cancelar operación": the swipe is cancelled and the dialog closes.
    void Cancelar(TObject* sender);

    TPayLink& PayLink;
    bool Arranging = false;
    TLabel* Linea1 = nullptr;
    TLabel* Linea2 = nullptr;
    TButton* CancelButton = nullptr;
    TTimer* Timer = nullptr;
};

// Shows TReadCreditCard modally on the main thread and waits for it (callable from any thread).
void LeerTarjetaCredito(TPayLink& payLink);
