// TNewTalonForm ("Cobro de crédito"): enters a new agency collection or changes a stored one, a
// cheque or transfer ("Banco") or a payment at the reception desk ("Recepción"), and stores it
// through the collection writer (numbering, moved assignments and the automatic cash movement in
// one write group inside the TALONES lock).
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/foundation/windows/altaincierta.h"
#include "frontoffice/foundation/windows/qform.h"

class TAgBevel;
class TAgNameBox;
class TBancoBox;
class TDEdit;
class TExitBar;
class TLabel;
class TNEdit;
class TQComboBox;
class TQEdit;
class TSociedadBox;
class TTarjetaBox;

class TNewTalonForm : public TQForm {
public:
    // The rows, top to bottom.
    enum Fila {
        kAgencia,
        kNombre,
        kFecha,
        kImporte,
        kSociedad,
        kTipo,
        kVencimiento,
        kBanco,
        kIdent,
        kFormaPago,
        kEfectivo,
        kFilas
    };
    static constexpr int kItemBanco = 0, kItemRecepcion = 1;  // items of the kind box

    explicit TNewTalonForm(TComponent* owner);
    void SetupComponent() override;
    // Labels as wide as the widest, rows one gap apart under the agency box (the company row only
    // with "Multiples sociedades"; the reception rows in the places of the bank rows); centred.
    void Resize() override;

    // A new collection for the agency (0: typed in the form; otherwise fixed).
    void SetAgRecord(const AG_RECORD& agencia);
    // A stored collection: its agency stays; a date in the closed period cannot change.
    void SetTaRecord(const TA_RECORD& talon);
    // The collection writer: `talon` stored over `viejo` (all zeros for a new one) and read back.
    [[nodiscard]] static int WriteTalon(TA_RECORD& talon, const TA_RECORD& viejo);
    // The working collection (after a store: as stored, with its number and stamp).
    const TA_RECORD& TaRecord() const { return talon_; }

    // Accept: checks, stores; a new collection closes the form, a change leaves it open.
    void AcceptClick();
    // Cancel: agency, amount and rows as the working collection has them.
    void CancelClick();
    // Leaving the agency number: an agency of AGTABLA becomes the working one; another number
    // gives "Agencia no existe" and shows the working agency again.
    void AgenciaExit();

    TControl* Control(Fila fila) const { return controls_[fila]; }
    TLabel* Label(Fila fila) const { return labels_[fila]; }
    TNEdit* AgenciaEdit = nullptr;
    TAgNameBox* NameBox = nullptr;
    TDEdit* FechaEdit = nullptr;
    TNEdit* ImporteEdit = nullptr;
    TSociedadBox* SociedadBox = nullptr;  // only with "Multiples sociedades"
    TQComboBox* TipoBox = nullptr;
    TDEdit* VencimientoEdit = nullptr;
    TBancoBox* BancoBox = nullptr;
    TQEdit* IdentEdit = nullptr;
    TTarjetaBox* FormaPagoBox = nullptr;
    TNEdit* EfectivoEdit = nullptr;
    TExitBar* Bar = nullptr;
    TAgBevel* AgBox = nullptr;

private:
    void FieldChange(TObject* sender);
    void TipoChange();
    void SociedadChange();
    void ShowRows();    // by the kind chosen
    void ShowAgency();  // the working agency in the box and the rows 1 and 2
    void ShowRecord();  // the working collection into the rows
    void ReadFields(TA_RECORD& talon) const;
    void FijarAgencia();  // rows 1 and 2 read-only, without events
    bool Recepcion() const;

    TA_RECORD talon_{};
    TAltaIncierta alta_{"TALONES"};  // a new collection's save cut off: looked for before the next
    AG_RECORD agencia_{};
    int16_t numeroAgencia_ = 0;  // follows the edits until the collection is stored
    int32_t importe_ = 0;
    std::array<TLabel*, kFilas> labels_{};
    std::array<TControl*, kFilas> controls_{};
    bool filling_ = false;
    bool resizing_ = false;
};
