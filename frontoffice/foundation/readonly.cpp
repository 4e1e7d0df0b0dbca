// Read-only walk by class.
#include "frontoffice/foundation/readonly.h"

#include "frontoffice/foundation/qcontrols.h"
#include "frontoffice/foundation/qedit.h"
#include "frontoffice/foundation/qlists.h"
#include "frontoffice/foundation/qpanel.h"
#include "frontoffice/foundation/updowndate.h"
#include "platform/classlib/tedit.h"

// Makes the direct children of a control read-only, choosing by their runtime class because each
// class is addressed through its own SetReadOnly. It only switches read-only on, and controls of
// other classes are left as they are.
void SetChildrenReadOnly(TControl& parent)
{
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        // The first matching class wins, so a class derived from another in this chain must be
        // tested before its base. Nested panels and group boxes get the call themselves; their
        // children are not visited by this loop.
        if (auto* edit = dynamic_cast<TQEdit*>(c)) edit->SetReadOnly(true);
        else if (auto* combo = dynamic_cast<TQComboBox*>(c)) combo->SetReadOnly(true);
        else if (auto* check = dynamic_cast<TQCheckBox*>(c)) check->SetReadOnly(true);
        else if (auto* panel = dynamic_cast<TQPanel*>(c)) panel->SetReadOnly(true);
        else if (auto* box = dynamic_cast<TQGroupBox*>(c)) box->SetReadOnly(true);
        else if (auto* memo = dynamic_cast<TMemo*>(c)) memo->SetReadOnly(true);
        else if (auto* date = dynamic_cast<TUpDownDate*>(c)) date->SetReadOnly(true);
    }
}
