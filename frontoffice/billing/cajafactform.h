// TCajaFactForm ("Factura recibida"): one invoice received from a supplier (a LIBCAJA record with
// a supplier): supplier, date, number, concept, bank, bases per offered VAT class and the computed
// total; "Pagar" pays it from the cash (movement date and time now), "Detalle" opens its lines.
// The invoice is stored and paid at its record number (the one the add gave for a new invoice),
// never found by a key other invoices share.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/foundation/windows/altaincierta.h"
#include "frontoffice/foundation/windows/qform.h"

class TBancoBox;
class TDEdit;
class TExitBar;
class TIdentPv;
class TLabel;
class TNEdit;
class TQButton;
class TQEdit;
class TQGroupBox;

// "Aceptar" without a supplier.
constexpr int kProveedorObligatorio = 9655;

// The invoice's total: the sum over the classes of base + its VAT at the rates of `fecha`, each
// VAT rounded to a cent with halves away from zero, in 64 bits; only the classes `clases` marks.
int64_t TotalFacturaRecibida(const LC_RECORD& factura, uint16_t fecha, const std::array<bool, 5>& clases);

class TCajaFactForm : public TQForm {
public:
    static constexpr int kClases = 5;

    explicit TCajaFactForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetLcRecord(const LC_RECORD& factura);
    void ShowRecord();
    void SetEditing(bool editing);
    // "Aceptar": 0, or the refusal's or store's code (reported); the form then stays editing only
    // for a missing supplier or a total out of range.
    [[nodiscard]] int SaveRecord();
    void CancelRecord();
    // "Pagar": 0 when paid; a stale or vanished copy changes nothing (the form shows it again).
    [[nodiscard]] int Pagar();
    void Detalle();
    // The bases leave: "Importe" from the typed bases at the stored invoice date's rates.
    void BaseExit();

    std::function<void(TObject*)> OnChange;  // after a save or a change through the lines
    int32_t RecNo = 0;
    PV_RECORD PvRecord{};
    const LC_RECORD& Record() const { return rec_; }
    bool Ofrecida(int clase) const { return ofrecidas_.at(static_cast<size_t>(clase)); }

    TIdentPv* Proveedor = nullptr;
    TDEdit* FechaFactura = nullptr;
    TQEdit* NumeroFactura = nullptr;
    TQEdit* Concepto = nullptr;
    TNEdit* Importe = nullptr;
    TBancoBox* Banco = nullptr;
    std::array<TNEdit*, kClases> Bases{};
    TQButton* DetalleButton = nullptr;
    TQButton* PagarButton = nullptr;
    TExitBar* Bar = nullptr;

private:
    void Changed();

    LC_RECORD rec_{};
    TAltaIncierta alta_{"LIBCAJA"};  // a new invoice's save cut off: looked for before the next
    bool loading_ = false;
    bool arranging_ = false;
    std::array<bool, kClases> ofrecidas_{};
    TQGroupBox* datos_ = nullptr;
    TQGroupBox* base_ = nullptr;
    std::array<TLabel*, 5> labels_{};
    std::array<TLabel*, kClases> baseLabels_{};
};
