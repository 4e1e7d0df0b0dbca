// TIdentCs: the intermediary box: "Intermediario" and a TIntermediarioBox over CENTRAL. The
// owner's setter and Restore raise no event; a choice in the code box that changes the
// intermediary does (OnChange, sender the box).
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/central.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TIntermediarioBox;
class TLabel;

class TIdentCs : public TQGroupBox {
public:
    explicit TIdentCs(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Another number (or any while the current one is 0): the CENTRAL record of that key (zeros
    // when none); always shown.
    void SetIntermediario(int32_t numero);
    void ShowIntermediario();
    void Store();
    void Restore();  // shown, no event
    void BoxChange(TObject* sender);

    int32_t Numero = 0;
    CS_RECORD Record{};
    bool Filling = false;
    std::function<void(TObject*)> OnChange;
    TLabel* Label = nullptr;
    TIntermediarioBox* Box = nullptr;

private:
    int32_t storedNumero_ = 0;
    CS_RECORD storedRecord_{};
    bool arranging_ = false;
};
