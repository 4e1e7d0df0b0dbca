// TQcForm ("Detalle de cargos"): one charge of an apartment line entered or changed by hand. The
// kind comes from the charge kinds without a fixed amount; a kind the apartment already has in the
// settlement is refused. Accept stores it through TUpdateQc under the settlement lock; the
// apartment line and the settlement come back rewritten for the caller to take on close.
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/foundation/windows/altaincierta.h"
#include "frontoffice/foundation/windows/qform.h"

class TExitBar;
class TLabel;
class TNEdit;
class TQhBevel;
class TQtBox;

class TQcForm : public TQForm {
public:
    explicit TQcForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetLiqHab(const QH_RECORD& qh);
    void SetCargo(const QC_RECORD& qc);
    // The owner's settlement, put by the caller before showing the form.
    LQ_RECORD Liquidacion{};
    void ShowRecord();
    void SetEditing(bool editing);  // ignored while the controls are being filled

    void ConceptoChange();
    void FieldChange();
    // The exit bar's accept: 0, or the failure (reported; the records shown as stored).
    int Accept();
    void Cancel();

    const QH_RECORD& LiqHab() const { return qh_; }
    const QC_RECORD& Cargo() const { return qc_; }

    TExitBar* Bar = nullptr;
    TQhBevel* QhBevel = nullptr;
    TQtBox* Concepto = nullptr;
    TNEdit* Importe = nullptr;

private:
    bool busy_ = false;
    bool arranging_ = false;
    QH_RECORD qh_{};
    QC_RECORD qc_{};
    TAltaIncierta alta_{"LIQCARGO"};  // a new one's save cut off: looked for before the next
    std::array<TLabel*, 2> labels_{};
};
