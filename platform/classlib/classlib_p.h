// Private to the class library: the Qt side of TControl and the widget template that routes
// Qt's events to the control's virtual slots.
#pragma once
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tcontrol.h"

class QFont;

QString ToQ(const std::string& s);
std::string FromQ(const QString& s);
QString CaptionToQ(const std::string& caption);  // "~" -> "&", "&" -> "&&"
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);
QFont ToQFont(const TFont& f);
int ScreenHeight();
// The screen's size and work area, in Qt's top-down frame; a test may stand in another size.
QRect ScreenGeometry();
QRect ScreenWorkArea();
void SetScreenSizeOverride(const QSize& size);  // an empty size ends it
bool ScreenSizeOverridden();
bool Unattended();  // no screen (offscreen platform): windows nobody can answer must not wait
class QAbstractButton;
QAbstractButton* WaitNoticeButton();  // the wait notice's button while it is up, else null (main thread)

// Debug builds: a control's entry point reached off the main thread is reported through the
// wrong-thread handler (tapplication.h). Release builds leave the check out.
void ReportWrongThread(const char* what);
#ifdef NDEBUG
inline void CheckMainThread(const char*) {}
#else
bool IsMainThread();
inline void CheckMainThread(const char* what)
{
    if (!IsMainThread() && QCoreApplication::instance()) ReportWrongThread(what);
}
#endif

// Runs an event-handler call; an escaping exception goes to the application's handler.
void Guarded(const std::function<void()>& fn);

struct TWidgetMaker {
    std::function<QWidget*(TControl*)> make;
    QPalette::ColorRole bgRole = QPalette::Window;
    QPalette::ColorRole fgRole = QPalette::WindowText;
    bool customPaint = false;  // widget is ours: Redraw paints it
    bool nativeClick = false;  // Click comes from the widget's own clicked signal
    bool topLevel = false;     // a form
    bool tabStop = false;
};

struct TCanvas::Impl {
    QPainter* painter = nullptr;  // null: measuring only
    // Outside painting, an XOR line is kept by the control and drawn over its next paints.
    std::function<void(int, int, int, int)> xorOutside;
    std::unique_ptr<QPainter> owned;
    int height = 0;
    int width = 0;
};

struct TBitmap::Impl {
    QImage image;
};

struct TControl::Impl {
    TControl* self = nullptr;
    QPointer<QWidget> w;
    QPalette::ColorRole bgRole = QPalette::Window;
    QPalette::ColorRole fgRole = QPalette::WindowText;
    bool customPaint = false;
    bool nativeClick = false;
    bool topLevel = false;
    bool managed = false;
    bool dying =
        false;  // being destroyed: Qt's events no longer reach the control  // size set by a Qt container (notebook page); read back on resize

    TControl* parent = nullptr;
    std::vector<TControl*> children;  // in Tab order
    int left = 0, bottom = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
    bool tabStop = false;
    TColor color = clNone;
    TColor pen = clNone;
    TFont font;
    bool parentFont = true;
    std::string hint;
    bool showHint = false;
    TPopupMenu* popup = nullptr;
    bool setupShown = false;
    bool shownNow = false;  // show handling done for the current show
    bool pressed = false;   // left button went down inside (for Click)
    TCursor cursor = TCursor::Default;
    Qt::FocusReason focusReason = Qt::OtherFocusReason;
    bool focusByCode = false;     // SetFocus asked for it and it has not arrived yet
    TControl* entered = nullptr;  // of a window: the control that got Enter last and no Exit since
    TCanvas* paintCanvas = nullptr;
    std::unique_ptr<TCanvas> measureCanvas;
    std::vector<std::array<int, 4>> xorLines;  // XOR lines drawn outside painting, still showing
    std::function<void()> onDestroy;           // subclass clean-up before the widget goes

    void ApplyGeometry();
    void ApplyPalette();
    void ApplyFont();
    void SizeChanged();
    void HandleShowing();
    int ParentClientHeight() const;
    void MarkDying();
    // Links a control whose widget a Qt container places (notebook page, scrolled area) as a
    // child of that container.
    void AdoptInto(TControl* container);
    void TearDown();  // the destructor's work, on the main thread
    // The windows from `from` up forget their entered control when it lies in `branch` (the
    // branch itself or under it): it is leaving them, or going.
    static void ForgetEntered(TControl* from, const TControl* branch);
};

// Scan code of a Qt key event (0 when the key has none) and the reverse, for the test helpers.
int ScanCodeOf(const QKeyEvent& e);
int QtKeyOf(int scanCode);
Qt::KeyboardModifiers ModifiersOf(int scanCode);  // from the shift flags
bool IsCharKey(const QKeyEvent& e);
TControl* ControlOf(QWidget* w);

// Qt event entry points into a control (tcontrol.cpp).
void RouteKey(TControl* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& native);
void RouteMouse(TControl* c, QMouseEvent* e, QWidget* w);
void RoutePaint(TControl* c, QWidget* w, QPaintEvent* e);
void RouteResize(TControl* c, QWidget* w);
void RouteMove(TControl* c, QWidget* w);  // a window moved by the user or the window manager
void RouteShow(TControl* c);
void RouteHide(TControl* c);
void RouteFocus(TControl* c, bool in, Qt::FocusReason reason);
bool RouteClose(TControl* c);  // a form's close box; false keeps it open

// A form's window: the client area within the screen's work area, what does not fit scrolled
// (tform.cpp).
class TForm;
void ApplyWindowGeometry(TForm& form);
bool PlaceInForm(TForm& form, TControl& child);        // true when the form placed the child itself
void FormResized(TForm& form, int width, int height);  // the window's size changed on the screen

inline bool Live(TControl* c) { return c && !c->impl().dying; }

template <class Base> class Routed : public Base {
public:
    template <class... A> explicit Routed(TControl* c, A&&... a) : Base(std::forward<A>(a)...), ctl_(c)
    {
        this->setProperty("tcontrol", QVariant::fromValue(reinterpret_cast<quintptr>(c)));
    }
    void Detach()
    {
        ctl_ = nullptr;
        this->setProperty("tcontrol", QVariant());
    }
    TControl* ctl_;

protected:
    bool event(QEvent* e) override
    {
        if (Live(ctl_) && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                keyPressEvent(k);
                return true;
            }
        }
        return Base::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!Live(ctl_)) return Base::keyPressEvent(e);
        RouteKey(ctl_, e, [this](QKeyEvent* ev) { Base::keyPressEvent(ev); });
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        Base::mousePressEvent(e);
        // QWidget's own double-click handling calls this slot with the double click itself:
        // that one is routed once, by mouseDoubleClickEvent.
        if (Live(ctl_) && e->type() == QEvent::MouseButtonPress) RouteMouse(ctl_, e, this);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        Base::mouseReleaseEvent(e);
        if (Live(ctl_)) RouteMouse(ctl_, e, this);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        Base::mouseMoveEvent(e);
        if (Live(ctl_)) RouteMouse(ctl_, e, this);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        Base::mouseDoubleClickEvent(e);
        if (Live(ctl_)) RouteMouse(ctl_, e, this);
    }
    void paintEvent(QPaintEvent* e) override
    {
        if (Live(ctl_) && ctl_->impl().customPaint) RoutePaint(ctl_, this, e);
        else Base::paintEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        Base::resizeEvent(e);
        if (Live(ctl_)) RouteResize(ctl_, this);
    }
    void moveEvent(QMoveEvent* e) override
    {
        Base::moveEvent(e);
        if (Live(ctl_)) RouteMove(ctl_, this);
    }
    void showEvent(QShowEvent* e) override
    {
        Base::showEvent(e);
        if (Live(ctl_)) RouteShow(ctl_);
    }
    void hideEvent(QHideEvent* e) override
    {
        Base::hideEvent(e);
        if (Live(ctl_)) RouteHide(ctl_);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        Base::focusInEvent(e);
        if (Live(ctl_)) RouteFocus(ctl_, true, e->reason());
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        Base::focusOutEvent(e);
        if (Live(ctl_)) RouteFocus(ctl_, false, e->reason());
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        if (Live(ctl_) && ctl_->PopupMenu()) return e->accept();  // the right click opens it
        Base::contextMenuEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (Live(ctl_) && ctl_->impl().topLevel && !RouteClose(ctl_)) return e->ignore();
        Base::closeEvent(e);
    }
};

template <class W, class... A> TWidgetMaker MakerOf(QPalette::ColorRole bg, QPalette::ColorRole fg, A... args)
{
    TWidgetMaker m;
    m.make = [=](TControl* c) -> QWidget* { return new Routed<W>(c, args...); };
    m.bgRole = bg;
    m.fgRole = fg;
    return m;
}

template <class W> W* WidgetOf(const TControl* c) { return static_cast<W*>(c->impl().w.data()); }

std::unique_ptr<TCanvas> MakePaintCanvas(QPainter* painter, int width, int height);
std::unique_ptr<TCanvas> MakeMeasureCanvas();
