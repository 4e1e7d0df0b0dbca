// TIdentEm: the company box "Empresa": number "ZZZZ9", name, tax id "C.I.F." (EMNUMERO and EMCIF,
// exact), "Buscar" and "Nueva". A number or tax id no company has is refused ("Empresa no
// existe") and leaves the box on the empty record.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/empresa.h"
#include "frontoffice/masterdata/identbox.h"

class TIdentEm : public TIdentBox {
public:
    explicit TIdentEm(TComponent* owner);

    // Another number is looked up (the empty record when none) and raises OnChange; always shown.
    // False when a number other than the current one was looked up and not found.
    bool SetEmpresa(int32_t numero);
    void SetEmRecord(const EM_RECORD& record);  // shown, no event
    void ShowEmpresa();
    // Another tax text is looked up (the empty record when none) and raises OnChange; always
    // shown. False when a new text was looked up and not found.
    bool SetCif(const std::string& text);
    void Store();
    void Restore();  // shown, no event

    EM_RECORD Record{};

protected:
    void NumberExit() override;
    void NameExit() override;
    void TaxExit() override;
    void ButtonClick(int index) override;
    void NewFromList(TReScroll& list) override;

private:
    void Buscar();
    void Nueva();

    EM_RECORD storedRecord_{};
    int32_t storedNumero_ = 0;
    std::string storedCif_;
};
