// TQtPanel: the maintenance panel of the owner charge kinds ("Conceptos de cargos", replicated
// table MPCARGOS, at most 50): a list of the kinds' descriptions beside the kind shown: number
// (chosen from the free ones), description (stored cut to 25 characters), apartment type and
// amount (money, negative allowed). The list follows the table at every workstation. The host
// supplies accept (SaveRecord) and cancel (RefreshRecord).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/controls/tablepanel.h"

class TLabel;
class TNEdit;
class TQComboBox;
class TQEdit;
class TTdBox;

constexpr int32_t kCommandDetalle = 46;
constexpr int kSinNumeroCargo = 9701;  // accepting a new kind while all 50 numbers are taken

class TQtPanel : public TListBoxTablePanel {
public:
    using TListBoxTablePanel::TListBoxTablePanel;
    void SetupComponent() override;

    void ShowRecord(int32_t recNo) override;  // 0: an empty kind with the first free number
    void PopupMenuOnClick(TObject* sender) override;
    void SaveRecord() override;
    void AddItem() override;
    // 0, or why the last SaveRecord stored nothing (reported).
    int LastSaveResult() const { return result_; }

    QT_RECORD Record{};  // the kind shown, as read
    TQComboBox* Number = nullptr;
    TQEdit* Descripcion = nullptr;
    TTdBox* TipoHabitacion = nullptr;
    TNEdit* Importe = nullptr;

private:
    std::array<TControl*, 4> fields_{};
    std::array<TLabel*, 4> labels_{};
    std::array<int32_t, 4> kinds_{1, 2, 28, 3};
    std::array<std::string, 4> captions_{"Número", "Descripción", "Tipo apartamento", "Importe"};
    int result_ = 0;
    bool selecting_ = false;
};
