// TIdentPv: the supplier box "Proveedor": number "ZZZZ9", name, tax id "C.I.F." (PVNUMERO and
// PVCIF, exact) and "Buscar". A number or tax id no supplier has is refused ("Proveedor no
// existe") and leaves the box on the empty record.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/prove.h"
#include "frontoffice/masterdata/identbox.h"

class TIdentPv : public TIdentBox {
public:
    explicit TIdentPv(TComponent* owner);

    // Another number is looked up (the empty record when none) and raises OnChange; always shown.
    // False when a number other than the current one was looked up and not found.
    bool SetProveedor(int32_t numero);
    void ShowProveedor();
    bool SetCif(const std::string& text);  // as TIdentEm::SetCif, through PVCIF
    // For an operator who may only read the whole box is read-only; otherwise the edits follow
    // the flag and the button is disabled while it is set.
    void SetReadOnly(bool flag) override;

    PV_RECORD Record{};

protected:
    void NumberExit() override;
    void TaxExit() override;
    void ButtonClick(int index) override;
    void NewFromList(TReScroll& list) override;
};
