// Test helpers: synthetic key and mouse events sent through Qt, so they take the real routes.
#include "platform/classlib/testhelp.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tlistbox.h"
#include "platform/classlib/ttabset.h"

namespace testhelp {

namespace {

// Drives controls the way a user would: it builds Qt key and mouse events, sends them straight to
// the control's widget and then lets the event loop run. Most presses first go through Reachable,
// which reports a hidden or disabled control through Refuse and makes the helper return without
// sending anything. Positions given for a control count y upwards and are flipped in SendMouse,
// while LeftButton takes Qt's top-down points. Helpers that choose a line or a tab read the
// control's index afterwards, so their result tells whether the click took effect. The
// TTestApplication must exist before events are sent.
void SendKey(QWidget* w, int qtKey, Qt::KeyboardModifiers mods, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
    QApplication::sendEvent(w, &release);
}

// Some widgets hand the focus to another one through a proxy; keys sent to the outer widget would
// miss the one that handles them.
QWidget* FocusTarget(TControl& c)
{
    QWidget* w = c.impl().w;
    return w->focusProxy() ? w->focusProxy() : w;
}

// Drops the "~" marks from a caption, so "E~xit" compares equal to "Exit".
std::string Plain(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '~'), s.end());
    return s;
}

void SendMouse(TControl& c, QEvent::Type type, int x, int y, TMouseButton button)
{
    QWidget* w = c.impl().w;
    // Flips the control's y-up coordinate into Qt's top-down one: in a widget 21 high, y = 0
    // becomes 20 and y = 20 becomes 0.
    QPointF p(x, w->height() - 1 - y);
    // The mouse over a list or a memo lands on its viewport, which hands it to the control.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->viewport()) {
        p = area->viewport()->mapFrom(w, p);
        w = area->viewport();
    }
    Qt::MouseButton b = button == TMouseButton::Right    ? Qt::RightButton
                        : button == TMouseButton::Middle ? Qt::MiddleButton
                                                         : Qt::LeftButton;
    // The buttons argument is the state after the event, so a release reports none held.
    QMouseEvent ev(type, p, w->mapToGlobal(p), b, type == QEvent::MouseButtonRelease ? Qt::NoButton : b, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

RefusedPressReport refusedPressReport = nullptr;

// The control as a failure names it: its class, name and caption.
std::string Named(TControl& c) { return c.ClassName() + " " + c.Name() + " \"" + c.Caption() + "\""; }

// Returns when a report is set, so callers must still leave without pressing; with no report the
// program aborts here.
void Refuse(const Where& where, const std::string& why)
{
    const std::string text = "testhelp: " + why;
    if (refusedPressReport) return refusedPressReport(where.file_name(), static_cast<int>(where.line()), text);
    std::fprintf(stderr, "%s:%u: %s\n", where.file_name(), static_cast<unsigned>(where.line()), text.c_str());
    std::abort();
}

// Why the user cannot press the control (null when he can).
const char* Unreachable(TControl& c)
{
    QWidget* w = c.impl().w;
    // Visibility is asked relative to the window, so a control in an unshown window still counts
    // as visible unless it or a parent inside the window is hidden. isEnabled is false as well
    // when a parent is disabled.
    if (!w->isWindow() && !w->isVisibleTo(w->window())) return "oculto";
    if (!w->isEnabled()) return "deshabilitado";
    return nullptr;
}

// True while the user can press the control; a refusal reported otherwise.
bool Reachable(TControl& c, const Where& where)
{
    const char* why = Unreachable(c);
    if (!why) return true;
    Refuse(where, std::string("control ") + why + ", no se pulsa: " + Named(c));
    return false;
}

// A tab the user cannot press: the whole control refused as any other, a disabled tab as well.
bool TabReachable(TControl& c, int index, bool tabEnabled, const Where& where)
{
    // The control is tested before the tab, so a press reports one refusal at most.
    if (!Reachable(c, where)) return false;
    if (tabEnabled) return true;
    Refuse(where, "pestaña " + std::to_string(index) + " deshabilitada, no se pulsa: " + Named(c));
    return false;
}

// A left press and release at `at` in the widget's own (top-down) frame.
// The left button going down (a press or the second press of a double click) and up at a point
// of the widget, then the events that follow.
void LeftButton(QWidget* w, QPoint at, QEvent::Type down)
{
    // The first event is the press or double click that the caller chose, with the left button
    // held; the release follows with none held.
    for (const QEvent::Type type : {down, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == down ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent ev(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &ev);
    }
    ProcessEvents();
}

void LeftClick(QWidget* w, QPoint at) { LeftButton(w, at, QEvent::MouseButtonPress); }

// Gives the text a real key press would carry, since line editors insert the event's text and not
// its key code. A letter code such as 0x141 gives 0x41, "A", with Shift and 0x61, "a", without.
// Letters with Ctrl or Alt, and keys not listed here, carry no text.
QString TextOf(int key)
{
    QString text;
    const int code = key & vk::CodeMask;
    if (code == vk::Return) text = QStringLiteral("\r");
    else if (code == vk::Escape) text = QString(QChar(0x1B));
    else if (code == vk::Back) text = QString(QChar(0x08));
    else if (code == vk::Tab) text = QStringLiteral("\t");
    else if (code == vk::Space) text = QStringLiteral(" ");
    else if (code >= 0x141 && code <= 0x15A && !(key & (vk::CtrlFlag | vk::AltFlag)))
        text = QChar((key & vk::ShiftFlag) ? code - 0x100 : code - 0x100 + 32);
    return text;
}

}  // namespace

TTestApplication::TTestApplication(int& argc, char** argv, int screenWidth, int screenHeight)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Another platform named in the environment is respected: no file is written then and config_
    // stays empty.
    if (!platform || std::string(platform) == "offscreen") {
        // The process id in the name keeps test programs running at the same time from sharing a
        // file.
        config_ = (std::filesystem::temp_directory_path() / ("classlib-screen-" + std::to_string(getpid()) + ".json")).string();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before Qt reads it.
        std::ofstream(config_) << "{\"screens\": [{\"name\": \"Pantalla\", \"x\": 0, \"y\": 0, \"width\": " << screenWidth
                               << ", \"height\": " << screenHeight
                               << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config_).c_str(), 1);
    }
    // Qt reads QT_QPA_PLATFORM while the application object is built, so the variable has to be
    // set before this.
    app_ = std::make_unique<TApplication>(argc, argv);
}

TTestApplication::~TTestApplication()
{
    // The application goes first, so its configuration file outlives it.
    app_.reset();
    if (!config_.empty()) std::filesystem::remove(config_);
}

TScreenSize::TScreenSize(int width, int height) { SetScreenSizeOverride(QSize(width, height)); }
// A default QSize, which is invalid, ends the override.
TScreenSize::~TScreenSize() { SetScreenSizeOverride(QSize()); }

void ProcessEvents() { QApplication::processEvents(); }

bool ProcessEventsUntil(const std::function<bool()>& done)
{
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more, so a condition that came true just at the deadline still counts; done must
    // therefore bear repeated calls.
    return done();
}

void SetRefusedPressReport(RefusedPressReport report) { refusedPressReport = report; }

bool CanPress(TControl& c) { return Unreachable(c) == nullptr; }

void TypeText(TControl& c, const std::string& text, Where where)
{
    if (!Reachable(c, where)) return;
    c.SetFocus();
    // UCS-4 keeps a character outside the basic plane as one event where UTF-16 would split it in
    // two.
    for (uint ch : ToQ(text).toUcs4()) {
        const QString s = QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1);
        // Characters other than ASCII letters, digits and the space go by their text alone. "B" is
        // sent as Key_B with Shift and the text "B"; "ñ" as Key_unknown with no modifier and the
        // text "ñ".
        int key = Qt::Key_unknown;
        if (ch >= 'a' && ch <= 'z') key = Qt::Key_A + static_cast<int>(ch - 'a');
        else if (ch >= 'A' && ch <= 'Z') key = Qt::Key_A + static_cast<int>(ch - 'A');
        else if (ch >= '0' && ch <= '9') key = Qt::Key_0 + static_cast<int>(ch - '0');
        else if (ch == ' ') key = Qt::Key_Space;
        const Qt::KeyboardModifiers mods = (ch >= 'A' && ch <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier;
        SendKey(FocusTarget(c), key, mods, s);
    }
    ProcessEvents();
}

// Does not move the focus: the key goes to this control's widget even when another one has the
// keyboard.
void PressKey(TControl& c, int key, Where where)
{
    if (!Reachable(c, where)) return;
    SendKey(FocusTarget(c), QtKeyOf(key), ModifiersOf(key), TextOf(key));
    ProcessEvents();
}

void PressKeyWhereTheKeyboardIs(int key, Where where)
{
    // An open popup takes the keyboard ahead of the focused widget, and inside it the child with
    // the focus comes first.
    QWidget* target = QApplication::activePopupWidget();
    if (target && target->focusWidget()) target = target->focusWidget();
    if (!target) target = QApplication::focusWidget();
    if (!target) return Refuse(where, "ningún control tiene el teclado, la tecla no va a ninguna parte");
    SendKey(target, QtKeyOf(key), ModifiersOf(key), TextOf(key));
    ProcessEvents();
}

TControl* PressKeyInFocus(TControl& form, int key, Where where)
{
    // Looked up before the key is sent, so the result is the control that received it even if the
    // key moved the focus, as Tab does. Without a focused control the form gets the key and null
    // is returned.
    TControl* target = FocusedControl(form);
    PressKey(target ? *target : form, key, where);
    return target;
}

void Click(TControl& c, Where where)
{
    if (!Reachable(c, where)) return;
    if (auto* b = qobject_cast<QAbstractButton*>(c.impl().w.data())) {
        b->click();  // a button's own click: also hits boxes without a caption
        ProcessEvents();
        return;
    }
    // Anything but a button is clicked at its middle: a control of 121 by 21 at (60, 10).
    ClickAt(c, c.Width() / 2, c.Height() / 2, TMouseButton::Left, where);
}

void ClickAt(TControl& c, int x, int y, TMouseButton button, Where where)
{
    if (!Reachable(c, where)) return;
    SendMouse(c, QEvent::MouseButtonPress, x, y, button);
    SendMouse(c, QEvent::MouseButtonRelease, x, y, button);
    ProcessEvents();
}

void DoubleClickAt(TControl& c, int x, int y, Where where)
{
    if (!Reachable(c, where)) return;
    SendMouse(c, QEvent::MouseButtonPress, x, y, TMouseButton::Left);
    SendMouse(c, QEvent::MouseButtonRelease, x, y, TMouseButton::Left);
    // Qt delivers a double click as press, release, double click, release; the double-click event
    // takes the place of the second press.
    SendMouse(c, QEvent::MouseButtonDblClick, x, y, TMouseButton::Left);
    SendMouse(c, QEvent::MouseButtonRelease, x, y, TMouseButton::Left);
    ProcessEvents();
}

bool ChooseItem(TComboBox& box, int index, Where where)
{
    if (!Reachable(box, where)) return false;
    auto* cb = qobject_cast<QComboBox*>(box.impl().w.data());
    if (!cb || index < 0 || index >= cb->count()) return false;
    // A list already open is left alone, since a click on the box could close it.
    if (!cb->view() || !cb->view()->isVisible()) ClickAt(box, box.Width() - 6, box.Height() / 2, TMouseButton::Left, where);
    QAbstractItemView* view = cb->view();
    if (!view || !view->isVisible()) return false;
    // The combo box may show a column or a branch of its model other than the first, so the line
    // is addressed through both.
    const QModelIndex line = cb->model()->index(index, cb->modelColumn(), cb->rootModelIndex());
    view->scrollTo(line);  // the list's scroll bar, as the user scrolls to the line
    QWidget* port = view->viewport();
    // A line only partly in view is clicked in the middle of what shows; visualRect alone could
    // put the point outside the viewport.
    const QRect place = view->visualRect(line).intersected(port->rect());  // the part of the line shown
    if (place.isEmpty()) return false;
    const QPoint at = place.center();
    // The mouse comes along the line from both its ends, so it has left the place of the click
    // that opened the list, which may lie over the line.
    for (const QPoint point : {QPoint(place.left() + 1, at.y()), QPoint(place.right() - 1, at.y()), at}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(point), port->mapToGlobal(QPointF(point)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(port, &move);
    }
    LeftClick(port, at);
    if (view->isVisible()) cb->hidePopup();  // not taken: closed as a click elsewhere closes it
    // Read back from the box, so a line that cannot be chosen gives false.
    return box.ItemIndex() == index;
}

bool ClickListLine(TListBox& list, int index, Where where)
{
    if (!Reachable(list, where)) return false;
    auto* l = qobject_cast<QListWidget*>(list.impl().w.data());
    if (!l || index < 0 || index >= l->count()) return false;
    l->scrollToItem(l->item(index));  // the list's scroll bar, as the user scrolls to the line
    // The rectangle is in viewport coordinates and is taken after the scrolling, which moves it.
    const QPoint at = l->visualItemRect(l->item(index)).center();
    LeftClick(l->viewport(), at);
    return list.ItemIndex() == index;
}

bool DoubleClickListLine(TListBox& list, int index, Where where)
{
    if (!ClickListLine(list, index, where)) return false;
    auto* l = qobject_cast<QListWidget*>(list.impl().w.data());
    // ClickListLine has already sent the first press and release, so only the double click and its
    // release remain. The line's place is asked for again because the click may have scrolled the
    // list.
    LeftButton(l->viewport(), l->visualItemRect(l->item(index)).center(), QEvent::MouseButtonDblClick);
    return true;
}

bool ClickTab(TTabbedNotebook& notebook, int index, Where where)
{
    // The index is checked before TabEnabled is asked about it. A wrong index just gives false,
    // while a disabled tab is also reported as a refusal.
    if (index < 0 || index >= notebook.PageCount() || !TabReachable(notebook, index, notebook.TabEnabled(index), where))
        return false;
    const TRect tab = notebook.TabBounds(index);
    if (tab.Empty()) return false;
    ClickAt(notebook, (tab.Left + tab.Right) / 2, (tab.Bottom + tab.Top) / 2, TMouseButton::Left, where);
    return notebook.PageIndex() == index;
}

bool ClickTab(TTabSet& tabs, int index, Where where)
{
    auto* bar = qobject_cast<QTabBar*>(tabs.impl().w.data());
    if (!bar || index < 0 || index >= bar->count() || !TabReachable(tabs, index, bar->isTabEnabled(index), where)) return false;
    const QPoint at = bar->tabRect(index).center();
    // tabRect is already in Qt's top-down frame, so the click goes directly to the bar without the
    // flip that ClickAt would make.
    LeftClick(bar, at);
    return tabs.TabIndex() == index;
}

void PressCloseBox(TControl& form)
{
    // close() sends the widget a close event, so the form's own handling may still refuse to
    // close.
    form.impl().w->close();
    ProcessEvents();
}

void ClickWaitNoticeButton()
{
    // Queued, so the call returns at once and the click happens when the application's thread next
    // handles its events. The button is looked up at that moment, not now, and may be null, hidden
    // or disabled by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (QAbstractButton* b = WaitNoticeButton(); b && b->isVisible() && b->isEnabled()) b->click();
        },
        Qt::QueuedConnection);
}

// Searches depth first: a child is compared before its own children, and those before its next
// sibling, so the first match in that order wins. The root itself is not compared.
TControl* Find(TControl& root, const std::string& name)
{
    for (int i = 0; i < root.ControlCount(); ++i) {
        TControl* c = root.Controls(i);
        if (c->Name() == name || Plain(c->Caption()) == Plain(name)) return c;
        if (TControl* inner = Find(*c, name)) return inner;
    }
    return nullptr;
}

Placement WidgetPlacement(TControl& c)
{
    const QRect g = c.impl().w->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

TControl* FocusedControl(TControl& root)
{
    // The window remembers its focus widget even while it is not the active one, where
    // QApplication::focusWidget would give another widget or null.
    QWidget* w = root.impl().w->window()->focusWidget();
    return w ? ControlOf(w) : nullptr;
}

}  // namespace testhelp
