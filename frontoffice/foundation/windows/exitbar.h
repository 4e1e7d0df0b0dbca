// TExitBar: the bar at the bottom of a window with the exit button "Salir" while browsing and
// "Aceptar" / "Cancelar" while editing. The owner sets the handlers; the bar never changes mode
// by itself. While the bar is disabled, or its exit is inactive, the form cannot be left.
#pragma once
#include <functional>

#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qpanel.h"

// "Salir": a click, unless inactive, calls XOnClick when set and then closes its form.
class TExitButton : public TQButton {
public:
    explicit TExitButton(TComponent* owner);
    void SetupComponent() override;
    bool Inactive() const { return inactive_; }
    void SetInactive(bool flag) { inactive_ = flag; }
    void Click() override;
    std::function<void(TObject*)> XOnClick;

private:
    bool inactive_ = false;
};

class TAcceptButton : public TQButton {  // "Aceptar", created hidden
public:
    explicit TAcceptButton(TComponent* owner);
    void SetupComponent() override;
};

class TCancelButton : public TQButton {  // "Cancelar", created hidden
public:
    explicit TCancelButton(TComponent* owner);
    void SetupComponent() override;
};

class TExitBar : public TQPanel, public TPendingEdits {
public:
    explicit TExitBar(TComponent* owner);
    void SetupComponent() override;

    void SetEditing(bool editing);  // true: accept and cancel shown; false: exit shown
    bool Editing() const { return editing_; }
    void SetExitInactive(bool inactive);
    bool ExitInactive() const;
    void SetAcceptEnabled(bool flag);
    // False while the bar is disabled or its exit inactive: the form then stays open.
    bool CanLeave() const;
    // Asked for by the form: left (its close box) while the bar is editing, the form asks whether
    // to save. "Sí" presses "Aceptar" (saved once the bar browses again), "No" "Cancelar".
    void SetAskToSave(bool ask) { askToSave_ = ask; }
    bool HasPendingEdits() const override;
    bool SavePendingEdits() override;
    void DropPendingEdits() override;

    // One gap from the parent's left, right and bottom edges, one button high; buttons at the right.
    void Resize() override;
    static int ButtonHeight();
    static int ButtonWidth();

    // Called with the bar as sender, only when set.
    std::function<void(TObject*)> OnAccept, OnCancel, OnExitClick;

    TExitButton* ExitButton() const { return exit_; }
    TAcceptButton* AcceptButton() const { return accept_; }
    TCancelButton* CancelButton() const { return cancel_; }

private:
    TExitButton* exit_ = nullptr;
    TAcceptButton* accept_ = nullptr;
    TCancelButton* cancel_ = nullptr;
    bool editing_ = false;
    bool layingOut_ = false;
    bool askToSave_ = false;
};
