// TAgForm: the agency form "Agencia" on the partner pattern: "Datos generales", "Datos
// contables" and "Datos fiscales", the options of an agency, right "Mant. agencias" (operation 4)
// for saving and deleting, right 22 for the state and right 23 for the accounting and fiscal
// data. A new agency is proposed the smallest number AGTABLA does not hold and stored only when
// that number is still free under the AGENCIA file lock. A save keeps the agency's AGTABLA entry
// in step after its commit; a deletion removes the agency with its price periods and their
// details in one grouped write, then its AGTABLA entry, and discards the name list.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/masterdata/partnerform.h"

class TEstadoBox;
class TQButton;
class TQCheckBox;
class TQEdit;
class TQGroupBox;
class TSelectedListasDeCorreoBox;
class TTalonarioBox;

// The smallest agency number from 1 up that AGTABLA does not hold.
int16_t PrimerNumeroAgenciaLibre();

class TAgForm : public TPartnerForm {
public:
    // Field numbers of "Datos generales" (1-based).
    enum : int {
        kNumero = 1,
        kEstado,
        kNombre,
        kDireccion,
        kCodigoPostal,
        kPoblacion,
        kProvincia,
        kTelefono,
        kTelefono2,
        kFax,
        kFax2,
        kEMail,
        kListasButton,
        kListas,
        kWeb,
        kTipo,
        kCupo,
        kContrato,
        kComunitaria,
        kIvaIncluido,
        kExtrasCredito,
        kPropia,
        kUsoInterno
    };
    // Rows of "Datos contables" and "Datos fiscales" (0-based).
    enum : int { kCuentaBancaria, kCuentaPrepago, kCuenta, kCuentaComision };
    enum : int { kCif, kNombreFiscal, kDireccionFiscal, kCodigoPostalFiscal, kPoblacionFiscal, kProvinciaFiscal };

    explicit TAgForm(TComponent* owner);
    void SetupComponent() override;
    // The base layout, the three groups as wide as the widest, "Opciones" hidden while choosing.
    void Resize() override;
    // Before the first show: centred, the number focused.
    void SetupShow() override;

    // Loads an agency; number 0 is a new one: the smallest free number and, with an agency-account
    // prefix in CONTAUX, its ledger account.
    void SetAgRecord(const AG_RECORD& record);
    void ShowRecord() override;
    void SetEditing(bool editing) override;
    void FieldChanged(TObject* sender);
    void TipoChanged(TObject* sender) { FieldChanged(sender); }
    void ShowButtons();
    void Save(TObject* sender) override;

    AG_RECORD Record{};
    AG_RECORD* RecordTarget = nullptr;  // receives the record after each save
    bool Facturada = false;             // the agency has invoices
    int32_t RecNo = 0;                  // the stored record's number, found once for the notes

    TEstadoBox* Estado = nullptr;
    TQButton* ListasButton = nullptr;
    TTalonarioBox* Tipo = nullptr;
    TQCheckBox* Cupo = nullptr;
    TQCheckBox* IvaIncluido = nullptr;
    TQCheckBox* Propia = nullptr;
    TQCheckBox* UsoInterno = nullptr;
    TQGroupBox* Contables = nullptr;
    TQGroupBox* Fiscales = nullptr;
    std::vector<TControl*> CamposContables, CamposFiscales;

protected:
    bool OptionsAllowed() const override { return !Nuevo; }
    bool NumeroExists(int32_t numero) override;
    void ButtonClick() override;

private:
    TQCheckBox* Check(int n) const;
    void SetUsoInternoVisible(bool visible);
    void ReadFields();
    // The agency and its AGTABLA summary in one write group: 0, kNumeroTomado, or the failed
    // request's result (reported by the cursor or the table).
    int Write();
    // Stored (saved now, or found stored by the check after a cut save): shown, out of editing.
    void Grabado(const AG_RECORD& before);
    // Inside the caller's group: the summary of `stored`, written when it differs.
    static int UpdateAgTabla(const AG_RECORD& stored);
    void Borrar();
    int DeleteStored();
    void Notes();
    bool ReloadStored() override;
    bool ReadOnlyTipo() const;

    std::vector<std::string> captionsContables_, captionsFiscales_;
    std::vector<TLabel*> labelsContables_, labelsFiscales_;
    std::vector<bool> visibleContables_, visibleFiscales_;
    int16_t estadoCargado_ = 0;   // the state as loaded
    bool derechoEstado_ = false;  // rights 22 and 23 as the record was shown: what may be edited
    bool derechoFiscal_ = false;
};
