// TTabSet over QTabBar and TNotebook over QStackedWidget.
#include "platform/classlib/ttabset.h"

#include <QStackedWidget>
#include <QTabBar>

#include "platform/classlib/classlib_p.h"

// Wraps a tab bar and a page stack, turning Qt's currentChanged signals into OnChange calls. The
// tab captions live in a string list whose change handler rebuilds the bar, so callers edit the
// list and not the bar. Neither class refers to the other.
TTabSet::TTabSet(TComponent* owner)
    : TControl(owner, MakerOf<QTabBar>(QPalette::Window, QPalette::WindowText)), tabs_(std::make_unique<TStringList>())
{
    auto* bar = WidgetOf<QTabBar>(this);
    bar->setExpanding(false);
    tabs_->OnItemsChanged = [this, bar](const TListChange&) {
        // Removing and adding tabs emits currentChanged, which this flag keeps from reaching
        // OnChange.
        syncing_ = true;
        const int keep = bar->currentIndex();
        while (bar->count() > 0) bar->removeTab(0);
        for (const auto& t : tabs_->Items()) bar->addTab(CaptionToQ(t));
        // Keeps the selected index where possible: 4 with three tabs left becomes 2, and an empty
        // bar gets -1.
        bar->setCurrentIndex(keep < bar->count() ? keep : bar->count() - 1);
        syncing_ = false;
    };
    QObject::connect(bar, &QTabBar::currentChanged, [this] {
        Guarded([this] {
            if (!syncing_ && OnChange) OnChange(this);
        });
    });
    SetBounds(0, 0, 185, 21);
}

TTabSet::~TTabSet() { tabs_->OnItemsChanged = nullptr; }

int TTabSet::TabIndex() const { return WidgetOf<QTabBar>(this)->currentIndex(); }

void TTabSet::SetTabIndex(int i)
{
    auto* bar = WidgetOf<QTabBar>(this);
    // Qt emits nothing when the index stays the same, so OnChange is called directly here;
    // otherwise the signal calls it.
    if (i == bar->currentIndex()) {
        if (OnChange) OnChange(this);
        return;
    }
    bar->setCurrentIndex(i);
}

TNotebook::TNotebook(TComponent* owner) : TControl(owner, MakerOf<QStackedWidget>(QPalette::Window, QPalette::WindowText))
{
    QObject::connect(WidgetOf<QStackedWidget>(this), &QStackedWidget::currentChanged, [this] {
        Guarded([this] {
            if (OnChange) OnChange(this);
        });
    });
    SetBounds(0, 0, 150, 150);
}

TControl* TNotebook::AddPage(const std::string& name)
{
    auto* p = Create<TControl>(this);
    p->SetName(name);
    auto& d = p->impl();
    d.AdoptInto(this);
    // The notebook frees the page as its owner; this list only gives the pages their order.
    pages_.push_back(p);
    auto* stack = WidgetOf<QStackedWidget>(this);
    // The first widget added becomes current and would fire OnChange without this blocker.
    const QSignalBlocker block(stack);
    stack->addWidget(d.w);
    return p;
}

TControl* TNotebook::Page(int i) const { return (i >= 0 && i < PageCount()) ? pages_[i] : nullptr; }
int TNotebook::PageIndex() const { return WidgetOf<QStackedWidget>(this)->currentIndex(); }
void TNotebook::SetPageIndex(int i) { WidgetOf<QStackedWidget>(this)->setCurrentIndex(i); }
