// Exit bar and its buttons.
#include "frontoffice/foundation/windows/exitbar.h"

#include <algorithm>

#include "frontoffice/foundation/windows/look.h"
#include "platform/classlib/tform.h"

namespace {
// Builds a bar with one exit button and an accept/cancel pair, and shows one group or the other.
// SetupComponent creates the buttons and forwards their clicks to the bar's handlers; SetEditing
// is where editing_ and the buttons' visibility change together. A form deals with unfinished
// edits through HasPendingEdits, SavePendingEdits and DropPendingEdits, which run the same
// handlers as the buttons.
constexpr const char* kSalir = "Salir";
constexpr const char* kAceptar = "Aceptar";
constexpr const char* kCancelar = "Cancelar";
}  // namespace

TExitButton::TExitButton(TComponent* owner) : TQButton(owner) {}

void TExitButton::SetupComponent()
{
    TQButton::SetupComponent();
    SetCaption(kSalir);
}

void TExitButton::Click()
{
    // An inactive button stops here, so neither the handler nor the close runs. Otherwise the
    // handler runs first, while the form is still open.
    if (inactive_) return;
    if (XOnClick) XOnClick(this);
    if (TForm* form = ParentForm()) form->Close();
}

TAcceptButton::TAcceptButton(TComponent* owner) : TQButton(owner) {}

void TAcceptButton::SetupComponent()
{
    TQButton::SetupComponent();
    SetCaption(kAceptar);
    SetVisible(false);
}

TCancelButton::TCancelButton(TComponent* owner) : TQButton(owner) {}

void TCancelButton::SetupComponent()
{
    TQButton::SetupComponent();
    SetCaption(kCancelar);
    SetVisible(false);
}

TExitBar::TExitBar(TComponent* owner) : TQPanel(owner) {}

void TExitBar::SetupComponent()
{
    TQPanel::SetupComponent();
    exit_ = Create<TExitButton>(this);
    exit_->SetParent(this);
    exit_->XOnClick = [this](TObject*) {
        if (OnExitClick) OnExitClick(this);
    };
    accept_ = Create<TAcceptButton>(this);
    accept_->SetParent(this);
    accept_->OnClick = [this](TObject*) {
        if (OnAccept) OnAccept(this);
    };
    cancel_ = Create<TCancelButton>(this);
    cancel_->SetParent(this);
    cancel_->OnClick = [this](TObject*) {
        if (OnCancel) OnCancel(this);
    };
    SetHeight(ButtonHeight());
    // Needs all three buttons, because SetEditing dereferences each of them.
    SetEditing(false);
}

int TExitBar::ButtonHeight() { return CharHeights(1) + 2 * GapWidth(); }

int TExitBar::ButtonWidth() { return std::max({TextWidth(kSalir), TextWidth(kAceptar), TextWidth(kCancelar)}) + 4 * GapWidth(); }

void TExitBar::SetEditing(bool editing)
{
    editing_ = editing;
    exit_->SetVisible(!editing);
    accept_->SetVisible(editing);
    cancel_->SetVisible(editing);
}

void TExitBar::SetExitInactive(bool inactive) { exit_->SetInactive(inactive); }
bool TExitBar::ExitInactive() const { return exit_->Inactive(); }
void TExitBar::SetAcceptEnabled(bool flag) { accept_->SetEnabled(flag); }
bool TExitBar::CanLeave() const { return Enabled() && !ExitInactive(); }

bool TExitBar::HasPendingEdits() const { return askToSave_ && editing_ && accept_->Visible(); }

bool TExitBar::SavePendingEdits()
{
    if (!accept_->Enabled()) return false;  // the form shows what its save still lacks
    if (OnAccept) OnAccept(this);
    // The handler reports success by calling SetEditing(false); if the bar is still editing, the
    // save counts as not done.
    return !editing_;
}

void TExitBar::DropPendingEdits()
{
    if (OnCancel) OnCancel(this);
}

void TExitBar::Resize()
{
    // The bar sets its own bounds below, so the flag keeps a nested resize from starting the
    // layout again.
    if (!layingOut_) {
        layingOut_ = true;
        const int gap = GapWidth();
        // Across what its window shows, when the rest of the window scrolls.
        const auto* form = dynamic_cast<const TForm*>(Parent());
        // With no parent the two gaps are added here and taken off again below, so the bar keeps
        // its width.
        const int shown = form       ? std::min(form->ViewWidth(), form->ClientWidth())
                          : Parent() ? Parent()->ClientWidth()
                                     : Width() + 2 * gap;
        const int width = std::max(0, shown - 2 * gap);
        SetBounds(gap, gap, width, ButtonHeight());
        const int w = ButtonWidth(), h = ButtonHeight();
        // Placed from the right: with width 400, buttons of 70 and gap 5, cancel starts at 330 and
        // accept at 255. Exit shares cancel's place, as the two are not shown together.
        cancel_->SetBounds(std::max(0, width - w), 0, w, h);
        accept_->SetBounds(std::max(0, cancel_->Left() - gap - w), 0, w, h);
        exit_->SetBounds(std::max(0, width - w), 0, w, h);
        layingOut_ = false;
    }
    TQPanel::Resize();
}
