// TClForm: the client form "Cliente" on the partner pattern: identity document with its check
// letter (a DNI is completed and checked on leaving, and typing another stored client's DNI loads
// that client), duplicate documents refused ("D.N.I. duplicado"), country, province and
// nationality kept consistent, the company box, the card panel, mailing lists, notes, and
// reading an identity card or passport on the document scanner.
//
// A new client (stamp 0) is always added, numbered last + 1 under the CLIENTE file lock (lock,
// write group, commit, unlock); a stored client is updated by its loaded number, and one that is
// gone meanwhile is not written again: the form says so and stays in editing.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/masterdata/partnerform.h"

class TDEdit;
class TDNIEdit;
class TEstadoBox;
class TIdentEm;
class TNacionBox;
class TProcedenciaBox;
class TProvinciaBox;
class TQButton;
class TSexoBox;
class TTarjetaPanel;
class TTipoClienteBox;
class TTipoDocBox;
struct SCAN_RECORD;

// The client is gone from the file since the form loaded it: nothing was written.
constexpr int kClienteDesaparecido = 9661;

class TClForm : public TPartnerForm {
public:
    // Field numbers of the caption table (1-based).
    enum : int {
        kFieldEstado = 2,
        kFieldDni = 3,
        kFieldTipoDoc = 4,
        kFieldApellido1 = 5,
        kFieldApellido2 = 6,
        kFieldNombre = 7,
        kFieldCodigoPostal = 9,
        kFieldPais = 11,
        kFieldProvinciaTexto = 12,
        kFieldProvincia = 13,
        kFieldExpedicion = 16,
        kFieldValidez = 17,
        kFieldNacionalidad = 18,
        kFieldListasButton = 20,
        kFieldListas = 21,
        kFieldNacimiento = 23,
        kFieldSexo = 24,
        kFieldTipoCliente = 25,
        kFieldProcedencia = 26,
    };

    explicit TClForm(TComponent* owner);
    void SetupComponent() override;

    // Loads a client; stamp 0 is a new one, whose number the caller proposes.
    void SetClRecord(const CL_RECORD& record);
    void ShowRecord() override;
    void ReadFields();
    void Save(TObject* sender) override;
    // Every control's change: editing unless loading, then the country and document rules.
    void FieldChanged(TObject* sender);
    // Leaving the document or its type: the document checked by its type and shown as stored, and
    // for a DNI another client's loaded.
    void DocumentExit(TObject* sender);
    // Why the typed document is refused by the kind its type stores ("" when it passes): a DNI, a
    // NIE for the Spanish residence permit, any other a person's document (JuzgarIdentidad).
    // *completed gets what is stored (a Spanish id normalised, its letter put in for DNI and NIE).
    std::string DniError(std::string* completed = nullptr) const;
    // A scanned document: refused for another person's document, else stored and loaded.
    void ApplyScan(const SCAN_RECORD& scan);

    CL_RECORD Record{};
    CL_RECORD* RecordTarget = nullptr;  // receives the record after each save
    bool CloseAfterSave = false;
    bool TieneReservas = false;  // the loaded client has bookings (EGCLFE)
    int32_t ClienteRecNo = 0;    // the client's CLIENTE record for its notes, 0 until looked up

    TEstadoBox* Estado = nullptr;
    TDNIEdit* Dni = nullptr;
    TTipoDocBox* TipoDoc = nullptr;
    TNacionBox* Pais = nullptr;
    TProvinciaBox* Provincia = nullptr;
    TNacionBox* Nacionalidad = nullptr;
    TDEdit* Expedicion = nullptr;
    TDEdit* Validez = nullptr;
    TDEdit* Nacimiento = nullptr;
    TSexoBox* Sexo = nullptr;
    TTipoClienteBox* TipoCliente = nullptr;
    TProcedenciaBox* Procedencia = nullptr;
    TQButton* ListasButton = nullptr;
    TIdentEm* Empresa = nullptr;
    TTarjetaPanel* TarjetaPanel = nullptr;

    TControl* Field(int n) const { return Fields[static_cast<size_t>(n - 1)]; }

protected:
    bool OptionsAllowed() const override { return Record.Sello != 0; }
    bool NumeroExists(int32_t numero) override;
    void ButtonClick() override;

private:
    void ShowProvincia(bool home);
    bool DuplicateDocument();
    // 0, kClienteDesaparecido, or the failed step's result (reported by the cursor).
    int Write();
    // Stored (saved now, or found stored by the check after a cut save): shown, out of editing.
    void Grabado(const CL_RECORD& before);
    void Delete();
    bool ReloadStored() override;
    void Scan(int button);
    void Notes();
};
