// Qt's events into TControl's slots: key codes, key dispatch with bubbling, mouse, paint, resize,
// show and focus.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tmenu.h"

namespace {

// The key being dispatched: the control it was typed into and that control's own handling.
struct KeyContext {
    TControl* target = nullptr;
    // Borrowed from Qt and valid just while RouteKey runs.
    QKeyEvent* event = nullptr;
    std::function<void(QKeyEvent*)> native;
    // The code before a handler could rewrite it; 0 when the key has no scan code.
    int originalKey = 0;
};
// Null outside RouteKey. A key sent straight through DispatchKey then still reaches the handlers
// and moves the focus on Tab, but gets no native handling.
thread_local KeyContext* g_key = nullptr;

int ShiftFlagsOf(Qt::KeyboardModifiers m)
{
    int f = 0;
    if (m & Qt::ShiftModifier) f |= vk::ShiftFlag;
    if (m & Qt::ControlModifier) f |= vk::CtrlFlag;
    if (m & Qt::AltModifier) f |= vk::AltFlag;
    return f;
}

// The mouse slots take these bits, while the flags from ShiftFlagsOf are combined into a key code;
// the two are not interchangeable.
int ShiftBitsOf(Qt::KeyboardModifiers m)
{
    int f = 0;
    if (m & Qt::ShiftModifier) f |= ShiftBits(TShift::Shift);
    if (m & Qt::ControlModifier) f |= ShiftBits(TShift::Ctrl);
    if (m & Qt::AltModifier) f |= ShiftBits(TShift::Alt);
    return f;
}

struct KeyPair {
    int qt;
    int scan;
};
// QtKeyOf takes the first entry that matches a scan code, so the order decides the way back:
// vk::Return gives Key_Return and not Key_Enter.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, vk::Back}, {Qt::Key_Tab, vk::Tab},     {Qt::Key_Backtab, vk::Tab},     {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},   {Qt::Key_Shift, vk::Shift}, {Qt::Key_Control, vk::Control}, {Qt::Key_Alt, vk::Menu},
    {Qt::Key_Escape, vk::Escape},  {Qt::Key_Space, vk::Space}, {Qt::Key_PageUp, vk::Prior},    {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},        {Qt::Key_Home, vk::Home},   {Qt::Key_Left, vk::Left},       {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},    {Qt::Key_Down, vk::Down},   {Qt::Key_Insert, vk::Insert},   {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Menu, vk::Apps},      {Qt::Key_Plus, 0x1BB},      {Qt::Key_Comma, 0x1BC},         {Qt::Key_Minus, 0x1BD},
    {Qt::Key_Period, 0x1BE},
};

bool IsNavigationOrEdit(int code)
{
    // Decides which keys ScanEvent hands to the widget and which wait to arrive as characters.
    // Letters, digits and Space fall in the second group, so a widget does not get them twice.
    return (code < 0x130 && code != vk::Space) || code == vk::Apps || (code >= vk::F1 && code <= vk::F1 + 11);
}

// Ctrl+A in a control that holds a typed text: its whole text selected, as on every desktop.
bool SelectsAllText(int key, QWidget* w)
{
    // The comparison is exact, so Ctrl+Shift+A does not count.
    if (key != (vk::Letter('A') | vk::CtrlFlag)) return false;
    if (auto* box = qobject_cast<QComboBox*>(w)) return box->isEditable();
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

}  // namespace

Qt::KeyboardModifiers ModifiersOf(int key)
{
    Qt::KeyboardModifiers m;
    if (key & vk::ShiftFlag) m |= Qt::ShiftModifier;
    if (key & vk::CtrlFlag) m |= Qt::ControlModifier;
    if (key & vk::AltFlag) m |= Qt::AltModifier;
    return m;
}

int ScanCodeOf(const QKeyEvent& e)
{
    const int k = e.key();
    int code = 0;
    for (const auto& p : kKeys)
        if (p.qt == k) code = p.scan;
    // Letters and digits are computed from their character: Key_C gives 0x100 + 0x41 + 2 = 0x143.
    if (!code) {
        if (k >= Qt::Key_A && k <= Qt::Key_Z) code = 0x100 + 'A' + (k - Qt::Key_A);
        else if (k >= Qt::Key_0 && k <= Qt::Key_9) code = 0x100 + '0' + (k - Qt::Key_0);
        else if (k >= Qt::Key_F1 && k <= Qt::Key_F12) code = vk::F1 + (k - Qt::Key_F1);
    }
    // Returns before the flags are added, so an unknown key held with Ctrl still gives 0 and not a
    // bare flag.
    if (!code) return 0;
    int flags = ShiftFlagsOf(e.modifiers());
    // Qt reports Shift+Tab as a key of its own, which the table maps to Tab, so the flag is what
    // keeps the direction.
    if (k == Qt::Key_Backtab) flags |= vk::ShiftFlag;
    return code | flags;
}

int QtKeyOf(int scanCode)
{
    const int code = scanCode & vk::CodeMask;
    if (code == vk::Tab && (scanCode & vk::ShiftFlag)) return Qt::Key_Backtab;
    for (const auto& p : kKeys)
        if (p.scan == code) return p.qt;
    // The reverse of ScanCodeOf: 0x143 gives Key_A + 2, which is Key_C.
    if (code >= 0x141 && code <= 0x15A) return Qt::Key_A + (code - 0x141);
    if (code >= 0x130 && code <= 0x139) return Qt::Key_0 + (code - 0x130);
    if (code >= vk::F1 && code <= vk::F1 + 11) return Qt::Key_F1 + (code - vk::F1);
    return 0;
}

bool IsCharKey(const QKeyEvent& e)
{
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString t = e.text();
    // Control characters such as Return or Backspace also carry text, and this test keeps them
    // out.
    return !t.isEmpty() && t.at(0).unicode() >= 0x20 && t.at(0).unicode() != 0x7F;
}

void TControl::ScanEvent(int& key, int)
{
    const int code = key & vk::CodeMask;
    // Tab is used up before the widget's own handling is tried, so a text field does not receive
    // it. With Ctrl or Alt it goes on like other keys.
    if (code == vk::Tab && !(key & (vk::CtrlFlag | vk::AltFlag))) {
        SelectNext(!(key & vk::ShiftFlag));
        key = 0;
        return;
    }
    KeyContext* ctx = g_key;
    // As a key moves up, this runs for the parents too. The target test keeps the typed key from
    // being fed to a widget other than the one it was typed into.
    if (!ctx || ctx->target != this || !ctx->native) return;
    if (!IsNavigationOrEdit(code) && !SelectsAllText(key, d_->w)) return;
    const int qtKey = QtKeyOf(key);
    if (!qtKey) return;
    // Built anew from key because OnScan may have rewritten it. The typed text fits just the
    // original key, so a changed one goes without text.
    QKeyEvent ev(QEvent::KeyPress, qtKey, ModifiersOf(key), key == ctx->originalKey ? ctx->event->text() : QString(),
                 ctx->event->isAutoRepeat());
    ev.setAccepted(true);
    ctx->native(&ev);
    // A widget that ignores the event leaves the key set, and the parent gets its turn.
    if (ev.isAccepted()) key = 0;
}

void TControl::CharEvent(char32_t& key, int)
{
    KeyContext* ctx = g_key;
    if (!ctx || ctx->target != this || !ctx->native || !key) return;
    // The text comes from key and not from the event, so a character changed by an override is the
    // one that gets typed. One code point may take two UTF-16 units.
    const QString text = QString::fromUcs4(&key, 1);
    QKeyEvent ev(QEvent::KeyPress, ctx->event->key(), ctx->event->modifiers(), text, ctx->event->isAutoRepeat());
    ev.setAccepted(true);
    ctx->native(&ev);
    if (ev.isAccepted()) key = 0;
}

// ---- key dispatch ----

void TControl::DispatchKey(int& key, int repeat)
{
    CheckMainThread("TControl::DispatchKey");
    // A character key that nobody swallowed goes on as a character, not up to the parent.
    const bool character = !IsNavigationOrEdit(key & vk::CodeMask) && !(key & (vk::CtrlFlag | vk::AltFlag));
    // A handler stops the walk by setting the key to 0, hence the second test between OnScan and
    // ScanEvent. Ctrl+A can climb to the form, while a plain A stops after the first control.
    for (TControl* c = this; c && key; c = c->d_->parent) {
        if (c->OnScan) c->OnScan(c, key);
        if (key) c->ScanEvent(key, repeat);
        if (character) break;
    }
}

void TControl::DispatchChar(char32_t& ch, int repeat)
{
    CheckMainThread("TControl::DispatchChar");
    for (TControl* c = this; c && ch; c = c->d_->parent) c->CharEvent(ch, repeat);
}

void RouteKey(TControl* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& native)
{
    KeyContext ctx{c, e, native, 0};
    KeyContext* outer = g_key;
    // A handler may open a dialog that routes keys of its own, so the outer context is saved and
    // put back at the end.
    g_key = &ctx;
    Guarded([&] {
        // The slots get 2 for an auto-repeated key and 1 for a fresh press; it is a mark, not a
        // count.
        const int repeat = e->isAutoRepeat() ? 2 : 1;
        int key = ScanCodeOf(*e);
        ctx.originalKey = key;
        if (key) c->DispatchKey(key, repeat);
        // A character follows when nobody took the key, or when it has no scan code at all, as
        // with an accented letter. A key with neither code nor character goes straight to the
        // widget.
        if ((key || !ctx.originalKey) && IsCharKey(*e)) {
            // Split by code point, so a character outside the basic plane arrives once and not as
            // two halves.
            for (char32_t ch : e->text().toUcs4()) c->DispatchChar(ch, repeat);
        } else if (!ctx.originalKey) {
            native(e);
        }
    });
    g_key = outer;
    // Accepted whatever happened, because DispatchKey has already done the climbing and Qt would
    // otherwise offer the key to the parent widgets again.
    e->accept();
}

// ---- mouse, paint, resize, show, focus ----

void RouteMouse(TControl* c, QMouseEvent* e, QWidget* w)
{
    const QPoint p = e->position().toPoint();
    const int x = p.x();
    // Pixel rows run from 0 to height - 1: in a widget 100 high, the top row 0 becomes 99 and the
    // bottom row 99 becomes 0.
    const int y = w->height() - 1 - p.y();
    const int shift = ShiftBitsOf(e->modifiers());
    TMouseButton b = TMouseButton::Left;
    if (e->button() == Qt::RightButton) b = TMouseButton::Right;
    else if (e->button() == Qt::MiddleButton) b = TMouseButton::Middle;
    auto& d = c->impl();
    Guarded([&] {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            c->MouseDown(b, shift, x, y);
            if (b == TMouseButton::Left) d.pressed = true;
            if (b == TMouseButton::Right && c->PopupMenu()) c->PopupMenu()->Popup(c, x, y);
            break;
        case QEvent::MouseButtonRelease: {
            c->MouseUp(b, shift, x, y);
            const bool inside = w->rect().contains(p);
            if (inside && c->OnMouseClick && b != TMouseButton::Middle)
                c->OnMouseClick(c, x, y, b == TMouseButton::Right ? 1 : 0);
            // A click needs a left press and release that both belong to this control, with the
            // release inside it. Controls marked nativeClick get no Click from here.
            if (b == TMouseButton::Left && d.pressed && inside && !d.nativeClick) {
                // Cleared before Click, whose handler may run an event loop of its own.
                d.pressed = false;
                c->Click();
            }
            d.pressed = false;
            break;
        }
        case QEvent::MouseMove: c->MouseMove(shift, x, y); break;
        // Qt sends this in place of the second press, so pressed stays false and the second
        // release fires no further Click.
        case QEvent::MouseButtonDblClick: c->MouseDblClick(b, shift, x, y); break;
        default: break;
        }
    });
    // The event belongs to the control under the pointer: Qt would pass one that a plain widget
    // ignores on to the parents, whose MouseDown and Click would fire too. Only a right button
    // the control has no popup menu for goes on, so that a parent's menu pops up.
    if (b != TMouseButton::Right || (Live(c) && c->PopupMenu())) e->accept();
}

void RoutePaint(TControl* c, QWidget* w, QPaintEvent* e)
{
    QPainter painter(w);
    auto canvas = MakePaintCanvas(&painter, w->width(), w->height());
    canvas->SetFont(c->Font());
    canvas->SetBrushColor(c->Color());
    canvas->SetPenColor(c->PenColor());
    const QRect r = e->rect();
    // QRect's right and bottom are inclusive, hence the added 1. In a widget 100 high, rows 10 to
    // 29 become Bottom 70 and Top 90, a height of 20.
    const TRect rect{r.left(), w->height() - r.bottom() - 1, r.right() + 1, w->height() - r.top()};
    auto& d = c->impl();
    // Makes Canvas() return this canvas while Redraw runs. It has to be reset below, as the canvas
    // ends with this function.
    d.paintCanvas = canvas.get();
    Guarded([&] { c->Redraw(*canvas, rect); });
    // Drawn after Redraw, since painting has wiped the lines of the last round.
    for (const auto& l : d.xorLines) canvas->XorLine(l[0], l[1], l[2], l[3]);
    d.paintCanvas = nullptr;
}

void RouteResize(TControl* c, QWidget* w)
{
    auto& d = c->impl();
    // A plain child got its size from SetBounds, which has already reported the change.
    if (!d.managed && !d.topLevel) return;
    if (auto* form = d.topLevel ? dynamic_cast<TForm*>(c) : nullptr) return FormResized(*form, w->width(), w->height());
    if (w->width() == d.width && w->height() == d.height) return;
    d.width = w->width();
    d.height = w->height();
    // On a screen 900 high, a window at y 100 with height 300 has its bottom at 900 - 100 - 300 =
    // 500.
    if (d.topLevel) d.bottom = ScreenHeight() - w->geometry().y() - d.height;
    d.SizeChanged();
}

void RouteMove(TControl* c, QWidget* w)
{
    auto& d = c->impl();
    if (!d.topLevel || !w->isWindow()) return;
    // Kept so that a later change of size does not put the window back where the code last put it.
    d.left = w->geometry().x();
    d.bottom = ScreenHeight() - w->geometry().y() - w->height();
}

void RouteShow(TControl* c) { c->impl().HandleShowing(); }
// Lets the next show fire Resize and DoShow again.
void RouteHide(TControl* c) { c->impl().shownNow = false; }

void RouteFocus(TControl* c, bool in, Qt::FocusReason reason)
{
    auto& d = c->impl();
    // Focus asked for by code reaches an inactive window only when it gets active.
    if (in && d.focusByCode && reason == Qt::ActiveWindowFocusReason) reason = Qt::OtherFocusReason;
    // One request by code counts for one arrival of the focus.
    if (in) d.focusByCode = false;
    d.focusReason = reason;
    // Enter and Exit follow the window's focused control: another window or a menu taking the
    // keyboard for a while changes nothing.
    TControl* root = c;
    while (root->Parent()) root = root->Parent();
    // A reference into the topmost control, so the assignments below change the record for the
    // whole window.
    TControl*& current = root->impl().entered;
    const bool away = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    Guarded([&] {
        if (!in) {
            // A loss to another window or a popup keeps the record, so that coming back finds
            // current == c and fires no second Enter.
            if (away || current != c) return;
            // The record is changed before Exit or Enter is called, so a handler that moves the
            // focus again finds it up to date.
            current = nullptr;
            c->Exit();
            return;
        }
        if (current == c) return;
        if (TControl* previous = current) {  // moved while the window was not active
            current = nullptr;
            previous->Exit();
        }
        current = c;
        c->Enter();
    });
}
