// TScrollQcForm ("Detalle de gastos"): the charges of one apartment line of a settlement (LIQCARGO
// by QCHDFE), a page at a time, read by TQcThread, under the owner and the apartment line. A charge
// of a kind without a fixed amount (or of a kind not in MPCARGOS) opens in TQcForm or is deleted;
// one of a fixed amount belongs to the settlement run and is left alone. The line and the
// settlement come back from the entry form on close; the holder reads Liquidacion when this closes.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/scrollpanel.h"
#include "platform/classlib/tform.h"

class TClBevel;
class TQcForm;
class TQhBevel;

class TQcThread : public TListReadThread {
public:
    QH_RECORD LiqHab{};

protected:
    void NewSelection(TUbp& pages) override;
};

class TScrollQcForm : public TScrollForm {
public:
    static constexpr int32_t kListKind = 29;
    static constexpr int32_t kComandoSeleccionar = 1;
    static constexpr int32_t kComandoIntroducir = 2;
    static constexpr int32_t kComandoBorrar = 3;
    static constexpr int kFilas = 20;  // with the title row

    explicit TScrollQcForm(TComponent* owner);
    void SetupComponent() override;
    // Upwards from the exit bar: the grid, the apartment box, the owner box.
    void Resize() override;

    void SetCliente(const CL_RECORD& cl);
    // The apartment line shown and its charges read ('L').
    void SetLiqHab(const QH_RECORD& qh);
    void SetTipo(char tipo);

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;

    // The row's charge in the entry form, unless its kind has a fixed amount.
    void ModifyCargo();
    // A new charge of the apartment line (only its apartment and date set).
    void NewCargo();
    // "~Borrar": after "¿Está seguro?" the row's charge deleted, unless of a fixed amount.
    void Borrar();
    void QcFormClose(TObject* sender, TCloseAction& action);

    const QH_RECORD& LiqHab() const { return qh_; }
    // Filled by the holder before SetLiqHab; handed to every entry form and taken back.
    LQ_RECORD Liquidacion{};

    TClBevel* ClBevel = nullptr;
    TQhBevel* QhBevel = nullptr;

private:
    // The row's charge when it may be changed by hand (its kind has no fixed amount).
    bool CargoManual(QC_RECORD& qc) const;
    void AbrirQcForm(const QC_RECORD& qc);

    char tipo_ = 0;
    QH_RECORD qh_{};
    CL_RECORD cl_{};
    bool arranging_ = false;
};
