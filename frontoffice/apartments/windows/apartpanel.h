// TApartPanel: the apartments page. Every apartment of HABDEF with its owner in one chosen
// half-month period (MPPEHD); a row opens "Propietarios del apartamento" (TApartDetalleForm).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "platform/classlib/extctrls.h"

class TLabel;
class TNEdit;
class TQEdit;
class TQPageGrid;
class TQPopupMenu;

// One line of the apartments page.
class TTa : public TObject {
public:
    int32_t TTA_HD_NUMERO = 0;  // the apartment (HABDEF room)
    int32_t TTA_CL_NUMERO = 0;  // its owner in the chosen period, 0: none
    CL_RECORD TTA_CL_RECORD{};  // the owner's client record, zero without one
};

class TApartPanel : public TQPanel {
public:
    explicit TApartPanel(TComponent* owner);
    ~TApartPanel() override;
    void SetupComponent() override;  // the grid, the lines of HABDEF, the period of the business date
    void Resize() override;          // the period line on top, the grid below it filling the height

    // The owners of every apartment in that period (1..24); the period shown is not read again.
    void SetPeriodo(int32_t periodo);
    void ShowPage();
    void ShowRow(int32_t row);  // grid row 1.. of the line first shown + row - 1
    void PageButtonClick(bool next);
    // Up: the period before, down: the one after, wrapping between 1 and 24.
    void PeriodoClick(TUDBtnType button);
    void PopupClick(TObject* sender);  // command 1
    void OpenApartment();              // the selected row's apartment, when the row has one

    int32_t Periodo() const { return periodo_; }
    int32_t Primero() const { return primero_; }  // index of the first line shown
    const std::vector<std::unique_ptr<TTa>>& Lineas() const { return lineas_; }

    TLabel* PeriodoLabel = nullptr;
    TNEdit* PeriodoEdit = nullptr;
    TUpDown* UpDown = nullptr;
    TQEdit* TextoEdit = nullptr;
    TQPageGrid* Grid = nullptr;
    TQPopupMenu* Popup = nullptr;

private:
    int32_t periodo_ = 0;
    std::vector<std::unique_ptr<TTa>> lineas_;
    int32_t primero_ = 0;
    bool resizing_ = false;
};
