// TForm: top-level window, modal loop with the test hook, close query and close action.
#include "platform/classlib/tform.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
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
    bool maximisedOnStandIn = false;    // maximised on a test's stand-in screen
    int viewWidth = 0, viewHeight = 0;  // what the window shows of the client area
    QScrollArea* scroller = nullptr;    // once the client area did not fit: its controls scroll in it
    QWidget* sheet = nullptr;           // the scrolled client area
    std::vector<TControl*> pinned;      // kept in sight above or below the scrolled part
    int stripTop = 0, stripBottom = 0;  // the strips they take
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
    // Set while a close is under way (a save its close asked for): that close ends the loop with it.
    if (r != mrNone && f_->loop && !f_->closing && !CloseNow()) f_->modalResult = mrNone;  // the close was refused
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
    if (!ok || action == TCloseAction::None) {
        if (f_->loop) f_->modalResult = mrNone;  // a result set meanwhile stays unset while shown
        return false;
    }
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
    int left = cx - ViewWidth() / 2, bottom = cy - ViewHeight() / 2;
    left = std::max(area.Left, std::min(left, area.Right - ViewWidth()));
    bottom = std::max(area.Bottom, std::min(bottom, area.Top - ViewHeight()));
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
    // What then does not fit the screen's work area scrolls.
    for (int pass = 0; pass < 4; ++pass) {
        const Overflow o = OverflowOf(*this);
        if (!o.Any()) break;
        const int width = Width() + o.left + o.right;
        const int height = Height() + o.bottom + o.top;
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
    const int width = std::max(Width(), f_->workWidth);
    const int height = std::max(Height(), f_->workHeight);
    if (width != Width() || height != Height()) SetBounds(Left(), Bottom(), width, height);
    if (!placed) return Center(nullptr);
    KeepInside(area);
}

void TForm::KeepInside(const TRect& area)
{
    const int left = std::max(area.Left, std::min(Left(), area.Right - ViewWidth()));
    const int bottom = std::max(area.Bottom, std::min(Bottom(), area.Top - ViewHeight()));
    if (left != Left() || bottom != Bottom()) SetBounds(left, bottom, Width(), Height());
}

TControl* TForm::ActiveControl() const { return ControlOf(d_->w->focusWidget()); }

void TForm::SetActiveControl(TControl* c)
{
    if (c) c->SetFocus();
}

// ---- the client area within the screen's work area ----

int TForm::ViewWidth() const { return f_->viewWidth; }
int TForm::ViewHeight() const { return f_->viewHeight; }
bool TForm::Scrolls() const { return ViewWidth() < Width() || ViewHeight() < Height(); }

bool TForm::KeptInSight(const TControl* control) const
{
    return std::find(f_->pinned.begin(), f_->pinned.end(), control) != f_->pinned.end();
}

void TForm::KeepInSight(TControl* control)
{
    if (!control || control->Parent() != this || KeptInSight(control)) return;
    f_->pinned.push_back(control);
    if (!f_->sheet) return;
    QWidget* w = control->impl().w;
    w->setParent(d_->w);
    w->setVisible(control->Visible());
    LayScroller();
}

void TForm::InsertControl(TControl* child)
{
    TControl::InsertControl(child);
    if (!f_->sheet) return;
    QWidget* w = child->impl().w;
    w->setParent(f_->sheet);
    child->impl().ApplyGeometry();
    w->setVisible(child->Visible());
}

void TForm::RemoveControl(TControl* child)
{
    std::erase(f_->pinned, child);
    TControl::RemoveControl(child);
}

namespace {

// The scrolled client area: the form's own colours.
class Sheet : public QWidget {
public:
    explicit Sheet(QWidget* form)
    {
        setPalette(form->palette());
        setAutoFillBackground(true);
    }
};

}  // namespace

void TForm::BeginScrolling()
{
    auto* area = new QScrollArea(d_->w);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    area->setPalette(d_->w->palette());
    auto* sheet = new Sheet(d_->w);
    area->setWidget(sheet);
    // A control given the focus is scrolled into sight.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        if (now && area->widget() && area->widget()->isAncestorOf(now)) area->ensureWidgetVisible(now);
    });
    f_->scroller = area;
    f_->sheet = sheet;
    for (TControl* child : d_->children) {
        if (KeptInSight(child)) continue;
        QWidget* w = child->impl().w;
        w->setParent(sheet);
        w->setVisible(child->Visible());
    }
    area->lower();
    area->show();
}

namespace {

// A control kept in sight hangs from the nearer edge, top or bottom, left or right.
bool NearTop(const TControl& c, int height) { return c.Bottom() + c.Top() > height; }
bool NearRight(const TControl& c, int width) { return 2 * c.Left() + c.Width() > width; }

}  // namespace

void TForm::LayScroller()
{
    // The strips of the controls kept in sight, with as much room on their inner side as outside.
    f_->stripTop = f_->stripBottom = 0;
    for (const TControl* c : f_->pinned) {
        if (!c->Visible()) continue;
        if (NearTop(*c, Height())) f_->stripTop = std::max(f_->stripTop, 2 * Height() - c->Bottom() - c->Top());
        else f_->stripBottom = std::max(f_->stripBottom, c->Top() + c->Bottom());
    }
    const int strips = f_->stripTop + f_->stripBottom;
    f_->scroller->setGeometry(0, f_->stripTop, ViewWidth(), std::max(0, ViewHeight() - strips));
    f_->sheet->resize(Width(), std::max(0, Height() - strips));
    for (TControl* c : d_->children) c->impl().ApplyGeometry();
    for (TControl* c : f_->pinned) c->impl().w->raise();
}

namespace {

// The size of the window's client area: the form's within the work area, a scroll bar's room
// added along a side that scrolls in the other direction.
QSize ViewFor(const TForm& form, QWidget* w, bool framed)
{
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return w->size();
    QRect area = ScreenWorkArea();
    if (const QWindow* window = w->windowHandle(); window && framed) area = area.marginsRemoved(window->frameMargins());
    const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int width = std::min(area.width(), form.Width()), height = std::min(area.height(), form.Height());
    for (int pass = 0; pass < 2; ++pass) {
        if (width < form.Width()) height = std::min(area.height(), form.Height() + bar);
        if (height < form.Height()) width = std::min(area.width(), form.Width() + bar);
    }
    return {width, height};
}

}  // namespace

void ApplyWindowGeometry(TForm& form)
{
    auto& d = form.impl();
    auto& f = *form.f_;
    const QSize view = ViewFor(form, d.w, !f.maximisedOnStandIn);
    const bool changed = view.width() != f.viewWidth || view.height() != f.viewHeight;
    f.viewWidth = view.width();
    f.viewHeight = view.height();
    if (!f.sheet && form.Scrolls()) form.BeginScrolling();
    if (!(d.w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        d.w->setGeometry(d.left, ScreenHeight() - d.bottom - view.height(), view.width(), view.height());
    if (!f.sheet) return;
    form.LayScroller();
    if (changed) Guarded([&] { form.Resize(); });  // the controls kept in sight follow the window
}

bool PlaceInForm(TForm& form, TControl& child)
{
    const auto& f = *form.f_;
    if (!f.sheet) return false;
    const int top = form.Height() - child.Top();  // from the client area's top edge
    if (!form.KeptInSight(&child)) {
        child.impl().w->setGeometry(child.Left(), top - f.stripTop, child.Width(), child.Height());
        return true;
    }
    const int x = NearRight(child, form.Width()) ? child.Left() - (form.Width() - form.ViewWidth()) : child.Left();
    const int y = NearTop(child, form.Height()) ? top : top - (form.Height() - form.ViewHeight());
    child.impl().w->setGeometry(x, y, child.Width(), child.Height());
    return true;
}

void FormResized(TForm& form, int width, int height)
{
    auto& d = form.impl();
    auto& f = *form.f_;
    if (width == f.viewWidth && height == f.viewHeight) return;  // as the form placed it
    // Resized on the screen (the user, the window manager): the client area takes the new size.
    f.viewWidth = width;
    f.viewHeight = height;
    d.width = width;
    d.height = height;
    d.bottom = ScreenHeight() - d.w->geometry().y() - height;
    d.SizeChanged();
    if (f.sheet) form.LayScroller();
}
