// The step wizard: TWizardForm asks for a sequence of values one page at a time, one
// TWizardItemPanel per item (a caption and one editor of the item's kind: number, date, text,
// check box as a TCheckButton, money, list). Only active items take part in navigation; "Volver"
// and "Continuar"/"Finalizar" step over the others, "Cancelar" or closing the window in any
// other way than "Finalizar" cancels. It serves the date menu through the TWizard interface
// (controls/dayview.h), made by class name "TWizardForm".
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "platform/classlib/tbutton.h"

class TLabel;
class TNEdit;
class TQComboBox;
class TQEdit;
class TUpDownDate;

// A push button used as a check box: "X" when checked, empty when not; a click toggles it, then
// runs the click event.
class TCheckButton : public TButton {
public:
    explicit TCheckButton(TComponent* owner);
    void SetupComponent() override;
    void Click() override;
    bool Checked() const { return checked_ != 0; }
    void SetChecked(bool flag);  // state and caption change only when the state differs

private:
    uint8_t checked_ = 0;
};

// One page of the wizard: a caption and one editor; GetValue copies the editor's value into the
// item's value buffer (number, money, list: i32; date: u16 day; text: a length-prefixed string of
// at most 255 characters in code page 850; check box: one byte).
class TWizardItemPanel : public TQPanel {
public:
    explicit TWizardItemPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetTipo(int32_t kind);  // creates the editor and the value buffer of the kind
    void SetCaption(const std::string& text) override;
    void SetMask(const std::string& picture);  // kinds 1 and 5 (money starts with "12")
    void SetWidth(int cells);                  // editor width in large-font characters
    // Shows the item's value (and its list, bounds and length) in the editor.
    void Load(const TWizardItem& item);
    // Copies the editor's value into the item's value fields.
    void Store(TWizardItem& item) const;
    const uint8_t* GetValue();
    std::size_t ValueSize() const { return value_.size(); }

    int32_t Tipo() const { return kind_; }
    bool Active() const { return active_ != 0; }
    void SetActive(bool flag) { active_ = flag ? 1 : 0; }
    TControl* Editor() const { return editor_; }
    TLabel* CaptionLabel() const { return label_; }

    std::function<void(TObject*)> OnChange;

private:
    void Changed();

    uint8_t active_ = 1;
    int32_t kind_ = kWzNinguno;
    std::vector<uint8_t> value_;
    TControl* editor_ = nullptr;
    TNEdit* number_ = nullptr;
    TUpDownDate* date_ = nullptr;
    TQEdit* text_ = nullptr;
    TCheckButton* check_ = nullptr;
    TQComboBox* list_ = nullptr;
    TLabel* label_ = nullptr;
};

class TWizardForm : public TQForm, public TWizard {
public:
    explicit TWizardForm(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // TWizard.
    void SetTitle(const std::string& title) override { SetCaption(title); }
    void AddItem(const TWizardItem& item) override;
    int ItemCount() const override { return static_cast<int>(items_.size()); }
    TWizardItem& GetItem(int index) override;
    void SetItemFilled(int index, bool asked) override { SetItemActive(index, asked); }
    void SetOnItemChange(std::function<void()> handler) override { onItemChange_ = std::move(handler); }
    // Starts on the first active item (none: finished at once) and shows the window modally;
    // false when it was cancelled.
    bool Execute() override;

    // The page of an item; nullptr outside 0 .. count - 1.
    TWizardItemPanel* GetPage(int index) const;
    void SetItemActive(int index, bool active);
    // The value buffer of the item after TWizardItemPanel::GetValue; nullptr outside the items.
    const uint8_t* GetValue(int index);

    // The step buttons' clicks.
    void Volver();
    void Continuar();
    void Cancelar();

    int Current() const { return current_; }
    bool Cancelled() const { return cancelled_ != 0; }
    TButton* VolverButton() const { return volver_; }
    TButton* ForwardButton() const { return forward_; }
    TButton* CancelarButton() const { return cancelar_; }

    std::function<void(TObject*)> OnChange;  // any item changed
    std::function<void(TObject*)> OnStep;    // before every step

private:
    int NextActive(int from, int step) const;  // -1 when none
    void ShowCurrent();
    void UpdateButtons();
    void ItemChanged(int index);

    std::vector<TWizardItemPanel*> pages_;  // owned by the form as components
    std::vector<TWizardItem> items_;
    int current_ = 0;
    uint8_t cancelled_ = 0;
    TButton* volver_ = nullptr;
    TButton* forward_ = nullptr;
    TButton* cancelar_ = nullptr;
    std::function<void()> onItemChange_;
};
