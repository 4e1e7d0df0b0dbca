// TScrollLpForm ("Cobros - Pagos de liquidaciones"): the collections and payments of one owner
// (SetClRecord: the owner above a kind 'P' list) or of one settlement (SetLiquidacion: the owner and
// the settlement above a kind 'L' list, the settlement shown again after each entry). Browsing only.
#pragma once
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/foundation/windows/qform.h"

class TClBevel;
class TExitBar;
class TLqBevel;
class TScrollLpPanel;

class TScrollLpForm : public TQForm {
public:
    explicit TScrollLpForm(TComponent* owner);
    void SetupComponent() override;
    // Upwards from the exit bar: the list, the settlement, the owner; as wide as the list.
    void Resize() override;

    void SetClRecord(const CL_RECORD& cl);
    void SetLiquidacion(const LQ_RECORD& lq);
    // The list's settlement after an entry (kind 'L').
    void ListChange();

    const LQ_RECORD& Liquidacion() const { return lq_; }

    TScrollLpPanel* List = nullptr;
    TLqBevel* LqBevel = nullptr;
    TClBevel* ClBevel = nullptr;
    TExitBar* Bar = nullptr;

private:
    void MakeClBevel(const CL_RECORD& cl);

    LQ_RECORD lq_{};
    CL_RECORD cl_{};
    bool arranging_ = false;
};
