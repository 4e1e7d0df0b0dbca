// UMultiPropiedad::TGenPanel: a page of the multi-property window that generates for a half-month
// period either the owners' bookings ('R', TGenRedodidThread) or every owner's settlements ('L',
// TGenLiquidacionThread), after confirmation, with a progress bar while the worker runs. TClGenForm:
// the settlements of one period for one owner. A period outside 1..24 is refused with a message. A run ends
// with its summary, in one window.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TClBevel;
class TControl;
class TExitBar;
class TLabel;
class TNEdit;
class TProgressBar;
class TQButton;
class TQComboBox;
class TQEdit;
class TThread;

namespace UMultiPropiedad {

class TGenPanel : public TQPanel {
public:
    explicit TGenPanel(TComponent* owner);
    ~TGenPanel() override;
    void SetupComponent() override;
    void Resize() override;

    // 'L': the last settlement's year and period shown and the year proposed; any other letter
    // hides that row.
    void SetTipo(char kind);
    void GenerarOnClick(TObject* sender);
    void GenerarDone(TObject* sender);

    char Tipo() const { return tipo_; }
    int32_t Periodo() const { return periodo_; }
    int32_t YearOffset() const { return yearOffset_; }
    bool Generando() const { return thread_ != nullptr; }
    // The question of the last click (asked or not).
    const std::string& Pregunta() const { return pregunta_; }

    TControl* ControlToDisable = nullptr;  // the holder's exit bar
    TProgressBar* ProgressBar = nullptr;
    TQButton* Generar = nullptr;
    TLabel* UltimoLabel = nullptr;
    TLabel* PeriodoLabel = nullptr;
    TLabel* AnyoLabel = nullptr;
    TQEdit* UltimoEdit = nullptr;
    TNEdit* PeriodoEdit = nullptr;
    TQComboBox* AnyoBox = nullptr;

private:
    char tipo_ = 0;
    int32_t periodo_ = 0;
    int32_t yearOffset_ = 0;
    std::string pregunta_;
    std::unique_ptr<TThread> thread_;
};

}  // namespace UMultiPropiedad

class TClGenForm : public TQForm {
public:
    explicit TClGenForm(TComponent* owner);
    ~TClGenForm() override;
    void SetupComponent() override;
    void Resize() override;

    // The owner: a reference to the caller's record, shown in the owner box.
    void SetCliente(CL_RECORD& cliente);
    void GenerarOnClick(TObject* sender);
    void GenerarDone(TObject* sender);

    int32_t YearOffset() const { return yearOffset_; }
    bool Generando() const { return thread_ != nullptr; }

    TLabel* PeriodoLabel = nullptr;
    TLabel* AnyoLabel = nullptr;
    TNEdit* PeriodoEdit = nullptr;
    TQComboBox* AnyoBox = nullptr;
    TQButton* Generar = nullptr;
    TExitBar* ExitBar = nullptr;
    TClBevel* Propietario = nullptr;
    CL_RECORD* ClRecord = nullptr;

private:
    int32_t yearOffset_ = 0;
    std::unique_ptr<TThread> thread_;
};
