// TPopupMenu and TMenuItem over QMenu; the QMenu is rebuilt from the items on every popup.
#include "platform/classlib/tmenu.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "platform/classlib/classlib_p.h"

struct TMenuItem::Impl {};

struct TPopupMenu::Impl {
    // Kept here because QMenu::popup returns while the menu is still open; a local menu would
    // vanish at once.
    std::unique_ptr<QMenu> menu;
};

namespace {

std::string Plain(const std::string& caption)
{
    std::string s;
    for (char c : caption)
        if (c != '~') s += c;
    return s;
}

// Adds the visible sub-items in order, calling itself for each submenu. An item with sub-items
// becomes a submenu without an action of its own, so choosing it does not run its Click.
void Fill(QMenu* menu, TMenuItem& item)
{
    for (int i = 0; i < item.Count(); ++i) {
        TMenuItem* sub = item.Items(i);
        if (!sub->Visible()) continue;
        if (sub->Caption() == "-") {
            menu->addSeparator();
        } else if (sub->Count() > 0) {
            QMenu* child = menu->addMenu(CaptionToQ(sub->Caption()));
            child->setEnabled(sub->Enabled());
            Fill(child, *sub);
        } else {
            QAction* a = menu->addAction(CaptionToQ(sub->Caption()));
            a->setEnabled(sub->Enabled());
            // Only a checked item is made checkable. Qt's own toggling on a click never reaches
            // Checked; the program sets that for the next popup.
            a->setCheckable(sub->Checked());
            a->setChecked(sub->Checked());
            QObject::connect(a, &QAction::triggered, [sub] { Guarded([sub] { sub->Click(); }); });
        }
    }
}

}  // namespace

TMenuItem::TMenuItem(TComponent* owner, const std::string& caption)
    : TComponent(owner), d_(std::make_unique<Impl>()), caption_(caption)
{}

TMenuItem::~TMenuItem() = default;

void TMenuItem::SetCaption(const std::string& c) { caption_ = c; }
void TMenuItem::SetEnabled(bool e) { enabled_ = e; }
void TMenuItem::SetVisible(bool v) { visible_ = v; }
void TMenuItem::SetChecked(bool c) { checked_ = c; }

TMenuItem* TMenuItem::Add(const std::string& caption, std::function<void(TObject*)> onClick)
{
    // Created without an owner, since items_ owns it. The returned pointer holds until Delete,
    // Clear or the end of this item.
    items_.push_back(std::make_unique<TMenuItem>(nullptr, caption));
    items_.back()->OnClick = std::move(onClick);
    return items_.back().get();
}

TMenuItem* TMenuItem::Items(int i) const { return (i >= 0 && i < Count()) ? items_[i].get() : nullptr; }

void TMenuItem::Delete(int i)
{
    if (i >= 0 && i < Count()) items_.erase(items_.begin() + i);
}

void TMenuItem::Clear() { items_.clear(); }

// Searches depth first, so a match inside an earlier item's submenu wins over a later item on this
// level. The item itself is not compared.
TMenuItem* TMenuItem::Find(const std::string& caption) const
{
    for (const auto& it : items_) {
        if (Plain(it->Caption()) == Plain(caption)) return it.get();
        if (TMenuItem* sub = it->Find(caption)) return sub;
    }
    return nullptr;
}

void TMenuItem::Click()
{
    if (OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), d_(std::make_unique<Impl>()), root_(std::make_unique<TMenuItem>())
{}

TPopupMenu::~TPopupMenu()
{
    // Walks a copy, because unhooking a control can call Detach, which erases from users_ during
    // the loop.
    for (TControl* c : std::vector<TControl*>(users_)) c->SetPopupMenu(nullptr);
}

void TPopupMenu::Attach(TControl* c)
{
    if (std::find(users_.begin(), users_.end(), c) == users_.end()) users_.push_back(c);
}

void TPopupMenu::Detach(TControl* c) { users_.erase(std::remove(users_.begin(), users_.end(), c), users_.end()); }

void TPopupMenu::Popup(TControl* control, int x, int y)
{
    // Set before OnPopup so the handler can ask which control the menu is for. The items are read
    // only after the handler, so its changes show in this popup.
    popupComponent_ = control;
    if (OnPopup) OnPopup(this);
    d_->menu = std::make_unique<QMenu>();
    Fill(d_->menu.get(), *root_);
    QPoint at(x, y);
    // Flips y into Qt's downward frame: in a control 100 high, y 0 becomes 99 and y 99 becomes 0.
    // Without a control, x and y are taken as Qt screen coordinates.
    if (control) at = control->impl().w->mapToGlobal(QPoint(x, control->Height() - 1 - y));
    d_->menu->popup(at);
}

bool TPopupMenu::IsOpen() const { return d_->menu && d_->menu->isVisible(); }

void TPopupMenu::CloseMenu()
{
    if (d_->menu) d_->menu->close();
}
