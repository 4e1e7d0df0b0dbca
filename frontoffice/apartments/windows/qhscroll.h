// TScrollQhForm ("Detalle liquidación"): one owner settlement apartment by apartment (LIQHAB by
// QHCLFE, list kind 28), a page at a time, read by TQhThread, under the owner, the settlement and
// its collections and payments (TLpBevel, where new ones are entered). A row opens the apartment's
// charges (TScrollQcForm); the settlement comes back from there and from the payments box, and the
// holder reads Liquidacion when this closes. "Imprimir" starts the settlement document in preview.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/scrollpanel.h"
#include "platform/classlib/tform.h"

class TClBevel;
class TLpBevel;
class TLqBevel;
class TQButton;

// The settlement document ("TPrintLiquidacion") of that settlement in preview: the first layout of
// document type 1, this settlement only. The run keeps its own copy; the preview's print prints it.
void ImprimirLiquidacion(const LQ_RECORD& lq);

class TQhThread : public TListReadThread {
public:
    LQ_RECORD Liquidacion{};

protected:
    void NewSelection(TUbp& pages) override;
};

class TScrollQhForm : public TScrollForm {
public:
    static constexpr int32_t kListKind = 28;
    static constexpr int kFilas = 15;  // with the title row

    explicit TScrollQhForm(TComponent* owner);
    void SetupComponent() override;
    // Upwards from the exit bar: "Imprimir", the grid, the payments, the settlement, the owner.
    void Resize() override;

    void SetCliente(const CL_RECORD& cl);
    // The settlement shown in its box and the payments box, and its apartments read ('L').
    void SetLiquidacion(const LQ_RECORD& lq);
    void SetTipo(char tipo);

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    // The row's charges, then the page again.
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;

    void OpenCargos();
    void QcFormClose(TObject* sender, TCloseAction& action);
    void LpBevelChange(TObject* sender);
    void PrintButtonOnClick(TObject* sender);

    const LQ_RECORD& Liquidacion() const { return lq_; }

    TQButton* PrintButton = nullptr;
    TLpBevel* LpBevel = nullptr;
    TClBevel* ClBevel = nullptr;
    TLqBevel* LqBevel = nullptr;

private:
    char tipo_ = 0;
    LQ_RECORD lq_{};
    CL_RECORD cl_{};
    bool arranging_ = false;
};
