// TCajaForm ("Caja"): the cash desk. On the left the closings list under "Cierre" and the option
// buttons; on the right one view under its title: the movements of the selected period (the cash
// book list in mode 'C'), the pending received invoices (mode 'F', made at the first press) or
// the cash listings (the listing menu, group 7, made by class name). "Cierre provisional" and
// "Cierre" run a TCerrarThread; meanwhile the buttons and the exit bar are disabled.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontoffice/client/records/libcier.h"
#include "frontoffice/foundation/windows/qform.h"

class TButtonBox;
class TCajaPanel;
class TCerrarThread;
class TCierrePanel;
class TControl;
class TExitBar;
class TLabel;
class TObject;

class TCajaForm : public TQForm {
public:
    static constexpr int32_t kCajaActual = 41, kCierreProvisional = 42, kCierre = 43, kPendientes = 44, kListados = 26;

    explicit TCajaForm(TComponent* owner);
    ~TCajaForm() override;
    void SetupComponent() override;
    void Resize() override;

    void ButtonClick(int32_t button);
    void CierreSelected(const LR_RECORD& cierre);
    void SetBusy(bool busy);
    void CerrarDone();

    // The operator identification of "Cierre"; the tests replace it.
    std::function<int32_t()> IdentificarOperadorFn;

    TLabel* TituloVista() const { return tituloVista_; }
    TButtonBox* Botones() const { return botones_; }
    TExitBar* Bar() const { return bar_; }
    TCajaPanel* Caja() const { return caja_; }
    TCajaPanel* Pendientes() const { return pendientes_; }
    TCierrePanel* Cierres() const { return cierres_; }
    TControl* Listados() const { return listados_; }
    bool Cerrando() const { return thread_ != nullptr; }

private:
    // After the question (its lines above "¿Está seguro?"), the closing run.
    void Cerrar(bool provisional, const std::string& pregunta);
    void MostrarVista(int32_t button);

    std::unique_ptr<TObject> listMenu_;  // the listing menu, when registered
    TControl* listados_ = nullptr;
    TButtonBox* botones_ = nullptr;
    int32_t operador_ = 0;
    TLabel* tituloCierres_ = nullptr;
    TLabel* tituloVista_ = nullptr;
    TExitBar* bar_ = nullptr;
    TCajaPanel* pendientes_ = nullptr;
    TCajaPanel* caja_ = nullptr;
    TCierrePanel* cierres_ = nullptr;
    TCerrarThread* thread_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool resizing_ = false;
};
