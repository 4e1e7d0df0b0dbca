// TLpForm ("Cobros - pagos"): one collection or payment of an owner entered or changed. Opened by
// the payments lists: kind 'L' (a settlement's: the record carries its date and period), 'P' (an
// owner's, on account) or 'M' (all). Accept stores it through TUpdateLp under the settlement lock;
// the settlement comes back rewritten (Liquidacion) for the caller to take when the form closes.
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/foundation/windows/altaincierta.h"
#include "frontoffice/foundation/windows/qform.h"

class TClBevel;
class TDEdit;
class TExitBar;
class TLabel;
class TLqBevel;
class TNEdit;

class TLpForm : public TQForm {
public:
    explicit TLpForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // The owner shown above the settlement (owner display created on first use).
    void SetCliente(const CL_RECORD& cl);
    // The settlement shown; its owner read and shown when not the one kept.
    void SetLiquidacion(const LQ_RECORD& lq);
    // The record shown; a new one (stamp 0) starts editing at once. recno: its record number
    // (0 for a new one, or the first of its key).
    void SetPago(const LP_RECORD& lp, int32_t recno = 0);
    void SetTipo(char tipo) { tipo_ = tipo; }
    void ShowRecord();
    void SetEditing(bool editing);

    // The exit bar's accept: 0, or the failure (reported; the records shown as stored).
    int Accept();
    void Cancel();
    void FieldChange();

    const LQ_RECORD& Liquidacion() const { return lq_; }
    const LP_RECORD& Pago() const { return lp_; }
    char Tipo() const { return tipo_; }

    TLqBevel* LqBevel = nullptr;
    TClBevel* ClBevel = nullptr;
    TDEdit* Fecha = nullptr;
    TDEdit* FechaLiquidacion = nullptr;
    TNEdit* Periodo = nullptr;
    TNEdit* Importe = nullptr;
    TExitBar* Bar = nullptr;

private:
    bool busy_ = false;
    bool arranging_ = false;
    char tipo_ = 'L';
    CL_RECORD cl_{};
    LQ_RECORD lq_{};
    LP_RECORD lp_{};
    int32_t recno_ = 0;
    TAltaIncierta alta_{"LIQPAGO"};  // a new one's save cut off: looked for before the next
    std::array<TLabel*, 4> labels_{};
};
