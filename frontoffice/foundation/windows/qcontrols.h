// TQButton and TQCheckBox: the program's push button (caption with "~" before the access
// letter) and check box (clicks ignored while read-only).
#pragma once

#include "platform/classlib/tbutton.h"

class TQButton : public TButton {
public:
    explicit TQButton(TComponent* owner);
    void SetupComponent() override;  // the configured button colours
};

class TQCheckBox : public TCheckBox {
public:
    explicit TQCheckBox(TComponent* owner);
    void SetReadOnly(bool flag) { readOnly_ = flag; }
    bool ReadOnly() const { return readOnly_; }
    void Click() override;  // while read-only the state stays and no click is raised

private:
    bool readOnly_ = false;
};
