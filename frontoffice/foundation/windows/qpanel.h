// TQPanel and TQGroupBox: the program's panel (no caption, no bevel) and group box, with the
// read-only walk and the gap-based sizing around a control.
#pragma once
#include <string>

#include "platform/classlib/stdctrls.h"

class TQPanel : public TPanel {
public:
    explicit TQPanel(TComponent* owner);
    void SetupComponent() override;

    // True: every child read-only by its class and the panel marked read-only; false: nothing.
    virtual void SetReadOnly(bool flag);
    bool ReadOnly() const { return readOnly_; }

    // With a control: one gap left right of / above it. Without: stretched to one gap before the
    // parent's right edge / one gap below its top.
    void FitWidth(const TControl* control = nullptr);
    void FitHeight(const TControl* control = nullptr);

    bool Confirm(const std::string& question);  // through the owning form

private:
    bool readOnly_ = false;
};

class TQGroupBox : public TGroupBox {
public:
    explicit TQGroupBox(TComponent* owner);
    void SetupComponent() override;

    virtual void SetReadOnly(bool flag);
    bool ReadOnly() const { return readOnly_; }

    void FitWidth(const TControl* control = nullptr);
    // One gap above the control, and one character row plus a pixel more for a caption.
    void FitHeight(const TControl* control = nullptr);

private:
    bool readOnly_ = false;
};
