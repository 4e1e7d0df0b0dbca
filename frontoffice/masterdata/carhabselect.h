// The room-characteristics controls over the replicated table CARHAB (codes 1..32; a mask holds
// bit c - 1 for characteristic c):
//   TCarSelect      a check box per characteristic, eight per column, to edit a mask;
//   TCarSelectForm  the modal window "Características" around a TCarSelect and an exit button;
//   TCarShowPopup   a popup menu listing the characteristics of a mask.
// Bits without a CARHAB record stay in the mask but show no box and no item.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "platform/classlib/tmenu.h"

class TLabel;
class TQCheckBox;
class TExitButton;
class TTableWatch;

constexpr int kCaracteristicasMax = 32;

class TCarSelect : public TQPanel {
public:
    explicit TCarSelect(TComponent* owner);
    ~TCarSelect() override;
    // A label and a check box per CARHAB record, table order; built again, with the mask, after
    // every change of CARHAB (the host laid out again).
    void SetupComponent() override;
    void Resize() override;

    // Shows the mask without reporting a change.
    void SetCaracteristicas(uint32_t mask);
    // A box's click: its bit flips and the change is reported through OnClick (the change event
    // the hosts and the field bevel set) unless the mask is being shown.
    void CheckClick(TObject* sender);
    void Click() override;  // a click on the panel itself changes nothing and reports nothing

    uint32_t Mask = 0;  // the current mask, read directly by the hosts
    std::vector<TLabel*> Labels;
    std::vector<TQCheckBox*> Boxes;
    std::array<TQCheckBox*, kCaracteristicasMax + 1> BoxOf{};  // by code 1..32
    std::array<TLabel*, kCaracteristicasMax + 1> LabelOf{};

private:
    void Build();
    bool setting_ = false;
    bool arranging_ = false;
    std::unique_ptr<TTableWatch> watch_;
};

class TCarSelectForm : public TQForm {
public:
    explicit TCarSelectForm(TComponent* owner);
    void SetupComponent() override;
    void SetCaracteristicas(uint32_t mask);
    uint32_t GetCaracteristicas() const;

    TCarSelect* Select = nullptr;
    TExitButton* ExitButton = nullptr;
};

class TCarShowPopup : public TPopupMenu {
public:
    explicit TCarShowPopup(TComponent* owner = nullptr);
    // Rebuilds the items: the name of every characteristic of the mask, in table order.
    void SetCaracteristicas(uint32_t mask);
    std::array<TMenuItem*, kCaracteristicasMax + 1> ItemOf{};  // by code 1..32
};
