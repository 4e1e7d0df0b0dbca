// Form base and the confirmation dialog.
#include "frontoffice/foundation/windows/qform.h"

#include <algorithm>
#include <vector>

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/readonly.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"

// Gives the program's forms their placing, fitting and closing rules, and builds the yes/no dialog
// on top of them. centred_ notes that Center was asked for, and shown_ that PlaceWindow has run;
// together they decide whether a layout change may move the form to the middle. Closing goes
// through CanClose, which asks the exit bars first and then settles each holder of unsaved edits.
TQForm::TQForm(TComponent* owner) : TForm(owner) {}

void TQForm::SetupComponent()
{
    TForm::SetupComponent();
    SetupFormWindow(*this);
}

void TQForm::SetCaption(const std::string& text)
{
    TForm::SetCaption(text);
    SetupFormWindow(*this);
}

void TQForm::CenterNow()
{
    // An owner that is missing, is not a control or is not showing gives nullptr, so the form is
    // not centred over something the user cannot see.
    TControl* over = dynamic_cast<TControl*>(Owner());
    TForm::Center(over && over->Showing() ? over : nullptr);
}

void TQForm::Center()
{
    // Remembered even when the form is not moved now, because Resize and PlaceWindow centre again
    // from it before the form is shown.
    centred_ = true;
    if (!shown_ || !Visible()) return CenterNow();
    // Once on screen the form stays where the user has it while its layout changes, moved only as
    // far as it must to stay inside the screen's work area when it grew.
    KeepInside(Screen->WorkArea());
}

void TQForm::SetWorkWindow() { SetWorkSize(kWorkWidth, kWorkHeight); }

void TQForm::PlaceWindow()
{
    shown_ = true;
    // Read before the base class places the window, so that call cannot change the answer. A form
    // without a position of its own is centred even if Center was never called; a maximized one is
    // left alone.
    const bool placed = Placed();
    TForm::PlaceWindow();
    if (WindowState() != TWindowState::Maximized && (centred_ || !placed)) CenterNow();
}

void TQForm::Resize()
{
    TForm::Resize();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (dynamic_cast<TExitBar*>(c) || dynamic_cast<TExitButton*>(c) || dynamic_cast<TAcceptButton*>(c) ||
            dynamic_cast<TCancelButton*>(c))
            KeepInSight(c);
        // Laid out again after KeepInSight, so the bar arranges its contents at its final
        // position.
        if (auto* bar = dynamic_cast<TExitBar*>(c)) bar->Resize();
    }
    // Before the first showing a new size would leave the form off centre; afterwards the user's
    // position counts.
    if (centred_ && !shown_) CenterNow();
}

void TQForm::ScanEvent(int& key, int repeat)
{
    TForm::ScanEvent(key, repeat);
    // The base class sees the key first, and if it changes it the form stays open.
    if (key != vk::Escape) return;
    // Cleared before Close, so the same Escape does not act again further on.
    key = 0;
    Close();  // as its close box
}

// Top counts from the bottom edge, so control must be the highest one: a Top of 60 with a gap of 5
// gives a height of 65.
void TQForm::FitHeight(const TControl& control) { SetClientHeight(control.Top() + GapWidth()); }
void TQForm::FitWidth(const TControl& control) { SetClientWidth(control.Left() + control.Width() + GapWidth()); }

void TQForm::SetReadOnly(bool flag)
{
    if (flag) SetChildrenReadOnly(*this);
}

bool TQForm::Confirm(const std::string& question) { return ConfirmDialog(question); }

namespace {

// The shown controls under `parent` that hold edits not yet accepted.
void PendingEdits(const TControl& parent, std::vector<TPendingEdits*>& out)
{
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        // A hidden control is skipped with everything inside it, so the user is not asked about
        // edits out of sight.
        if (c == nullptr || !c->Visible()) continue;
        // A holder goes in before those inside it, which is also the order of the questions.
        if (auto* p = dynamic_cast<TPendingEdits*>(c); p && p->HasPendingEdits()) out.push_back(p);
        PendingEdits(*c, out);
    }
}

}  // namespace

bool TQForm::CanClose()
{
    // Asked before any question about saving: a bar that refuses keeps the form open with its
    // edits untouched.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* bar = dynamic_cast<TExitBar*>(Controls(i)); bar && !bar->CanLeave()) return false;
    std::vector<TPendingEdits*> pending;
    // A form with buttons of its own holds its edits itself.
    if (auto* self = dynamic_cast<TPendingEdits*>(this); self && self->HasPendingEdits()) pending.push_back(self);
    PendingEdits(*this, pending);
    for (TPendingEdits* p : pending) {
        // One question for each holder, with Yes, No and Cancel. Answers already given stand: if
        // the first is saved and the second cancelled, the form stays open with the first one
        // saved.
        const int answer = ShowMessageBox(kDeseaGuardar, 3, 1 | 2 | 8);
        if (answer == mrYes) {
            // A failed save keeps the form open, so the edits are not lost.
            if (!p->SavePendingEdits()) return false;
        } else if (answer == mrNo) {
            p->DropPendingEdits();
        } else {
            // Any answer other than Yes or No counts as Cancel.
            return false;
        }
    }
    return TForm::CanClose();
}

namespace {

// "Pedir conformidad": the question lines above "¿Está seguro?", buttons "~Sí" and "~No".
class TConfirmForm : public TQForm {
public:
    TConfirmForm(TComponent* owner, std::string question) : TQForm(owner), question_(std::move(question)) {}

    void SetupComponent() override
    {
        TQForm::SetupComponent();
        SetCaption(kConfirmCaption);
        yes_ = MakeButton(kConfirmYes, mrYes);
        yes_->SetName("Si");  // names stay plain letters for whoever looks the buttons up
        no_ = MakeButton(kConfirmNo, mrNo);
        no_->SetName("No");
        // Without a question the label stays null, which Layout tests before placing it.
        if (!question_.empty()) questionLabel_ = MakeLabel(question_);
        sure_ = MakeLabel(kConfirmQuestion);
        // Comes last, since it places the buttons and labels made above.
        Layout();
    }

private:
    TQButton* MakeButton(const char* caption, int result)
    {
        auto* b = Create<TQButton>(this);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetModalResult(result);
        return b;
    }

    TLabel* MakeLabel(const std::string& text)
    {
        auto* l = Create<TLabel>(this);
        l->SetParent(this);
        l->SetCaption(text);
        return l;
    }

    void Layout()
    {
        const int gap = GapWidth();
        const int buttonWidth = TExitBar::ButtonWidth();
        const int buttonHeight = TExitBar::ButtonHeight();
        // Built from the bottom up: buttons, then the fixed sentence, then the question, each
        // placed from the one below it.
        yes_->SetBounds(gap, gap, buttonWidth, buttonHeight);
        no_->SetBounds(RightPlusGap(*yes_), gap, buttonWidth, buttonHeight);
        int textWidth = TextWidth(kConfirmQuestion);
        // Both labels get the wider of the two widths, so measuring sure_ is enough when the
        // form's width is set.
        if (questionLabel_) textWidth = std::max(textWidth, TextWidth(question_));
        sure_->SetBounds(gap, TopPlusGap(*yes_) + gap, textWidth, CharHeights(1));
        TControl* top = sure_;
        if (questionLabel_) {
            questionLabel_->SetBounds(gap, TopPlusGap(*sure_), textWidth, CharHeights(1));
            top = questionLabel_;
        }
        // The buttons may reach further right than a short text, so the wider of the two decides.
        SetClientWidth(std::max(RightPlusGap(*no_), RightPlusGap(*sure_)));
        FitHeight(*top);
        Center();
        ActiveFirst();
    }

    void ActiveFirst() { SetActiveControl(yes_); }

    std::string question_;
    TQButton* yes_ = nullptr;
    TQButton* no_ = nullptr;
    TLabel* questionLabel_ = nullptr;
    TLabel* sure_ = nullptr;
};

}  // namespace

bool ConfirmDialog(const std::string& question)
{
    bool yes = false;
    // The function captures locals by reference, so the call must finish before this routine
    // returns. The form is created, shown and freed on the main thread.
    RunOnMainThread([&] {
        std::unique_ptr<TConfirmForm> form = CreateUnique<TConfirmForm>(nullptr, question);
        // Only the Yes button gives true; closing the dialog any other way counts as No.
        yes = form->ShowModal() == mrYes;
    });
    return yes;
}
