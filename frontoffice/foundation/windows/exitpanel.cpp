// The exit button in a panel.
#include "frontoffice/foundation/windows/exitpanel.h"

#include <algorithm>

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"

// Wraps an exit button in a panel and passes caption, inactive state and click through to it.
// SetupComponent sizes the panel around the button; afterwards Resize takes the button's width
// from the panel and the panel's height from the button.
TExitPanel::TExitPanel(TComponent* owner) : TQPanel(owner) {}

void TExitPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    button_ = Create<TExitButton>(this);
    button_->SetParent(this);
    button_->XOnClick = [this](TObject*) {
        if (XOnClick) XOnClick(this);
    };
    const int gap = GapWidth();
    button_->SetBounds(gap, gap, std::max(button_->Width(), TextWidth(button_->Caption()) + 4 * gap), CharHeights(1) + 2 * gap);
    SetBounds(Left(), Bottom(), button_->Width() + 2 * gap, button_->Height() + 2 * gap);
}

void TExitPanel::Resize()
{
    // A resize can arrive before SetupComponent has made the button.
    if (button_) {
        const int gap = GapWidth();
        button_->SetBounds(gap, gap, std::max(0, Width() - 2 * gap), button_->Height());
        // Set only when different, so a resize caused by this call finds the height settled and
        // stops.
        if (Height() != button_->Height() + 2 * gap) SetHeight(button_->Height() + 2 * gap);
    }
    TQPanel::Resize();
}

std::string TExitPanel::Caption() const { return button_ ? button_->Caption() : std::string(); }

void TExitPanel::SetCaption(const std::string& text)
{
    if (button_) button_->SetCaption(text);
}

bool TExitPanel::Inactive() const { return button_->Inactive(); }
void TExitPanel::SetInactive(bool flag) { button_->SetInactive(flag); }
