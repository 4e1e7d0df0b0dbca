// TPvForm: the supplier form "Proveedor" on the partner pattern: sixteen plain fields, right
// "Mant. proveedores" (operation 15) for saving, a new supplier's number typed by the operator
// and stored only while no supplier holds it (checked again under the PROVE file lock), and the
// option buttons "Compras" and "Borrar" reported to the opener, then said not yet available
// (no opener acts on them).
#pragma once
#include <cstdint>

#include "frontoffice/client/records/prove.h"
#include "frontoffice/masterdata/partnerform.h"

class TPvForm : public TPartnerForm {
public:
    explicit TPvForm(TComponent* owner);
    void SetupComponent() override;

    // Loads a supplier; number 0 is a new one, whose number field is the only editable one.
    void SetPvRecord(const PV_RECORD& record);
    void ShowRecord() override;
    void ReadFields();
    void Save(TObject* sender) override;

    PV_RECORD Record{};
    PV_RECORD* RecordTarget = nullptr;  // receives the record after each save

protected:
    bool OptionsAllowed() const override { return LoadedNumero != 0; }
    bool NumeroExists(int32_t numero) override;
    void ButtonClick() override;

private:
    // 0, kNumeroTomado, or the failed request's result (reported by the cursor).
    int Write();
    // Stored (saved now, or found stored by the check after a cut save): shown, out of editing.
    void Grabado(const PV_RECORD& before);
    bool ReloadStored() override;
};
