// Panel and group box bases.
#include "frontoffice/foundation/windows/qpanel.h"

#include <algorithm>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/readonly.h"

namespace {

// A control at left 10 and 50 wide, with a gap of 8, gives 68.
int WidthRightOf(const TControl& c) { return c.Left() + c.Width() + GapWidth(); }

// Width up to one gap before the parent's right edge.
int StretchedWidth(const TControl& self)
{
    return self.Parent() ? std::max(0, self.Parent()->ClientWidth() - GapWidth() - self.Left()) : self.Width();
}

// Height up to one gap below the parent's top.
int StretchedHeight(const TControl& self)
{
    // Bottom() counts upwards from the parent's lower edge: client height 300, gap 8 and bottom 40
    // give 252. A parent too small gives 0, not a negative height, and without a parent the
    // current height stays.
    return self.Parent() ? std::max(0, self.Parent()->ClientHeight() - GapWidth() - self.Bottom()) : self.Height();
}

}  // namespace

TQPanel::TQPanel(TComponent* owner) : TPanel(owner) {}

void TQPanel::SetupComponent()
{
    TPanel::SetupComponent();
    SetCaption("");
    SetBevelWidth(0);
}

void TQPanel::SetReadOnly(bool flag)
{
    if (!flag) return;
    readOnly_ = true;
    SetChildrenReadOnly(*this);
}

void TQPanel::FitWidth(const TControl* control) { SetWidth(control ? WidthRightOf(*control) : StretchedWidth(*this)); }

void TQPanel::FitHeight(const TControl* control) { SetHeight(control ? control->Top() + GapWidth() : StretchedHeight(*this)); }

bool TQPanel::Confirm(const std::string& question)
{
    // The cast gives null when the panel is on no form or on one that is not a TQForm; the
    // question is then asked by the standalone dialog.
    if (auto* form = dynamic_cast<TQForm*>(ParentForm())) return form->Confirm(question);
    return ConfirmDialog(question);
}

TQGroupBox::TQGroupBox(TComponent* owner) : TGroupBox(owner) {}

void TQGroupBox::SetupComponent()
{
    TGroupBox::SetupComponent();
    SetCaption("");
}

void TQGroupBox::SetReadOnly(bool flag)
{
    // False leaves the group as it is: nothing in the class clears readOnly_ once it is set.
    if (!flag) return;
    readOnly_ = true;
    SetChildrenReadOnly(*this);
}

void TQGroupBox::FitWidth(const TControl* control) { SetWidth(control ? WidthRightOf(*control) : StretchedWidth(*this)); }

void TQGroupBox::FitHeight(const TControl* control)
{
    if (!control) {
        SetHeight(StretchedHeight(*this));
        return;
    }
    // With a top of 100, a gap of 8 and a character height of 13, the height is 108 without a
    // caption and 122 with one.
    const int captionRow = Caption().empty() ? 0 : CharHeights(1) + 1;
    SetHeight(control->Top() + GapWidth() + captionRow);
}
