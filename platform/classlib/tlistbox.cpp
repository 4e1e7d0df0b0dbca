// TListBox over QListWidget and TComboBox over QComboBox, each showing its TStringList.
#include "platform/classlib/tlistbox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>

#include "platform/classlib/classlib_p.h"

namespace {

// A list given the focus shows no line chosen until the user chooses one: Qt's own list would
// make its first line current (and tell the program) when the focus comes back to it from a menu
// or a key.
class FocusList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // Three steps matter here: a list that already has a current row takes the base path
    // untouched; otherwise the base class runs with signals blocked, and whatever row it made
    // current is dropped again.
    void focusInEvent(QFocusEvent* e) override
    {
        if (currentRow() >= 0) return QListWidget::focusInEvent(e);
        // Blocked for the whole function, so neither the base class making a row current nor the
        // reset below emits currentRowChanged, and OnItemFocus stays silent.
        const QSignalBlocker block(this);
        QListWidget::focusInEvent(e);
        // NoUpdate moves only the current index and leaves the selection as it was.
        if (currentRow() >= 0) selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
};

TWidgetMaker ListMaker()
{
    auto m = MakerOf<FocusList>(QPalette::Base, QPalette::Text);
    m.tabStop = true;
    return m;
}

TWidgetMaker ComboMaker()
{
    auto m = MakerOf<QComboBox>(QPalette::Base, QPalette::Text);
    m.tabStop = true;
    return m;
}

// Keys typed while the list is open go to the box's own key handling first, as they do with the
// list closed; what the box passes on reaches the open list.
class OpenListKeys : public QObject {
public:
    // The parent owns this filter, so it goes when the combo widget does. The box is only pointed
    // to, which is why eventFilter asks Live first.
    OpenListKeys(TComboBox* box, QObject* parent) : QObject(parent), box_(box) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The copy sent below passes through this same filter. With forwarding_ set it falls
        // through to the list; without the flag it would be routed again without end.
        if (e->type() != QEvent::KeyPress || forwarding_ || !Live(box_)) return false;
        auto* view = static_cast<QWidget*>(watched);
        RouteKey(box_, static_cast<QKeyEvent*>(e), [&](QKeyEvent* k) {
            forwarding_ = true;
            QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat());
            QCoreApplication::sendEvent(view, &copy);
            forwarding_ = false;
            // Hands the list's answer back, so the routing code sees on its own event whether the
            // key was used.
            k->setAccepted(copy.isAccepted());
        });
        // Consumes the original event: the list has already had its copy if the box passed the key
        // on, and would otherwise act on it twice.
        return true;
    }

private:
    TComboBox* box_;
    bool forwarding_ = false;
};

}  // namespace

TListBox::TListBox(TComponent* owner) : TControl(owner, ListMaker()), items_(std::make_unique<TStringList>())
{
    items_->OnItemsChanged = [this](const TListChange& c) { Sync(c); };
    auto* l = WidgetOf<QListWidget>(this);
    QObject::connect(l, &QListWidget::currentRowChanged, [this] {
        Guarded([this] {
            if (OnItemFocus) OnItemFocus(this);
        });
    });
    QObject::connect(l, &QListWidget::itemClicked, [this] { Guarded([this] { Click(); }); });
    d_->nativeClick = true;
    SetBounds(0, 0, 121, 97);
}

// The callback captures this, so it is unhooked before items_ and the control are torn down.
TListBox::~TListBox() { items_->OnItemsChanged = nullptr; }

void TListBox::Sync(const TListChange& c)
{
    auto* l = WidgetOf<QListWidget>(this);
    switch (c.What) {
    case TListChange::Insert: l->insertItem(c.Index, ToQ(items_->Strings(c.Index))); break;
    // takeItem only removes the row and passes ownership to the caller, hence the delete.
    case TListChange::Delete: delete l->takeItem(c.Index); break;
    case TListChange::Set: l->item(c.Index)->setText(ToQ(items_->Strings(c.Index))); break;
    case TListChange::Reset: {
        // A refill is silent: clearing and adding rows reports no row change, and afterwards no
        // row is current.
        const QSignalBlocker block(l);
        l->clear();
        for (const auto& s : items_->Items()) l->addItem(ToQ(s));
        break;
    }
    }
}

int TListBox::ItemIndex() const { return WidgetOf<QListWidget>(this)->currentRow(); }

void TListBox::SetItemIndex(int i)
{
    CheckMainThread("TListBox::SetItemIndex");
    // With three items 0 to 2 are accepted, while 3 or -5 clears the current row. OnItemFocus
    // follows through currentRowChanged, so setting the row that is already current fires nothing.
    WidgetOf<QListWidget>(this)->setCurrentRow(i >= 0 && i < items_->Count() ? i : -1);
}

int TListBox::TopIndex() const
{
    auto* l = WidgetOf<QListWidget>(this);
    // Asks which row lies under a point just inside the top left corner; an empty list has none
    // there and yields 0.
    const QModelIndex top = l->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

TComboBox::TComboBox(TComponent* owner, TComboStyle style)
    : TControl(owner, ComboMaker()), items_(std::make_unique<TStringList>()), style_(style)
{
    items_->OnItemsChanged = [this](const TListChange& c) { Sync(c); };
    auto* cb = WidgetOf<QComboBox>(this);
    // Return in the edit part must not add the typed text to the widget, which would then hold a
    // row that items_ lacks.
    cb->setInsertPolicy(QComboBox::NoInsert);
    cb->setMaxVisibleItems(12);
    SetStyle(style);
    cb->view()->installEventFilter(new OpenListKeys(this, cb));
    // Qt emits activated for the user's choices only; a choice made by code fires its events from
    // SetItemIndex. The index is stored first, so handlers already read the new one.
    QObject::connect(cb, &QComboBox::activated, [this](int i) {
        Guarded([this, i] {
            if (syncing_) return;
            itemIndex_ = i;
            ItemSelected(i);
        });
    });
    SetBounds(0, 0, 145, 24);
}

TComboBox::~TComboBox() { items_->OnItemsChanged = nullptr; }

void TComboBox::SetStyle(TComboStyle s)
{
    style_ = s;
    auto* cb = WidgetOf<QComboBox>(this);
    const QSignalBlocker block(cb);
    cb->setEditable(s == TComboStyle::DropDown);
    if (QLineEdit* e = cb->lineEdit()) {
        // textEdited reports typing but not setEditText, so SetCaption on an editable box does not
        // fire OnChange.
        QObject::connect(e, &QLineEdit::textEdited, [this] {
            Guarded([this] {
                if (OnChange) OnChange(this);
            });
        });
    }
    ShowIndex();
}

// Mirrors one change of items_ into the widget and keeps itemIndex_ on the same text. No event
// fires, even when the chosen item is deleted.
void TComboBox::Sync(const TListChange& c)
{
    auto* cb = WidgetOf<QComboBox>(this);
    syncing_ = true;
    {
        const QSignalBlocker block(cb);
        // Saved first, because changing rows and setting the index below can overwrite what the
        // user typed.
        const QString edit = cb->currentText();
        switch (c.What) {
        case TListChange::Insert:
            cb->insertItem(c.Index, ToQ(items_->Strings(c.Index)));
            // With item 2 chosen, an insert at 2 or before moves the choice to 3; an insert at 5
            // leaves it at 2.
            if (itemIndex_ >= c.Index) ++itemIndex_;
            break;
        case TListChange::Delete:
            cb->removeItem(c.Index);
            if (itemIndex_ == c.Index) itemIndex_ = -1;
            else if (itemIndex_ > c.Index) --itemIndex_;
            break;
        case TListChange::Set: cb->setItemText(c.Index, ToQ(items_->Strings(c.Index))); break;
        case TListChange::Reset:
            cb->clear();
            for (const auto& s : items_->Items()) cb->addItem(ToQ(s));
            itemIndex_ = -1;
            break;
        }
        // Qt makes the first row added to an empty combo box current by itself; this puts the
        // widget back to itemIndex_.
        ShowIndex();
        // With nothing chosen, ShowIndex has emptied the edit part, so the typed text is put back.
        // After a reset it stays empty.
        if (itemIndex_ < 0 && cb->isEditable() && c.What != TListChange::Reset) cb->setEditText(edit);
    }
    syncing_ = false;
}

void TComboBox::ShowIndex()
{
    auto* cb = WidgetOf<QComboBox>(this);
    const QSignalBlocker block(cb);
    cb->setCurrentIndex(itemIndex_);
    // The list's own current line is moved too, so an open list marks the same item as the box.
    if (itemIndex_ >= 0 && cb->view()) cb->view()->setCurrentIndex(cb->model()->index(itemIndex_, 0));
}

void TComboBox::ScanEvent(int& key, int repeat)
{
    const int code = key & vk::CodeMask;
    // With the list open the program moves the selection itself and passes Up and Down on;
    // the list must not move it a second time.
    if ((code == vk::Up || code == vk::Down) && DroppedDown()) {
        key = 0;
        return;
    }
    TControl::ScanEvent(key, repeat);
}

std::string TComboBox::Caption() const { return FromQ(WidgetOf<QComboBox>(this)->currentText()); }

void TComboBox::SetCaption(const std::string& text)
{
    CheckMainThread("TComboBox::SetCaption");
    auto* cb = WidgetOf<QComboBox>(this);
    // An editable box just takes the text: itemIndex_ stays and no event fires. A drop-down list
    // looks the text up and selects it, which fires OnItemSelect and OnChange.
    if (cb->isEditable()) {
        cb->setEditText(ToQ(text));
        return;
    }
    SetItemIndex(items_->IndexOf(text));
}

void TComboBox::SetItemIndex(int i)
{
    CheckMainThread("TComboBox::SetItemIndex");
    if (i < 0 || i >= items_->Count()) i = -1;
    itemIndex_ = i;
    ShowIndex();
    // Runs even when the index is the one already set.
    Guarded([this, i] { ItemSelected(i); });
}

void TComboBox::ItemSelected(int index)
{
    if (OnItemSelect) OnItemSelect(this, index);
    if (OnChange) OnChange(this);
}

bool TComboBox::DroppedDown() const
{
    auto* v = WidgetOf<QComboBox>(this)->view();
    return v && v->isVisible();
}

void TComboBox::SetDroppedDown(bool d)
{
    auto* cb = WidgetOf<QComboBox>(this);
    if (d) cb->showPopup();
    else cb->hidePopup();
}

bool TComboBox::ReadOnly() const
{
    auto* e = WidgetOf<QComboBox>(this)->lineEdit();
    // Without an edit part there is nothing to lock, so a drop-down list counts as read-only
    // exactly when it is disabled.
    return e ? e->isReadOnly() : !Enabled();
}

void TComboBox::SetReadOnly(bool r)
{
    if (auto* e = WidgetOf<QComboBox>(this)->lineEdit()) e->setReadOnly(r);
}
