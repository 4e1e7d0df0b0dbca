// TScrollBar, TUpDown, TSpinEdit, TProgressBar, TTabbedNotebook, TScrollBox and TImage.
#include "platform/classlib/extctrls.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <vector>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tcanvas.h"

namespace {

// Builds controls on Qt widgets in two ways: some wrap a ready Qt widget and read their state from
// it, the others get a plain routed widget with customPaint set and draw themselves in Redraw from
// their own fields. Qt's signals become OnChange or the owner's Scroll inside Guarded, so an
// exception in a handler goes to the application's handler and not through Qt. The controls' y
// runs upwards and Qt's downwards, so tab places are converted between the two. The notebook keeps
// its page list in step with the tabs, and the scroll box hands its children to an inner control
// that it resizes.
TWidgetMaker Painted(bool tabStop = false)
{
    TWidgetMaker m;
    m.make = [](TControl* c) -> QWidget* { return new Routed<QWidget>(c); };
    m.customPaint = true;
    m.tabStop = tabStop;
    return m;
}

// A tab bar whose tabs wrap into as many rows as the notebook's width needs, so every tab shows
// whole; Qt's own bar keeps one row and scrolls the tabs that do not fit out of sight.
class WrappingTabBar : public QTabBar {
public:
    explicit WrappingTabBar(QWidget* parent) : QTabBar(parent)
    {
        // With scroll buttons, elided text and stretching off, tabSizeHint gives the full natural
        // size that Places counts on.
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideNone);
        setExpanding(false);
    }

    // Each tab's place for a bar `width` wide: rows filled in tab order, the row of the current
    // tab last, next to the page, as multi-row tabs have it.
    std::vector<QRect> Places(int width) const
    {
        // Three tabs 80 wide in a bar of 200: tabs 0 and 1 fill row 0, and tab 2 would end at 240,
        // so it starts row 1. With tab 0 current, row 0 is shown at the bottom and row 1 moves up
        // to the top.
        std::vector<QRect> places;
        std::vector<int> row;  // of each tab
        int x = 0, rows = 1, height = 0;
        for (int i = 0; i < count(); ++i) {
            const QSize size = tabSizeHint(i);
            // The x > 0 test lets a tab wider than the whole bar take a row of its own without
            // leaving an empty row before it.
            if (x > 0 && x + size.width() > width) x = 0, ++rows;
            places.emplace_back(x, 0, size.width(), size.height());
            row.push_back(rows - 1);
            height = std::max(height, size.height());
            x += size.width();
        }
        // With no current tab the last row counts as current, which leaves the rows in their
        // order.
        const int current = currentIndex() >= 0 && currentIndex() < count() ? row[static_cast<size_t>(currentIndex())] : rows - 1;
        for (size_t i = 0; i < places.size(); ++i) {
            // Rows after the current one move up a place; the current row goes to the bottom.
            const int shown = row[i] == current ? rows - 1 : row[i] > current ? row[i] - 1 : row[i];
            places[i].moveTop(shown * height);
        }
        return places;
    }
    QSize sizeHint() const override
    {
        // The parent's width is used because the bar's own width is still to be settled by the
        // layout that asks for this hint.
        const int width = parentWidget() ? parentWidget()->width() : QTabBar::sizeHint().width();
        int height = 0;
        for (const QRect& r : Places(width)) height = std::max(height, r.bottom() + 1);
        return {width, height};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const std::vector<QRect> places = Places(width());
        for (int i = 0; i < count(); ++i) {
            if (i == currentIndex()) continue;  // drawn last, over its neighbours
            Paint(painter, i, places[static_cast<size_t>(i)]);
        }
        if (currentIndex() >= 0) Paint(painter, currentIndex(), places[static_cast<size_t>(currentIndex())]);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) return QTabBar::mousePressEvent(e);
        // Hit testing uses the wrapped places, as Qt's own handler knows only its single row. They
        // are computed once before the loop because choosing a tab changes the current row and so
        // moves the others.
        const std::vector<QRect> places = Places(width());
        for (int i = 0; i < count(); ++i)
            if (places[static_cast<size_t>(i)].contains(e->position().toPoint()) && isTabEnabled(i)) setCurrentIndex(i);
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }  // no dragging of tabs
    // The left press was never passed to QTabBar, so its release is kept from it as well.
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void tabLayoutChange() override
    {
        // Added, removed or renamed tabs can change the number of rows. The posted LayoutRequest
        // makes the tab widget lay out bar and page again from the event loop, not in the middle
        // of the change.
        updateGeometry();
        if (parentWidget()) QCoreApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
    }

private:
    void Paint(QPainter& painter, int i, const QRect& place) const
    {
        QStyleOptionTab option;
        // Qt fills in the tab's state and icon for its one-row layout; the place and the full text
        // are then replaced with the wrapped ones.
        initStyleOption(&option, i);
        option.rect = place;
        option.text = tabText(i);
        style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
    }
};

// Tab widget that uses the wrapping bar. The bar is set in the constructor because Qt wants it in
// place before any page is added, and it gets this widget as parent since its size hint reads the
// parent's width. On a resize the bar's hint is renewed before the base call, which lays out by
// it.
class WrappingTabWidget : public QTabWidget {
public:
    WrappingTabWidget() { setTabBar(new WrappingTabBar(this)); }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        tabBar()->updateGeometry();  // its rows follow the width
        QTabWidget::resizeEvent(e);
    }
};

}  // namespace

// ---- TScrollBar ----

TScrollBar::TScrollBar(TComponent* owner, TScrollBarKind kind)
    : TControl(owner, MakerOf<QScrollBar>(QPalette::Window, QPalette::WindowText,
                                          kind == TScrollBarKind::Vertical ? Qt::Vertical : Qt::Horizontal)),
      kind_(kind)
{
    auto* bar = WidgetOf<QScrollBar>(this);
    // Qt emits actionTriggered after moving the slider position but before the value follows. The
    // owner can therefore change pos in Scroll, and writing it back decides the value that the bar
    // ends up with.
    QObject::connect(bar, &QScrollBar::actionTriggered, [this, bar](int action) {
        Guarded([&] {
            const bool v = kind_ == TScrollBarKind::Vertical;
            int code = -1;
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub: code = v ? sb::LineBack : sb::ColBack; break;
            case QAbstractSlider::SliderSingleStepAdd: code = v ? sb::LineForward : sb::ColForward; break;
            case QAbstractSlider::SliderPageStepSub: code = v ? sb::PageBack : sb::ColPageBack; break;
            case QAbstractSlider::SliderPageStepAdd: code = v ? sb::PageForward : sb::ColPageForward; break;
            case QAbstractSlider::SliderMove: code = v ? sb::RowPosition : sb::ColPosition; break;
            // Other actions, such as a jump to either end, have no scroll code; Qt carries them
            // out and the owner hears of them only through OnChange.
            default: return;
            }
            int pos = bar->sliderPosition();
            // An owner that is not a control gets no Scroll call, and pos goes back as it was.
            if (auto* owner = dynamic_cast<TControl*>(Owner())) owner->Scroll(this, code, pos);
            bar->setSliderPosition(pos);
        });
    });
    // The end of a drag gets its own code, so an owner can follow the thumb cheaply and do the
    // costly work once it is let go.
    QObject::connect(bar, &QScrollBar::sliderReleased, [this, bar] {
        Guarded([&] {
            int pos = bar->sliderPosition();
            const int code = kind_ == TScrollBarKind::Vertical ? sb::RowPositionDone : sb::ColPositionDone;
            if (auto* owner = dynamic_cast<TControl*>(Owner())) owner->Scroll(this, code, pos);
            bar->setSliderPosition(pos);
        });
    });
    // Fires for every change of value, including one made through SetPosition or by a new range
    // that no longer holds the old value.
    QObject::connect(bar, &QScrollBar::valueChanged, [this] {
        Guarded([this] {
            if (OnChange) OnChange(this);
        });
    });
    SetBounds(0, 0, kind == TScrollBarKind::Vertical ? 16 : 121, kind == TScrollBarKind::Vertical ? 121 : 16);
}

int TScrollBar::Min() const { return WidgetOf<QScrollBar>(this)->minimum(); }
int TScrollBar::Max() const { return WidgetOf<QScrollBar>(this)->maximum(); }
void TScrollBar::SetRange(int min, int max) { WidgetOf<QScrollBar>(this)->setRange(min, max); }
int TScrollBar::PageSize() const { return WidgetOf<QScrollBar>(this)->pageStep(); }
void TScrollBar::SetPageSize(int p) { WidgetOf<QScrollBar>(this)->setPageStep(p); }
int TScrollBar::Position() const { return WidgetOf<QScrollBar>(this)->value(); }
void TScrollBar::SetPosition(int p) { WidgetOf<QScrollBar>(this)->setValue(p); }

// ---- TUpDown ----

TUpDown::TUpDown(TComponent* owner, bool horizontal) : TControl(owner, Painted()), horizontal_(horizontal)
{
    SetColor(clBtnFace);
    SetBounds(0, 0, horizontal ? 34 : 17, horizontal ? 17 : 34);
}

void TUpDown::MouseDown(TMouseButton b, int shift, int x, int y)
{
    TControl::MouseDown(b, shift, x, y);
    if (b != TMouseButton::Left) return;
    // y grows upwards here, so the larger values are the upper half: in a control 34 high, y 17
    // and above means Up.
    const bool up = horizontal_ ? x >= Width() / 2 : y >= Height() / 2;  // upper or right half
    Press(up ? TUDBtnType::Up : TUDBtnType::Down);
}

void TUpDown::Redraw(TCanvas& canvas, const TRect&)
{
    const int w = Width(), h = Height();
    // The first half is the lower or left one, matching the half that MouseDown takes as Down.
    const TRect halves[2] = {horizontal_ ? TRect{0, 0, w / 2, h} : TRect{0, 0, w, h / 2},
                             horizontal_ ? TRect{w / 2, 0, w, h} : TRect{0, h / 2, w, h}};
    for (int i = 0; i < 2; ++i) {
        const TRect& r = halves[i];
        canvas.SetPenColor(clBtnShadow);
        canvas.FrameRect(r);
        canvas.SetPenColor(clBtnText);
        const int cx = (r.Left + r.Right) / 2, cy = (r.Bottom + r.Top) / 2;
        for (int k = 0; k < 3; ++k) {  // a small arrow: down/left for the first half, up/right for the second
            // The three strokes have lengths 1, 3 and 5. In the first half the shortest has the
            // lowest coordinate, so the tip points down or left; 2 - k reverses the order for the
            // second half.
            const int d = i == 0 ? k : 2 - k;
            if (horizontal_) canvas.Line(cx - 1 + d, cy - k, cx - 1 + d, cy + k + 1);
            else canvas.Line(cx - k, cy - 1 + d, cx + k + 1, cy - 1 + d);
        }
    }
}

// std::clamp needs min_ <= max_. SetMin and SetMax do not touch the position, so a narrower range
// takes effect at the next call here.
void TUpDown::SetPosition(int v) { position_ = std::clamp(v, min_, max_); }

void TUpDown::Press(TUDBtnType button)
{
    // At 95 with an increment of 10 and a maximum of 100, Up gives 100. OnClick fires even when
    // the limit kept the position where it was.
    SetPosition(position_ + (button == TUDBtnType::Up ? increment_ : -increment_));
    if (OnClick) OnClick(this, button);
}

// ---- TSpinEdit ----

TSpinEdit::TSpinEdit(TComponent* owner)
    : TControl(owner, [] {
          auto m = MakerOf<QSpinBox>(QPalette::Base, QPalette::Text);
          m.tabStop = true;
          return m;
      }())
{
    auto* s = WidgetOf<QSpinBox>(this);
    s->setRange(0, 100);
    // Connected after the initial range is set; from then on changes by code, through SetValue or
    // SetRange, fire OnChange just as the user's do.
    QObject::connect(s, &QSpinBox::valueChanged, [this] {
        Guarded([this] {
            if (OnChange) OnChange(this);
        });
    });
    SetBounds(0, 0, 60, 22);
}

int TSpinEdit::Value() const { return WidgetOf<QSpinBox>(this)->value(); }
void TSpinEdit::SetValue(int v) { WidgetOf<QSpinBox>(this)->setValue(v); }
int TSpinEdit::MinValue() const { return WidgetOf<QSpinBox>(this)->minimum(); }
int TSpinEdit::MaxValue() const { return WidgetOf<QSpinBox>(this)->maximum(); }
void TSpinEdit::SetRange(int min, int max) { WidgetOf<QSpinBox>(this)->setRange(min, max); }

// ---- TProgressBar ----

TProgressBar::TProgressBar(TComponent* owner) : TControl(owner, Painted())
{
    SetColor(clBtnFace);
    SetPenColor(clHighlight);
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::Post()
{
    // The posted call holds a QPointer, not the control: if the widget is destroyed before the
    // main thread gets to it, the pointer reads null and the update is dropped.
    QPointer<QWidget> w = d_->w;
    if (IsMainThread()) w->update();
    else
        PostToMainThread([w] {
            if (w) w->update();
        });
}

void TProgressBar::SetMin(int v)
{
    min_ = v;
    Post();
}

void TProgressBar::SetMax(int v)
{
    max_ = v;
    Post();
}

void TProgressBar::SetPosition(int v)
{
    position_ = v;
    Post();
}

void TProgressBar::StepBy(int delta)
{
    // One atomic addition, so steps from several threads are not lost. The sum is not limited
    // here; Redraw clamps it for drawing only.
    position_ += delta;
    Post();
}

void TProgressBar::Redraw(TCanvas& canvas, const TRect&)
{
    const TRect r = ClientRect();
    canvas.SetBrushColor(Color());
    canvas.FillRect(r);
    // Each atomic is read once into a local, so a change from another thread cannot alter the
    // figures halfway through a paint. The inner max keeps the clamp's bounds in order when the
    // maximum lies below the minimum.
    const int lo = min_, hi = max_, pos = std::clamp(position_.load(), lo, std::max(lo, hi));
    // An empty range draws no bar and would otherwise divide by zero. For a width of 150, range 0
    // to 100 and position 50, the bar is 148 * 50 / 100 = 74 wide inside the frame; the product is
    // taken in long long so that large ranges do not overflow it.
    if (hi > lo) {
        const int w = static_cast<int>(static_cast<long long>(r.Width() - 2) * (pos - lo) / (hi - lo));
        canvas.SetBrushColor(PenColor());
        canvas.FillRect({1, 1, 1 + w, r.Top - 1});
    }
    canvas.SetPenColor(clBtnShadow);
    canvas.FrameRect(r);
}

// ---- TTabbedNotebook ----

TTabbedNotebook::TTabbedNotebook(TComponent* owner)
    : TControl(owner, MakerOf<WrappingTabWidget>(QPalette::Window, QPalette::WindowText))
{
    auto* tabs = WidgetOf<QTabWidget>(this);
    // Qt also emits currentChanged while pages are added or cleared; settingUp_ keeps those from
    // reaching OnChange.
    QObject::connect(tabs, &QTabWidget::currentChanged, [this] {
        Guarded([this] {
            if (!settingUp_ && OnChange) OnChange(this);
        });
    });
    SetBounds(0, 0, 300, 250);
}

int TTabbedNotebook::PageCount() const { return static_cast<int>(pages_.size()); }

TControl* TTabbedNotebook::AddPage(const std::string& page)
{
    // "General|Common options" gives the caption "General" and the rest as tooltip. Without a bar,
    // find returns npos and substr takes the whole text as caption.
    const auto bar = page.find('|');
    const std::string caption = page.substr(0, bar);
    auto* p = Create<TControl>(this);
    // The name keeps the full text, hint included, and that is what Pages returns.
    p->SetName(page);
    p->impl().AdoptInto(this);
    // Pages are appended to pages_ and to the tabs in the same order, so one index serves for
    // both.
    pages_.push_back(p);
    settingUp_ = true;
    auto* tabs = WidgetOf<QTabWidget>(this);
    const int i = tabs->addTab(p->impl().w, CaptionToQ(caption));
    if (bar != std::string::npos) tabs->setTabToolTip(i, ToQ(page.substr(bar + 1)));
    p->impl().w->show();
    settingUp_ = false;
    return p;
}

TControl* TTabbedNotebook::Page(int i) const { return (i >= 0 && i < PageCount()) ? pages_[i] : nullptr; }

void TTabbedNotebook::Clear()
{
    settingUp_ = true;
    // QTabWidget::clear takes the pages out without deleting them, so the loop below deletes them.
    // Each is first unlinked from the children list and from its parent, leaving no pointer to a
    // deleted page behind.
    WidgetOf<QTabWidget>(this)->clear();
    for (TControl* p : pages_) {
        auto& c = d_->children;
        c.erase(std::remove(c.begin(), c.end(), p), c.end());
        p->impl().parent = nullptr;
        delete p;
    }
    pages_.clear();
    settingUp_ = false;
}

int TTabbedNotebook::PageIndex() const { return WidgetOf<QTabWidget>(this)->currentIndex(); }

void TTabbedNotebook::SetPageIndex(int i)
{
    auto* tabs = WidgetOf<QTabWidget>(this);
    // Qt emits nothing when the index stays the same, so OnChange is fired by hand; otherwise the
    // currentChanged connection does it.
    if (i == tabs->currentIndex()) {
        if (OnChange) OnChange(this);
        return;
    }
    tabs->setCurrentIndex(i);
}

void TTabbedNotebook::SetTabEnabled(int i, bool enabled) { WidgetOf<QTabWidget>(this)->setTabEnabled(i, enabled); }

bool TTabbedNotebook::TabEnabled(int i) const { return WidgetOf<QTabWidget>(this)->isTabEnabled(i); }

TRect TTabbedNotebook::TabBounds(int i) const
{
    const QTabBar* bar = WidgetOf<QTabWidget>(this)->tabBar();
    const auto* wrapping = dynamic_cast<const WrappingTabBar*>(bar);
    if (!wrapping || i < 0 || i >= bar->count()) return {};
    // Places are relative to the bar, so they are shifted by its position in the notebook.
    const QRect place = wrapping->Places(bar->width())[static_cast<size_t>(i)].translated(bar->pos());
    const int height = Height();  // into the y-up frame
    // QRect's right and bottom are the last pixels inside, hence the ones. In a notebook 250 high,
    // a tab on rows 0 to 21 gets bottom 228 and top 250.
    return {place.left(), height - place.bottom() - 1, place.right() + 1, height - place.top()};
}

void TTabbedNotebook::MouseDown(TMouseButton button, int shift, int x, int y)
{
    if (button == TMouseButton::Left)
        for (int i = 0; i < PageCount(); ++i)
            if (TabBounds(i).Contains(x, y) && TabEnabled(i)) {
                // SetPageIndex would fire OnChange even for the page already shown. The loop must
                // stop after a hit, because a new current tab reorders the rows and another tab
                // could then lie under the same point.
                if (i != PageIndex()) SetPageIndex(i);  // the shown tab clicked: no page change
                break;
            }
    TControl::MouseDown(button, shift, x, y);
}

std::vector<std::string> TTabbedNotebook::Pages() const
{
    std::vector<std::string> out;
    for (TControl* p : pages_) out.push_back(p->Name());
    return out;
}

// ---- TScrollBox ----

TScrollBox::TScrollBox(TComponent* owner) : TControl(owner, MakerOf<QScrollArea>(QPalette::Window, QPalette::WindowText))
{
    auto* area = WidgetOf<QScrollArea>(this);
    area->setWidgetResizable(false);
    // Children live in the inner control, which the scroll area moves about. Automatic resizing is
    // off because Realign sets its size.
    inner_ = Create<TControl>(this);
    inner_->impl().AdoptInto(this);
    area->setWidget(inner_->impl().w);
    inner_->impl().w->show();
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::InsertControl(TControl* child)
{
    inner_->InsertControl(child);
    Realign();
}

void TScrollBox::RemoveControl(TControl* child)
{
    // The inner control is the box's own child; others were inserted into the inner one and have
    // to be removed there.
    if (child == inner_) return TControl::RemoveControl(child);
    inner_->RemoveControl(child);
}

void TScrollBox::Resize()
{
    Realign();
    TControl::Resize();
}

void TScrollBox::Realign()
{
    if (!inner_) return;
    auto* area = WidgetOf<QScrollArea>(this);
    int w = 0, h = 0;
    for (int i = 0; i < inner_->ControlCount(); ++i) {
        TControl* c = inner_->Controls(i);
        // Controls are placed from the bottom left, so a child's Top is already the height it
        // needs, just as Left plus Width is the width.
        w = std::max(w, c->Left() + c->Width());
        h = std::max(h, c->Top());
    }
    // The viewport size without scroll bars is the lower limit, so bars that show now do not
    // influence the new size.
    const QSize view = area->maximumViewportSize();
    inner_->impl().w->resize(std::max(w, view.width() - 2), std::max(h, view.height() - 2));
}

// ---- TImage ----

TImage::TImage(TComponent* owner) : TControl(owner, Painted()), picture_(std::make_unique<TBitmap>())
{
    SetBounds(0, 0, 105, 105);
}

// Defined here, where TBitmap is a complete type, as the unique_ptr needs to delete it.
TImage::~TImage() = default;

bool TImage::LoadFromFile(const std::string& path)
{
    // Loaded into a local bitmap first, so a failed load leaves the present picture and size as
    // they were.
    TBitmap bmp;
    if (!bmp.LoadFromFile(path)) return false;
    SetPicture(bmp);
    return true;
}

void TImage::SetPicture(const TBitmap& bmp)
{
    *picture_ = bmp;
    // Left and Bottom stay fixed, so the control grows to the right and upwards.
    if (autoSize_) SetBounds(Left(), Bottom(), bmp.Width(), bmp.Height());
    Invalidate();
}

void TImage::SetStretch(bool s)
{
    stretch_ = s;
    Invalidate();
}

void TImage::Redraw(TCanvas& canvas, const TRect&)
{
    if (picture_->Empty()) return;
    // Unstretched, the picture sits at the top left: a control 105 high with a picture of 40 draws
    // it at y 65, and the free space is below.
    if (stretch_) canvas.StretchDraw(ClientRect(), *picture_);
    else canvas.Draw(0, Height() - picture_->Height(), *picture_);
}
