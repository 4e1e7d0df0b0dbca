// The captioned frames at the top of the screens that work on one invoice, one cheque or
// collection, one bank or one tariff: TFhBevel (the invoice header, partly correctable in debug
// mode), TFaBevel and TTaBevel (an invoice or a cheque as the single row of a page grid),
// TBaBevel (a bank) and TTtBevel (a tariff). None of them writes anything: the owner reads the
// corrections from TFhBevel and stores them itself.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/foundation/windows/qpanel.h"

struct BaRecord;
struct TA_RECORD;
struct TtRecord;
class TDEdit;
class TFactDocuBox;
class TLabel;
class TQEdit;
class TQComboBox;
class TQPageGrid;
class TTarjetaBox;

class TFhBevel : public TQGroupBox {
public:
    explicit TFhBevel(TComponent* owner);
    void SetupComponent() override;
    // Rows from the top: number and date; group or client; room and payment form; transfer and
    // document; tax id and holder.
    void Resize() override;
    // Read-only operators: the whole frame; others: only the payment and holder boxes.
    void SetReadOnly(bool flag) override;

    // Shows the invoice; reads its booking's header when the locator differs from the kept one.
    void SetFaRecord(FA_RECORD fa);
    // The payment form as a choice box (true) or as text, unless the invoice shows none.
    void SetEditable(bool flag);
    int32_t GetDocumento();

    // Handlers of the editors (called by them; public for the owner's tests).
    void Changed(TObject* sender);
    void NumeroExit(TObject* sender);
    void TitularSelected(TObject* sender, int index);
    // True when no invoice of the record's series has that number.
    bool NumeroLibre(int32_t numero);

    uint8_t ShowDocumento = 0;
    std::function<void(TObject*)> OnChange;
    uint8_t Editable = 0;
    uint8_t Depuracion = 0;  // debug mode when built: number and date editable
    int32_t NuevoNumero = 0;
    char Titular = 'C';
    EG_RECORD Cabecera{};
    FA_RECORD Factura{};

    TLabel* NumeroLabel = nullptr;
    TLabel* GrupoLabel = nullptr;
    TLabel* HabitacionLabel = nullptr;
    TLabel* FechaLabel = nullptr;
    TLabel* FormaPagoLabel = nullptr;
    TLabel* TraspasoLabel = nullptr;
    TLabel* CifLabel = nullptr;
    TLabel* DocumentoLabel = nullptr;
    TLabel* TitularLabel = nullptr;
    TQEdit* Numero = nullptr;
    TQEdit* Grupo = nullptr;
    TQEdit* Habitacion = nullptr;
    TDEdit* Fecha = nullptr;
    TQEdit* FormaPagoTexto = nullptr;  // the payment form as text
    TDEdit* Traspaso = nullptr;
    TQEdit* Cif = nullptr;
    TFactDocuBox* Documento = nullptr;
    TQComboBox* TitularBox = nullptr;
    TTarjetaBox* FormaPago = nullptr;

private:
    bool SinFormaPago() const;  // a credit invoice of an agency whose AGTABLA +65 is 0
    bool arranging_ = false;
    bool filling_ = false;  // SetFaRecord writes the editors: no change events
};

class TFaBevel : public TQGroupBox {
public:
    explicit TFaBevel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;  // the grid one gap in; the frame fits it
    void SetFaRecord(FA_RECORD fa);
    int GetAncho() const;  // the grid's width plus two gaps

    TQPageGrid* FPAGEGRID = nullptr;

protected:
    void SetupGrid(int32_t listKind, std::initializer_list<int32_t> hidden);
    bool arranging_ = false;
};

class TTaBevel : public TFaBevel {
public:
    explicit TTaBevel(TComponent* owner);
    void SetupComponent() override;
    // Date, company, amount, pending (amount less the part assigned), transfer, due date, bank
    // and reference; a code without record shows an empty cell.
    void SetTaRecord(TA_RECORD ta);
    int GetAncho() const;  // the grid's right edge plus one gap
};

class TBaBevel : public TQGroupBox {
public:
    explicit TBaBevel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    void SetBaRecord(BaRecord ba);  // name, branch, account number

    uint8_t Busy = 0;
    TQEdit* Fields[3] = {};
};

class TTtBevel : public TQGroupBox {
public:
    explicit TTtBevel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    void SetTtRecord(TtRecord tt);

    uint8_t Busy = 0;
    TQEdit* Numero = nullptr;
    TQEdit* Nombre = nullptr;
};
