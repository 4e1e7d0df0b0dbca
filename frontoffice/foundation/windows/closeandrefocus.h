// CloseAndRefocus: frees a form or panel a control opened and gives the control the focus back.
// The control is switched off meanwhile, so no key or click reaches it while the object goes.
#pragma once
#include <memory>

#include "platform/classlib/tcontrol.h"

template <class T> void CloseAndRefocus(TControl& control, std::unique_ptr<T>& held)
{
    control.SetEnabled(false);
    held.reset();
    control.SetEnabled(true);
    control.SetFocus();
}
