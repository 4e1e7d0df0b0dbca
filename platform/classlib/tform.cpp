// TForm: top-level window, modal loop with the test hook, close query and close action.
#include "platform/classlib/tform.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tapplication.h"

struct TForm::FormData {
    QEventLoop* loop = nullptr;
    int modalResult = mrNone;
    bool closing = false;
    bool placed = false;  // PlaceWindow has run
    int workWidth = 0, workHeight = 0;
    bool maximisedOnStandIn = false;  // maximised on a test's stand-in screen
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
    if ((s & Qt::WindowMaximized) || f_->maximisedOnStandIn) return TWindowState::Maximized;
    return TWindowState::Normal;
}

void TForm::SetWindowState(TWindowState s)
{
    const bool standIn = s == TWindowState::Maximized && ScreenSizeOverridden();
    if (standIn != f_->maximisedOnStandIn) {
        // Maximised, a window has no frame around it.
        const bool shown = d_->w->isVisible();
        d_->w->setWindowFlag(Qt::FramelessWindowHint, standIn);
        if (shown) d_->w->show();
        f_->maximisedOnStandIn = standIn;
    }
    if (standIn) {
        // The platform would maximise to its own screen: the stand-in's work area instead.
        d_->w->setWindowState(Qt::WindowNoState);
        const TRect area = Screen->WorkArea();
        SetBounds(area.Left, area.Bottom, area.Width(), area.Height());
        return;
    }
    Qt::WindowStates q = Qt::WindowNoState;
    if (s == TWindowState::Minimized) q = Qt::WindowMinimized;
    if (s == TWindowState::Maximized) q = Qt::WindowMaximized;
    d_->w->setWindowState(q);
}

void TForm::Show()
{
    if (!IsMainThread()) return RunOnMainThread([this] { Show(); });
    d_->visible = true;
    if (!f_->placed && !Parent()) {
        f_->placed = true;
        Guarded([this] { PlaceWindow(); });
    }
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

namespace {

// The part of the screen's work area a window's client area can take: its frame lies around it.
TRect FramedArea(QWidget* w)
{
    const TRect area = Screen->WorkArea();
    (void)w->winId();  // the platform's window, which knows the frame
    const QWindow* window = w->windowHandle();
    const QMargins frame = window ? window->frameMargins() : QMargins();
    return {area.Left + frame.left(), area.Bottom + frame.bottom(), area.Right - frame.right(), area.Top - frame.top()};
}

}  // namespace

void TForm::Center(TControl* over)
{
    const TRect area = FramedArea(d_->w);
    int cx, cy;  // centre in screen coordinates, y up
    if (over) {
        TForm* f = over->ParentForm();
        const TControl* ref = f ? static_cast<const TControl*>(f) : over;
        cx = ref->Left() + ref->Width() / 2;
        cy = ref->Bottom() + ref->Height() / 2;
    } else {
        cx = (area.Left + area.Right) / 2;
        cy = (area.Bottom + area.Top) / 2;
    }
    int left = cx - Width() / 2, bottom = cy - Height() / 2;
    left = std::max(area.Left, std::min(left, area.Right - Width()));
    bottom = std::max(area.Bottom, std::min(bottom, area.Top - Height()));
    SetBounds(left, bottom, Width(), Height());
}

void TForm::SetWorkSize(int width, int height)
{
    f_->workWidth = width;
    f_->workHeight = height;
}

bool TForm::Placed() const { return Left() != 0 || Bottom() != 0; }

namespace {

// How far the form's controls reach past its client area on each side (0 where they fit).
struct Overflow {
    int left = 0, right = 0, bottom = 0, top = 0;
    bool Any() const { return left > 0 || right > 0 || bottom > 0 || top > 0; }
};

Overflow OverflowOf(const TControl& form)
{
    Overflow o;
    for (int i = 0; i < form.ControlCount(); ++i) {
        const TControl* c = form.Controls(i);
        if (!c->Visible() || c->Width() <= 0 || c->Height() <= 0) continue;
        o.left = std::max(o.left, -c->Left());
        o.bottom = std::max(o.bottom, -c->Bottom());
        o.right = std::max(o.right, c->Left() + c->Width() - form.ClientWidth());
        o.top = std::max(o.top, c->Top() - form.ClientHeight());
    }
    return o;
}

}  // namespace

void TForm::PlaceWindow()
{
    const TRect area = FramedArea(d_->w);
    const bool placed = Placed();
    // A layout that hangs its controls from an edge moves them when the form grows, so a few passes.
    for (int pass = 0; pass < 4; ++pass) {
        const Overflow o = OverflowOf(*this);
        if (!o.Any()) break;
        const int width = std::min(area.Width(), Width() + o.left + o.right);
        const int height = std::min(area.Height(), Height() + o.bottom + o.top);
        if (width == Width() && height == Height()) break;
        SetBounds(Left(), Bottom(), width, height);
    }
    const bool maximise = f_->workWidth > area.Width() || f_->workHeight > area.Height();
    if (maximise) {
        const TRect screen = Screen->WorkArea();
        SetBounds(screen.Left, screen.Bottom, screen.Width(), screen.Height());
        SetWindowState(TWindowState::Maximized);
        return;
    }
    const int width = std::min(area.Width(), std::max(Width(), f_->workWidth));
    const int height = std::min(area.Height(), std::max(Height(), f_->workHeight));
    if (width != Width() || height != Height()) SetBounds(Left(), Bottom(), width, height);
    if (!placed) return Center(nullptr);
    KeepInside(area);
}

void TForm::KeepInside(const TRect& area)
{
    const int left = std::max(area.Left, std::min(Left(), area.Right - Width()));
    const int bottom = std::max(area.Bottom, std::min(Bottom(), area.Top - Height()));
    if (left != Left() || bottom != Bottom()) SetBounds(left, bottom, Width(), Height());
}

TControl* TForm::ActiveControl() const { return ControlOf(d_->w->focusWidget()); }

void TForm::SetActiveControl(TControl* c)
{
    if (c) c->SetFocus();
}
