// TFactCreditPanel: the invoicing menu's page "Facturar créditos": the period, one agency or all
// and, with several invoice documents, the document; Facturar runs TBatchFactThread behind the
// modal window TFactActive ("F A C T U R A N D O") and then its summary, in one window.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontoffice/accounting/factcredito.h"
#include "frontoffice/accounting/windows/batchfact.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TDEdit;
class TExitBar;
class TFactDocuBox;
class TIdentAg;
class TLabel;
class TRunSummary;

// The run's progress window: one red label in the large font.
class TFactActive : public TQForm {
public:
    explicit TFactActive(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    bool CanClose() override;  // only once the run has ended
    TLabel* Label = nullptr;
    bool Terminado = false;

private:
    bool arranging_ = false;
};

class TFactCreditPanel : public TQPanel {
public:
    explicit TFactCreditPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Presets and bounds the dates from the last credit-invoicing date and the business date.
    void SetFechas();
    void FieldChanged(TObject* sender);
    void SetEditing(bool editing);
    // Starts a run (the menu's accept); refused with "Facturación ya en curso" while one runs.
    void Facturar();
    void Cancelar();
    void BatchDone(TObject* sender);

    bool Running() const { return worker_ != nullptr; }
    TFactActive* Progreso() const { return active_.get(); }
    // The last run's summary (shown at its end), else null.
    const TRunSummary* UltimoResumen() const { return resumen_.get(); }

    std::array<TLabel*, 3> Labels{};
    TDEdit* Desde = nullptr;
    TDEdit* Hasta = nullptr;
    TFactDocuBox* Documento = nullptr;  // only with "Múltiples documentos"
    TIdentAg* Agencia = nullptr;
    TExitBar* ExitBar = nullptr;  // the menu's, when linked
    // Handed to each run's worker.
    std::function<void(const TSalidaCredito&, TPrintFacturaDatos&)> AntesDeFacturar;

private:
    int32_t operador_ = 0;
    bool busy_ = false;
    std::unique_ptr<TFactActive> active_;
    TBatchFactThread* worker_ = nullptr;
    std::shared_ptr<const TRunSummary> resumen_;
};
