// Button and check box.
#include "frontoffice/foundation/windows/qcontrols.h"

#include "frontoffice/foundation/windows/look.h"
#include "platform/classlib/tfont.h"

TQButton::TQButton(TComponent* owner) : TButton(owner) {}

void TQButton::SetupComponent()
{
    TButton::SetupComponent();
    SetFont(StandardFont());
}

TQCheckBox::TQCheckBox(TComponent* owner) : TCheckBox(owner) {}

void TQCheckBox::Click()
{
    if (readOnly_) {
        SetChecked(!Checked());  // the box toggled itself before telling us
        return;
    }
    TCheckBox::Click();
}
