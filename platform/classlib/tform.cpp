// TForm: top-level window, modal loop with the test hook, close query and close action.
#include "platform/classlib/tform.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <cstdio>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tapplication.h"

struct TForm::FormData {
    QEventLoop* loop = nullptr;
    int modalResult = mrNone;
    bool closing = false;
};

namespace {

TWidgetMaker FormMaker()
{
    TWidgetMaker m;
    m.make = [](TControl* c) -> QWidget* {
        auto* w = new Routed<QWidget>(c, nullptr, Qt::Window);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    };
    m.customPaint = true;
    m.topLevel = true;
    return m;
}

}  // namespace

TForm::TForm(TComponent* owner) : TControl(owner, FormMaker()), f_(std::make_unique<FormData>())
{
    d_->visible = false;
    d_->color = clBtnFace;
    d_->ApplyPalette();
    d_->w->setAutoFillBackground(true);
    SetBounds(0, 0, 400, 300);
}

TForm::~TForm()
{
    d_->MarkDying();
    if (f_->loop) f_->loop->exit(mrCancel);
    if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
}

std::string TForm::Caption() const { return FromQ(d_->w->windowTitle()); }
void TForm::SetCaption(const std::string& text)
{
    CheckMainThread("TForm::SetCaption");
    d_->w->setWindowTitle(ToQ(text));
}

TWindowState TForm::WindowState() const
{
    const auto s = d_->w->windowState();
    if (s & Qt::WindowMinimized) return TWindowState::Minimized;
    if (s & Qt::WindowMaximized) return TWindowState::Maximized;
    return TWindowState::Normal;
}

void TForm::SetWindowState(TWindowState s)
{
    Qt::WindowStates q = Qt::WindowNoState;
    if (s == TWindowState::Minimized) q = Qt::WindowMinimized;
    if (s == TWindowState::Maximized) q = Qt::WindowMaximized;
    d_->w->setWindowState(q);
}

void TForm::Show()
{
    if (!IsMainThread()) return RunOnMainThread([this] { Show(); });
    d_->visible = true;
    d_->HandleShowing();
    d_->w->show();
    d_->w->activateWindow();
    d_->w->repaint();
}

void TForm::Hide()
{
    if (!IsMainThread()) return RunOnMainThread([this] { Hide(); });
    d_->visible = false;
    d_->w->hide();
}

bool TForm::Modal() const { return f_->loop != nullptr; }
int TForm::ModalResult() const { return f_->modalResult; }

void TForm::SetModalResult(int r)
{
    f_->modalResult = r;
    if (r != mrNone && f_->loop && !CloseNow()) f_->modalResult = mrNone;  // the close was refused
}

int TForm::ShowModal()
{
    if (!IsMainThread()) {
        int result = mrNone;
        RunOnMainThread([&] { result = ShowModal(); });
        return result;
    }
    if (Application) Application->ModalLog.push_back(Caption());
    f_->modalResult = mrNone;
    QEventLoop loop;
    f_->loop = &loop;
    d_->w->setWindowModality(Qt::ApplicationModal);
    Show();
    QPointer<QWidget> guard = d_->w;
    const bool hooked = Application && Application->OnModalForm;
    if (hooked || Unattended()) {
        if (!hooked) std::fprintf(stderr, "PRAVELDOMO: unanswered modal form \"%s\"\n", Caption().c_str());
        QTimer::singleShot(0, &loop, [this, &loop, hooked] {
            if (hooked) Guarded([this] { Application->OnModalForm(*this); });
            if (f_->loop == &loop && loop.isRunning()) {
                if (f_->modalResult == mrNone) f_->modalResult = mrCancel;
                loop.exit();
            }
        });
    }
    loop.exec();
    if (!guard) return mrCancel;  // freed while shown
    f_->loop = nullptr;
    d_->w->hide();
    d_->visible = false;
    d_->w->setWindowModality(Qt::NonModal);
    if (f_->modalResult == mrNone) f_->modalResult = mrCancel;
    return f_->modalResult;
}

bool TForm::CanClose()
{
    bool ok = true;
    if (OnCloseQuery) OnCloseQuery(this, ok);
    return ok;
}

void TForm::Close()
{
    if (!IsMainThread()) return RunOnMainThread([this] { Close(); });
    CloseNow();
}

bool TForm::CloseNow()
{
    if (f_->closing) return false;
    f_->closing = true;
    bool ok = false;
    TCloseAction action = TCloseAction::Hide;
    Guarded([&] {
        ok = CanClose();
        if (ok && OnClose) OnClose(this, action);
    });
    f_->closing = false;
    if (!ok || action == TCloseAction::None) return false;
    if (action == TCloseAction::Minimize) {
        SetWindowState(TWindowState::Minimized);
        return false;
    }
    if (f_->loop) {
        if (f_->modalResult == mrNone) f_->modalResult = mrCancel;
        f_->loop->exit();
    } else {
        Hide();
    }
    if (Application && Application->MainForm() == this) Application->Terminate();
    if (action == TCloseAction::Free && !f_->loop) PostToMainThread([this] { delete this; });
    return true;
}

bool RouteClose(TControl* c)
{
    auto* form = dynamic_cast<TForm*>(c);
    if (!form) return true;
    return form->CloseNow();
}

void TForm::Center(TControl* over)
{
    int cx, cy;  // centre in screen coordinates, y up
    if (over) {
        TForm* f = over->ParentForm();
        const TControl* ref = f ? static_cast<const TControl*>(f) : over;
        cx = ref->Left() + ref->Width() / 2;
        cy = ref->Bottom() + ref->Height() / 2;
    } else {
        cx = Screen->Width() / 2;
        cy = Screen->Height() / 2;
    }
    int left = cx - Width() / 2, bottom = cy - Height() / 2;
    left = std::max(0, std::min(left, Screen->Width() - Width()));
    bottom = std::max(0, std::min(bottom, Screen->Height() - Height()));
    SetBounds(left, bottom, Width(), Height());
}

TControl* TForm::ActiveControl() const { return ControlOf(d_->w->focusWidget()); }

void TForm::SetActiveControl(TControl* c)
{
    if (c) c->SetFocus();
}
