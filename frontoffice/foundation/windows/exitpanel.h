// TExitPanel: the exit button "Salir" set in a panel of its own (no bevel, no caption, one gap
// around the button, which fills it). The panel's caption is the button's; while the panel is
// inactive a click does nothing, otherwise it calls XOnClick (sender: the panel) when set and
// closes the form. The exit control of programs whose main form is not a TQForm.
#pragma once
#include <functional>
#include <string>

#include "frontoffice/foundation/windows/qpanel.h"

class TExitButton;

class TExitPanel : public TQPanel {
public:
    explicit TExitPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;  // the button fills the panel inside one gap

    std::string Caption() const override;
    void SetCaption(const std::string& text) override;
    bool Inactive() const;
    void SetInactive(bool flag);
    std::function<void(TObject*)> XOnClick;

    TExitButton* Button() const { return button_; }

private:
    TExitButton* button_ = nullptr;
};
