// TButtonBox: the "Opciones" column of command buttons, chosen by number from the program-wide
// table OptionButtons (63 captions). The 11 modifying buttons never reach an operator who may
// only read (IsSoloLectura). Up and Down move the focus among the box's buttons.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/qpanel.h"

class TQButton;

constexpr int32_t kOptionButtonCount = 63;
// Captions 1..63 (index 0 unused).
extern const std::array<const char*, kOptionButtonCount + 1> OptionButtons;
extern const std::array<int32_t, 11> ModifyingOptionButtons;
bool IsModifyingOptionButton(int32_t n);

class TButtonBox : public TQGroupBox {
public:
    explicit TButtonBox(TComponent* owner);
    void SetupComponent() override;
    void ScanEvent(int& key, int repeat) override;
    void Resize() override;
    void InsertControl(TControl* control) override;

    // N outside 1..63, or a modifying button for a read-only operator: nothing is added.
    void AddButton(int32_t n);
    // Button := the first number 1..62 with the clicked caption, else 63; then OnClick.
    void ButtonClick(TObject* sender);
    // Every button with caption N put into the box or taken out of it; then the layout.
    void ShowButton(int32_t n, bool visible);
    void EnableButton(int32_t n, bool enabled);
    // Caption N in lower case without "~", its first letter a-z raised; empty outside 1..63.
    static std::string ButtonCaption(int32_t n);
    void StackFromBottom();
    void ButtonKeyPress(TObject* sender, int& key);

    std::function<void(TObject*)> OnClick;
    int32_t Button = 0;
    std::vector<TQButton*> Buttons;

private:
    bool MoveFocus(int& key);
};
