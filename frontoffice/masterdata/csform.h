// TCsForm: the intermediary form "Intermediario" on the partner pattern, writing the replicated
// table CENTRAL: a new intermediary is added only under a free number, renumbering is one grouped
// write (the old key deleted, the new one added, or neither), a deletion is refused while a
// booking names the intermediary, and every option button is reported through OnButton (7 after
// the deletion too). No change events, no record target.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/central.h"
#include "frontoffice/masterdata/partnerform.h"

class TCsForm : public TPartnerForm {
public:
    explicit TCsForm(TComponent* owner);
    void SetupComponent() override;

    // Loads an intermediary; number 0 is a new one: number editable, options disabled.
    void SetCsRecord(const CS_RECORD& record);
    void ShowRecord() override;
    void ReadFields();
    void Save(TObject* sender) override;

    CS_RECORD Record{};

protected:
    bool OptionsAllowed() const override { return LoadedNumero != 0; }
    bool NumeroExists(int32_t numero) override;
    void ButtonClick() override;

private:
    // 0, kNumeroTomado, or the failed request's result (reported by the table).
    int Write(const CS_RECORD& old, bool found);
    void Delete();
    bool ReloadStored() override;
};
