// TSaPanel: the page "Salones" of the notebook, the hotel's banquet and meeting halls (SALONES, at
// most 25) as a list beside the hall shown: number (chosen from the free ones), name (stored cut
// to 20 characters), capacity, extension (refused when a room or another hall has it) and, in the
// sub-panel TSiPanel "Salones invalidados", the other halls that booking this one makes
// unavailable. The hall's entry of this workstation's EXTENS follows its extension and number at
// once.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/client/records/salones.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TNEdit;
class TQCheckBox;
class TQComboBox;
class TQEdit;

constexpr int kSalones = 25;

// The blocking flags of one hall: a box per other existing hall, two to a row in hall order.
class TSiPanel : public TQPanel {
public:
    using TQPanel::TQPanel;
    void SetupComponent() override;  // the title, and a name label and a box per hall
    void Resize() override;

    void SetRecord(const SA_RECORD& record);  // the flags of that hall; itself and missing halls hidden
    void SetSalonName(const std::string& name, int32_t salon);
    void CheckClick(TObject* sender);  // the boxes into the flags, then OnChange

    SA_RECORD Record{};
    std::array<bool, kSalones + 1> Exists{};  // by hall number: exists and is not the hall shown
    TLabel* Title = nullptr;
    std::array<TLabel*, kSalones + 1> Names{};
    std::array<TQCheckBox*, kSalones + 1> Checks{};
    std::function<void(TObject*)> OnChange;
};

class TSaPanel : public TListBoxTablePanel, public TStoredResult {
public:
    using TListBoxTablePanel::TListBoxTablePanel;
    void SetupComponent() override;
    void Resize() override;

    void AddItem() override;
    void ShowRecord(int32_t recNo) override;  // 0: an empty hall
    void SaveRecord() override;
    void PopupMenuOnClick(TObject* sender) override;
    int LastSaveResult() const override { return result_; }

    SA_RECORD Record{};  // the hall shown, as read
    TQComboBox* Number = nullptr;
    TQEdit* Nombre = nullptr;
    TNEdit* Capacidad = nullptr;
    TNEdit* Extension = nullptr;
    TSiPanel* Invalidados = nullptr;

private:
    std::array<TControl*, 4> fields_{};
    std::array<TLabel*, 4> labels_{};
    std::array<int32_t, 4> kinds_{1, 2, 3, 3};
    std::array<std::string, 4> captions_{"Número", "Nombre", "Capacidad", "Extensión"};
    bool selecting_ = false;
    int result_ = 0;
};
