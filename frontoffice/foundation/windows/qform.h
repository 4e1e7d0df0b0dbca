// TQForm: the form base of every window of the program. Its set-up applies the standard font,
// the window state and keeps the window inside the screen; layout helpers size it around its
// controls in gaps, and Confirm asks "¿Está seguro?".
#pragma once
#include <string>

#include "platform/classlib/tform.h"

class TQForm : public TForm {
public:
    explicit TQForm(TComponent* owner);

    void SetupComponent() override;
    void SetCaption(const std::string& text) override;  // and prepares the window again

    // Keeps the form centred over its owner window, or on the screen when it has none.
    void Center();
    void FitHeight(const TControl& control);  // one gap left above the control
    void FitWidth(const TControl& control);   // one gap left right of it

    // True: every control of the form read-only by its class; false: nothing.
    virtual void SetReadOnly(bool flag);

    // Modal "Pedir conformidad": the question (when not empty) above "¿Está seguro?"; true for "~Si".
    bool Confirm(const std::string& question);

    // Refused while an exit bar of the form is disabled or its exit is inactive.
    bool CanClose() override;
    void Resize() override;

private:
    void CenterNow();
    bool centred_ = false;
};

// The confirmation dialog on its own (callable from any thread).
bool ConfirmDialog(const std::string& question);
