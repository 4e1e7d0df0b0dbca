// TQForm: the form base of every window of the program. Its set-up applies the standard font,
// the window state and keeps the window inside the screen; layout helpers size it around its
// controls in gaps, and Confirm asks "¿Está seguro?".
#pragma once
#include <string>

#include "platform/classlib/tform.h"

// A control holding edits not yet accepted: its form asks "¿Desea guardar los cambios?" when
// left while the control is shown with such edits. A form whose own buttons accept its edits is
// one too.
class TPendingEdits {
public:
    virtual ~TPendingEdits() = default;
    virtual bool HasPendingEdits() const = 0;
    virtual bool SavePendingEdits() = 0;  // false: refused or failed, and said why
    virtual void DropPendingEdits() = 0;
};

inline constexpr char kDeseaGuardar[] = "¿Desea guardar los cambios?";

class TQForm : public TForm {
public:
    explicit TQForm(TComponent* owner);

    void SetupComponent() override;
    void SetCaption(const std::string& text) override;  // and prepares the window again

    // Centres the form over its owner window, or on the screen when it has none, and keeps it so
    // through the layouts before it is first shown; afterwards it stays where it is.
    void Center();
    // A work window of the reception: opens at least kWorkWidth x kWorkHeight, or maximised.
    void SetWorkWindow();
    static constexpr int kWorkWidth = 1024, kWorkHeight = 700;
    void FitHeight(const TControl& control);  // one gap left above the control
    void FitWidth(const TControl& control);   // one gap left right of it

    // True: every control of the form read-only by its class; false: nothing.
    virtual void SetReadOnly(bool flag);

    // Modal "Pedir conformidad": the question (when not empty) above "¿Está seguro?"; true for "~Si".
    bool Confirm(const std::string& question);

    // Refused while an exit bar of the form is disabled or its exit is inactive. A shown control
    // with edits not yet accepted asks kDeseaGuardar: "Sí" saves (refused: the form stays), "No"
    // drops them, "Cancelar" stays.
    bool CanClose() override;
    // Its exit bars and its own exit, accept and cancel buttons kept in sight while the rest scrolls.
    void Resize() override;
    // Escape that no control of it took closes it, as its close box.
    void ScanEvent(int& key, int repeat) override;

protected:
    void PlaceWindow() override;

private:
    void CenterNow();
    bool centred_ = false;
    bool shown_ = false;  // placed for its first show
};

// The confirmation dialog on its own (callable from any thread).
bool ConfirmDialog(const std::string& question);
