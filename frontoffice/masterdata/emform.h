// TEmForm: the company form "Empresa" on the partner pattern: right "Mant. empresas" (operation
// 12) for saving and deleting, optional obligatory tax id and ledger account, the number and
// ledger account of a new company, a new company refused under a stored name, the mailing lists
// and the notes. A new company is numbered again under the EMPRESA file lock when its proposed
// number was taken meanwhile; a save is one grouped write of the record and its notes.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/empresa.h"
#include "frontoffice/controls/memoform.h"
#include "frontoffice/masterdata/partnerform.h"

class TEstadoBox;
class TListasDeCorreoForm;
class TQButton;
class TQGroupBox;
class TSelectedListasDeCorreoBox;
class TTarjetaPanel;

// The ledger account of company number: the prefix (at most 5 characters), zeros up to digits
// characters (at most 10), then the number (at most 5 digits); empty without a prefix.
std::string CuentaEmpresa(const std::string& prefix, int32_t digits, int32_t numero);

class TEmForm : public TPartnerForm {
public:
    explicit TEmForm(TComponent* owner);
    void SetupComponent() override;

    // Loads a company; a record with change stamp 0 is new: numbered last + 1 and given the
    // ledger account of CONTAUX's company prefix.
    void SetEmRecord(const EM_RECORD& record);
    void ShowRecord() override;
    void ReadFields();
    void Save(TObject* sender) override;
    void MemoChanged(TObject* sender);

    EM_RECORD Record{};
    EM_RECORD* RecordTarget = nullptr;  // receives the record after each save
    bool MemoModificado = false;
    std::string CuentaPropuesta;  // the ledger account given to a new company, "" when none

    TEstadoBox* Estado = nullptr;
    TQButton* ListasButton = nullptr;
    TTarjetaPanel* TarjetaPanel = nullptr;
    TQGroupBox* Adicionales = nullptr;
    TMemoPanel* MemoPanel = nullptr;

protected:
    bool OptionsAllowed() const override { return !Nuevo && Record.Numero != 0; }  // a stored company
    bool NumeroExists(int32_t numero) override;
    void ButtonClick() override;

private:
    // 0, kNombreExiste, or the failed request's result (reported by the cursor).
    int Write();
    // Stored (saved now, or found stored by the check after a cut save): shown, out of editing.
    void Grabado(const EM_RECORD& before);
    void Delete();
    bool ReloadStored() override;
};
