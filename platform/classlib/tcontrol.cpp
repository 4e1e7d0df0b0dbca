// TControl: parent and children, geometry in the y-up frame, colours, fonts, focus and Tab order.
#include "platform/classlib/tcontrol.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tmenu.h"

namespace {

// The public constructor delegates with this maker. Its customPaint flag matters later in
// SetTabStop: such a control, when it is no tab stop, refuses the focus on a click as well.
TWidgetMaker GenericMaker()
{
    TWidgetMaker m;
    m.make = [](TControl* c) -> QWidget* { return new Routed<QWidget>(c); };
    m.customPaint = true;
    return m;
}

// Every control under root that can take the focus, in Tab order (depth first).
void CollectTabStops(TControl* root, std::vector<TControl*>& out)
{
    // The order comes from the children vector, which SetTabOrder rearranges, and a parent is
    // listed before its own children.
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* c = root->Controls(i);
        // The skip comes before the recursion, so a hidden or disabled control takes its whole
        // branch out of the Tab order.
        if (!c->Visible() || !c->Enabled()) continue;
        if (c->TabStop()) out.push_back(c);
        CollectTabStops(c, out);
    }
}

}  // namespace

// ---- conversions ----

QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }

QString CaptionToQ(const std::string& caption)
{
    QString q = ToQ(caption);
    // The ampersands must be doubled before the tilde is turned into one, or the new access mark
    // would be doubled too. "~Save & Exit" becomes "&Save && Exit", which Qt shows with S
    // underlined and one plain ampersand.
    q.replace(QLatin1Char('&'), QStringLiteral("&&"));
    q.replace(QLatin1Char('~'), QLatin1Char('&'));
    return q;
}

// The top bit marks a system colour, whose low byte is an index into the table: 0x80000005 gives
// 0xFFFFFF. An index past the 28 entries gives black.
TColor ColorToRGB(TColor c)
{
    if (!(c & 0x80000000u)) return c & 0xFFFFFF;
    // A fixed table keeps rendering the same on every desktop.
    static const TColor kSystem[] = {0xC8C8C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000,
                                     0x000000, 0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A,
                                     0xFFFFFF, 0xD4D0C8, 0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF,
                                     0x404040, 0xD4D0C8, 0x000000, 0xFFFFE1, 0xB5B5B5, 0xE0E0E0, 0xD4D0C8};
    const TColor n = c & 0xFF;
    return n < std::size(kSystem) ? kSystem[n] : 0x000000;
}

// Red sits in the highest of the three bytes: 0x3A6EA5 gives red 0x3A, green 0x6E and blue 0xA5.
QColor ToQColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Alpha is dropped and the top bit stays clear, so a system colour that went through ToQColor
// comes back as a plain RGB value.
TColor FromQColor(const QColor& c)
{
    return (static_cast<TColor>(c.red()) << 16) | (static_cast<TColor>(c.green()) << 8) | c.blue();
}

namespace {
// An empty size means no override, which is also the state a default QSize starts in.
QSize screenOverride;
}

void SetScreenSizeOverride(const QSize& size) { screenOverride = size; }
bool ScreenSizeOverridden() { return !screenOverride.isEmpty(); }

QRect ScreenGeometry()
{
    if (!screenOverride.isEmpty()) return {QPoint(0, 0), screenOverride};
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 800, 600);
}

// With an override the work area is the whole screen, with no room taken off for desktop panels.
QRect ScreenWorkArea()
{
    if (!screenOverride.isEmpty()) return {QPoint(0, 0), screenOverride};
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 800, 600);
}

int ScreenHeight() { return ScreenGeometry().height(); }

// Qt does not support exceptions that pass through its event handlers, so calls into slots and
// handlers made from events are wrapped in this. Code after a Guarded call still runs when the
// handler throws a C++ exception, and RouteKey and RoutePaint rely on that to restore their state.
void Guarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        if (Application) Application->HandleException(e.what());
    } catch (...) {
        if (Application) Application->HandleException("unknown exception");
    }
}

// Climbs from an inner widget, such as the line edit inside a combo box, to the nearest one that
// carries the property. The property holds the bare pointer, so it has to be cleared before the
// control goes away, as TearDown does.
TControl* ControlOf(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        const QVariant v = w->property("tcontrol");
        if (v.isValid()) return reinterpret_cast<TControl*>(v.value<quintptr>());
    }
    return nullptr;
}

// ---- Impl ----

int TControl::Impl::ParentClientHeight() const { return parent ? parent->ClientHeight() : ScreenHeight(); }

// A managed control is skipped because its container's widget places it. A form, and a child that
// PlaceInForm accepts, are placed by their own rules; the rest get the plain flip below.
void TControl::Impl::ApplyGeometry()
{
    if (!w || managed) return;
    if (auto* form = topLevel ? dynamic_cast<TForm*>(self) : nullptr) return ApplyWindowGeometry(*form);
    if (auto* form = parent && parent->d_->topLevel ? dynamic_cast<TForm*>(parent) : nullptr; form && PlaceInForm(*form, *self))
        return;
    // Qt measures y downwards to the top edge. In a parent 400 high, a control with bottom 10 and
    // height 25 lands at y = 400 - 10 - 25 = 365.
    w->setGeometry(left, ParentClientHeight() - bottom - height, width, height);
}

void TControl::Impl::ApplyPalette()
{
    if (!w) return;
    QPalette pal = w->palette();
    // The inherited colours are read from the parent widget's palette, so that palette must be up
    // to date before a child is handled.
    const QPalette inherited = w->parentWidget() ? w->parentWidget()->palette() : QApplication::palette();
    pal.setColor(bgRole, color != clNone ? ToQColor(color) : inherited.color(bgRole));
    if (pen != clNone) {
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, ToQColor(pen));
    } else {
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, inherited.color(role));
    }
    w->setPalette(pal);
    // Qt does not fill the background of an ordinary child widget by itself, so without this the
    // Window colour would not show.
    if (color != clNone && (bgRole == QPalette::Window)) w->setAutoFillBackground(true);
    // Children come after setPalette because they read this widget's palette. Those with a colour
    // of their own are visited too, since their pen or their descendants may still inherit.
    for (TControl* c : children) c->d_->ApplyPalette();
}

void TControl::Impl::ApplyFont()
{
    if (!w) return;
    if (parentFont && parent) font = parent->Font();
    w->setFont(ToQFont(font));
    // A child with a font of its own stops the change there: neither it nor its branch is touched.
    for (TControl* c : children)
        if (c->d_->parentFont) c->d_->ApplyFont();
}

// The new width and height must be stored before this is called, as the placing of children reads
// them.
void TControl::Impl::SizeChanged()
{
    // A child's y depends on this height even when its own bounds stay the same. When the parent
    // grows from 400 to 450, a child with bottom 10 and height 25 moves from y 365 to 415.
    for (TControl* c : children) c->d_->ApplyGeometry();
    Guarded([&] {
        // PlaceChildren runs ahead of Resize, so an OnResize handler finds the children already
        // laid out.
        self->PlaceChildren(width, height);
        self->Resize();
    });
}

// A repeated show event is ignored until RouteHide clears shownNow, whereas setupShown stays set
// for the life of the control.
void TControl::Impl::HandleShowing()
{
    if (shownNow) return;
    shownNow = true;
    Guarded([&] {
        if (!setupShown) {
            // Set before the call, so that SetupShow does not run a second time if it throws or
            // leads to another show.
            setupShown = true;
            self->SetupShow();
        }
        // One guard spans the three slots: when SetupShow or Resize throws, the slots after it are
        // skipped for this showing.
        self->Resize();
        self->DoShow();
    });
}

// ---- TControl ----

TControl::TControl(TComponent* owner) : TControl(owner, GenericMaker()) {}

TControl::TControl(TComponent* owner, const TWidgetMaker& make) : TComponent(owner), d_(std::make_unique<Impl>())
{
    CheckMainThread("TControl constructor");
    d_->self = this;
    d_->bgRole = make.bgRole;
    d_->fgRole = make.fgRole;
    d_->customPaint = make.customPaint;
    d_->nativeClick = make.nativeClick;
    d_->topLevel = make.topLevel;
    d_->tabStop = make.tabStop;
    // The traits are copied first and the widget is made after them. The calls that follow, from
    // SetTabStop to ApplyFont, work on that widget and so cannot move above this line.
    d_->w = make.make(this);
    SetTabStop(d_->tabStop);
    // A QWidget without a parent would show as a window of its own, so a plain control stays
    // hidden until InsertControl gives it a place.
    if (!d_->topLevel) d_->w->hide();
    // A change made through the reference that Font() returns ends up here, which is how editing
    // the font in place cuts the control loose from its parent's font.
    d_->font.OnChange = [this] {
        d_->parentFont = false;
        d_->ApplyFont();
    };
    d_->ApplyFont();
}

void TControl::Impl::MarkDying()
{
    dying = true;
    for (TControl* c : children) c->d_->MarkDying();
}

// Links a control whose widget the container already places. Neither reparenting nor geometry is
// done here, and managed reverses the flow of sizes: RouteResize takes them from Qt instead of
// ApplyGeometry setting them. The parent must be set first because ApplyFont reads it.
void TControl::Impl::AdoptInto(TControl* container)
{
    parent = container;
    managed = true;
    visible = true;
    ApplyFont();
    ApplyPalette();
    container->d_->children.push_back(self);
}

// The members are destroyed right after this body, so the call must not return before TearDown has
// finished.
TControl::~TControl()
{
    // Freed on a worker (a form it showed): the windows go on the main thread.
    RunOnMainThread([this] { d_->TearDown(); });
}

// Clears the entered pointer of the starting control and its ancestors where it points at branch
// or at something below it. A null start does nothing.
void TControl::Impl::ForgetEntered(TControl* from, const TControl* branch)
{
    // The whole chain is checked because RouteFocus stores the pointer in whichever control is
    // topmost at that moment, and that control may have been given a parent since.
    for (TControl* root = from; root; root = root->d_->parent) {
        const TControl* entered = root->d_->entered;
        while (entered && entered != branch) entered = entered->d_->parent;
        // A pointer still set here means that the climb from the entered control met branch; a
        // climb that missed it ended at null.
        if (entered) root->d_->entered = nullptr;
    }
}

void TControl::Impl::TearDown()
{
    TControl* const c = self;
    auto& d_ = c->d_;
    d_->MarkDying();
    // Must run while the parent links are intact, since both the walk to the root and the search
    // for the branch follow them.
    ForgetEntered(c, c);
    if (d_->w) d_->w->blockSignals(true);
    if (d_->popup) d_->popup->Detach(c);
    // Owned components go while this control's widget and parent still exist. They may be children
    // as well, so this comes before the loop over the children that are left.
    c->DestroyComponents();
    // Children with another owner outlive this control. Detaching them keeps Qt from deleting
    // their widgets along with this one, and the loop needs a copy because SetParent erases from
    // the vector.
    for (TControl* child : std::vector<TControl*>(d_->children)) child->SetParent(nullptr);
    if (d_->parent) d_->parent->RemoveControl(c);
    if (d_->onDestroy) d_->onDestroy();
    if (QWidget* w = d_->w) {
        w->blockSignals(true);
        // An invalid QVariant removes the property, so ControlOf cannot return this control while
        // the widget is being deleted.
        w->setProperty("tcontrol", QVariant());
        for (QObject* o : w->findChildren<QWidget*>()) o->blockSignals(true);
        delete w;
    }
}

TControl* TControl::Parent() const { return d_->parent; }

void TControl::SetParent(TControl* parent)
{
    CheckMainThread("TControl::SetParent");
    // Without this, setting the same parent again would remove and re-add the control and so move
    // it to the end of the Tab order.
    if (parent == d_->parent) return;
    if (d_->topLevel) {  // a form's parent only places it over another window
        d_->parent = nullptr;
        return;
    }
    TControl* const old = d_->parent;
    // The virtual calls go to the two parents, so a container that overrides them sees the child
    // leave before the other sees it join.
    if (old) old->RemoveControl(this);
    if (parent) {
        parent->InsertControl(this);
    } else if (d_->w) {
        d_->w->hide();
        d_->w->setParent(nullptr);
    }
    // A control of this branch that had the focus and got no Exit (its window inactive) is
    // forgotten by the windows it left, which would otherwise hold it past its freeing.
    Impl::ForgetEntered(old, this);
}

void TControl::InsertControl(TControl* child)
{
    auto* cd = child->d_.get();
    // The parent comes first because ApplyGeometry and ApplyFont read it. A new child goes to the
    // end of the Tab order.
    cd->parent = this;
    d_->children.push_back(child);
    cd->w->setParent(d_->w);
    cd->ApplyGeometry();
    cd->ApplyFont();
    cd->ApplyPalette();
    // Qt hides a widget when its parent changes. Showing it last brings it up with its place, font
    // and colours already applied.
    cd->w->setVisible(cd->visible);
}

void TControl::RemoveControl(TControl* child)
{
    auto& v = d_->children;
    v.erase(std::remove(v.begin(), v.end(), child), v.end());
    child->d_->parent = nullptr;
    if (child->d_->w) {
        // Just the widget is hidden. The child's visible flag is kept, so it shows again when it
        // joins another parent.
        child->d_->w->hide();
        child->d_->w->setParent(nullptr);
    }
}

int TControl::ControlCount() const { return static_cast<int>(d_->children.size()); }

TControl* TControl::Controls(int i) const { return (i >= 0 && i < ControlCount()) ? d_->children[i] : nullptr; }

// Gives null when the topmost control is not a form, for example while the branch has not been put
// into one.
TForm* TControl::ParentForm() const
{
    const TControl* c = this;
    while (c->d_->parent) c = c->d_->parent;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

int TControl::Left() const { return d_->left; }
int TControl::Bottom() const { return d_->bottom; }
int TControl::Width() const { return d_->width; }
int TControl::Height() const { return d_->height; }
void TControl::SetLeft(int v) { SetBounds(v, d_->bottom, d_->width, d_->height); }
void TControl::SetBottom(int v) { SetBounds(d_->left, v, d_->width, d_->height); }
void TControl::SetWidth(int v) { SetBounds(d_->left, d_->bottom, v, d_->height); }
void TControl::SetHeight(int v) { SetBounds(d_->left, d_->bottom, d_->width, v); }
// The base has no frame, so its client area is the full size.
int TControl::ClientWidth() const { return d_->width; }
int TControl::ClientHeight() const { return d_->height; }
// With a parent 400 high, bottom 10 and height 25, the distance is 400 - 35 = 365, the same y that
// ApplyGeometry computes.
int TControl::TopDistance() const { return d_->ParentClientHeight() - Top(); }

void TControl::SetBounds(int left, int bottom, int width, int height)
{
    CheckMainThread("TControl::SetBounds");
    width = std::max(0, width);
    height = std::max(0, height);
    // Compared after clamping and before storing: a width of -5 set on a control of width 0 is no
    // change and fires nothing.
    const bool sized = width != d_->width || height != d_->height;
    d_->left = left;
    d_->bottom = bottom;
    d_->width = width;
    d_->height = height;
    d_->ApplyGeometry();
    // RouteResize ignores plain children, so for them this is what reports a new size, once per
    // change.
    if (sized) d_->SizeChanged();
}

// The base keeps the caption as the widget's window title and has no field for it.
std::string TControl::Caption() const { return FromQ(d_->w->windowTitle()); }
void TControl::SetCaption(const std::string& text)
{
    CheckMainThread("TControl::SetCaption");
    d_->w->setWindowTitle(ToQ(text));
}

bool TControl::Visible() const { return d_->visible; }

void TControl::SetVisible(bool v)
{
    // Goes through the virtual methods, so an override of Show or Hide also sees a change made
    // through the property.
    if (v) Show();
    else Hide();
}

void TControl::Show()
{
    CheckMainThread("TControl::Show");
    d_->visible = true;
    // Without a parent a plain control just records the wish, and InsertControl acts on it later.
    if (d_->parent || d_->topLevel) d_->w->show();
}

void TControl::Hide()
{
    CheckMainThread("TControl::Hide");
    d_->visible = false;
    d_->w->hide();
}

bool TControl::Showing() const { return d_->w && d_->w->isVisible(); }
bool TControl::Enabled() const { return d_->enabled; }

void TControl::SetEnabled(bool e)
{
    CheckMainThread("TControl::SetEnabled");
    // The flag is this control's own. Qt also disables the widgets below, but their flags stay as
    // they were, which is why CanFocus climbs the parents.
    d_->enabled = e;
    d_->w->setEnabled(e);
}

TColor TControl::Color() const
{
    if (d_->color != clNone) return d_->color;
    return d_->parent ? d_->parent->Color() : clBtnFace;
}

void TControl::SetColor(TColor c)
{
    CheckMainThread("TControl::SetColor");
    d_->color = c;
    d_->ApplyPalette();
    d_->w->update();
}

bool TControl::ParentColor() const { return d_->color == clNone; }

void TControl::SetParentColor(bool p)
{
    // Passing false does nothing: a control gets its own colour through SetColor.
    if (p) SetColor(clNone);
}

TColor TControl::PenColor() const
{
    if (d_->pen != clNone) return d_->pen;
    return d_->parent ? d_->parent->PenColor() : clWindowText;
}

void TControl::SetPenColor(TColor c)
{
    CheckMainThread("TControl::SetPenColor");
    d_->pen = c;
    d_->ApplyPalette();
    d_->w->update();
}

bool TControl::ParentPenColor() const { return d_->pen == clNone; }

void TControl::SetParentPenColor(bool p)
{
    if (p) SetPenColor(clNone);
}

TFont& TControl::Font() { return d_->font; }

void TControl::SetFont(const TFont& f)
{
    CheckMainThread("TControl::SetFont");
    d_->font = f;  // fires the font's OnChange: applies and clears ParentFont
    d_->parentFont = false;
    d_->ApplyFont();
}

bool TControl::ParentFont() const { return d_->parentFont; }

void TControl::SetParentFont(bool p)
{
    // Turning it off keeps the font last in use, now as the control's own.
    d_->parentFont = p;
    d_->ApplyFont();
}

bool TControl::TabStop() const { return d_->tabStop; }

void TControl::SetTabStop(bool t)
{
    CheckMainThread("TControl::SetTabStop");
    d_->tabStop = t;
    // A tab stop takes the focus by Tab and by click. Otherwise a custom-painted control takes
    // none, while a native one can still be clicked into.
    d_->w->setFocusPolicy(t ? Qt::StrongFocus : (d_->customPaint ? Qt::NoFocus : Qt::ClickFocus));
}

int TControl::TabOrder() const
{
    if (!d_->parent) return -1;
    const auto& v = d_->parent->d_->children;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void TControl::SetTabOrder(int order)
{
    CheckMainThread("TControl::SetTabOrder");
    if (!d_->parent) return;
    auto& v = d_->parent->d_->children;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The position counts without the control itself, which has just been taken out. With A, B, C,
    // moving A to 2 gives B, C, A, and so does 99 after clamping.
    order = std::clamp(order, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + order, this);
}

std::string TControl::Hint() const { return d_->hint; }

void TControl::SetHint(const std::string& h)
{
    CheckMainThread("TControl::SetHint");
    d_->hint = h;
    // The text is kept while hints are off and just the tooltip is blanked. SetShowHint calls back
    // here to bring it up to date.
    d_->w->setToolTip(d_->showHint ? ToQ(h) : QString());
}

bool TControl::ShowHint() const { return d_->showHint; }

void TControl::SetShowHint(bool s)
{
    d_->showHint = s;
    SetHint(d_->hint);
}

TPopupMenu* TControl::PopupMenu() const { return d_->popup; }

void TControl::SetPopupMenu(TPopupMenu* m)
{
    if (d_->popup) d_->popup->Detach(this);
    d_->popup = m;
    if (m) m->Attach(this);
}

void TControl::SetCursor(TCursor c)
{
    CheckMainThread("TControl::SetCursor");
    // Indexed by the value of TCursor, so the entries must follow the order of that enum.
    static const Qt::CursorShape kShapes[] = {Qt::ArrowCursor, Qt::SizeHorCursor,      Qt::SizeVerCursor,
                                              Qt::WaitCursor,  Qt::PointingHandCursor, Qt::IBeamCursor};
    d_->cursor = c;
    d_->w->setCursor(kShapes[static_cast<int>(c)]);
}

TCursor TControl::Cursor() const { return d_->cursor; }

void TControl::SetMouseCapture(bool capture)
{
    CheckMainThread("TControl::SetMouseCapture");
    if (capture) d_->w->grabMouse();
    else d_->w->releaseMouse();
}

void TControl::SetFocus()
{
    CheckMainThread("TControl::SetFocus");
    if (Focused()) return;
    // Set before setFocus because the focus event can arrive inside that call. RouteFocus uses the
    // flag up, and in an inactive window that happens when the window becomes active.
    d_->focusByCode = true;
    d_->w->setFocus(Qt::OtherFocusReason);
    if (QWidget* win = d_->w->window(); win && !win->isActiveWindow()) win->activateWindow();
}

bool TControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->d_->parent)
        if (!c->d_->visible || !c->d_->enabled) return false;
    return d_->w->focusPolicy() != Qt::NoFocus;
}

bool TControl::Focused() const
{
    // Asks the window and not the application, so the answer stays true while another window is
    // active. ControlOf then rules out a child control that holds the focus inside this one.
    QWidget* f = d_->w->window()->focusWidget();
    return f && (f == d_->w || d_->w->isAncestorOf(f)) && ControlOf(f) == this;
}

void TControl::SelectNext(bool forward)
{
    TControl* root = const_cast<TControl*>(static_cast<const TControl*>(this));
    while (root->d_->parent) root = root->d_->parent;
    std::vector<TControl*> stops;
    CollectTabStops(root, stops);
    if (stops.empty()) return;
    TControl* current = ControlOf(root->d_->w->focusWidget());
    auto it = std::find(stops.begin(), stops.end(), current);
    size_t i;
    // When the focus is on no stop, forward starts at the first and backward at the last.
    // Otherwise the index wraps: with 3 stops, going back from 0 gives (0 + 3 - 1) % 3 = 2, and
    // adding the size first keeps the unsigned value from underflowing.
    if (it == stops.end()) i = forward ? 0 : stops.size() - 1;
    else if (forward) i = (static_cast<size_t>(it - stops.begin()) + 1) % stops.size();
    else i = (static_cast<size_t>(it - stops.begin()) + stops.size() - 1) % stops.size();
    stops[i]->SetFocus();
}

void TControl::BringToFront()
{
    CheckMainThread("TControl::BringToFront");
    d_->w->raise();
    if (d_->topLevel) d_->w->activateWindow();
}

void TControl::SendToBack()
{
    CheckMainThread("TControl::SendToBack");
    d_->w->lower();
}
void TControl::Invalidate()
{
    CheckMainThread("TControl::Invalidate");
    d_->w->update();
}

void TControl::Invalidate(const TRect& r)
{
    CheckMainThread("TControl::Invalidate");
    // The upper edge becomes Qt's y. In a control 100 high, a rectangle from 10 up to 30 is
    // updated from y = 70 over 20 rows.
    d_->w->update(r.Left, d_->height - r.Top, r.Width(), r.Height());
}

void TControl::Repaint()
{
    CheckMainThread("TControl::Repaint");
    d_->w->repaint();
}
void TControl::Update()
{
    CheckMainThread("TControl::Update");
    d_->w->repaint();
}

TCanvas& TControl::Canvas()
{
    if (d_->paintCanvas) return *d_->paintCanvas;
    if (!d_->measureCanvas) {
        d_->measureCanvas = MakeMeasureCanvas();
        // A line drawn outside painting cannot go straight to the widget. It is kept in xorLines,
        // and the repaint makes RoutePaint draw it over the fresh picture.
        d_->measureCanvas->impl().xorOutside = [this](int x1, int y1, int x2, int y2) {
            auto& lines = d_->xorLines;
            const std::array<int, 4> line{x1, y1, x2, y2};
            // The match is on the exact four numbers, so the same line with its ends swapped
            // counts as another line.
            auto it = std::find(lines.begin(), lines.end(), line);
            if (it != lines.end()) lines.erase(it);  // drawn twice: gone
            else lines.push_back(line);
            d_->w->repaint();
        };
    }
    // Set on each call, so that measuring follows a font changed since the canvas was made.
    d_->measureCanvas->SetFont(d_->font);
    return *d_->measureCanvas;
}

bool TControl::SaveImage(const std::string& path)
{
    bool ok = false;
    RunOnMainThread([&] {
        // Lets pending layout and paint events finish, so the picture shows the current state.
        QApplication::processEvents();
        ok = d_->w->grab().save(ToQ(path), "PNG");
    });
    return ok;
}

// ---- virtual slots ----

void TControl::SetupShow()
{
    if (OnSetupShow) OnSetupShow(this);
}

void TControl::DoShow()
{
    if (OnShow) OnShow(this);
}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

void TControl::PlaceChildren(int, int) {}
void TControl::Redraw(TCanvas&, const TRect&) {}

void TControl::MouseDown(TMouseButton b, int shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, b, shift, x, y);
}

void TControl::MouseUp(TMouseButton b, int shift, int x, int y)
{
    if (OnMouseUp) OnMouseUp(this, b, shift, x, y);
}

void TControl::MouseMove(int shift, int x, int y)
{
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

// The base drops the button and position, so a double click of the right or middle button fires
// DblClick too.
void TControl::MouseDblClick(TMouseButton, int, int, int) { DblClick(); }
void TControl::Scroll(TScrollBar*, int, int&) {}

void TControl::Enter()
{
    if (OnEnter) OnEnter(this);
}

void TControl::Exit()
{
    if (OnExit) OnExit(this);
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}
