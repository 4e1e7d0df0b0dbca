// Lists: TListBox and TComboBox (drop-down with an edit part, or drop-down list).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/classlib/tcontrol.h"
#include "platform/classlib/tstringlist.h"

class TListBox : public TControl {
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;
    TStringList& Items() { return *items_; }  // changes show at once
    int ItemIndex() const;
    void SetItemIndex(int i);  // -1: none
    bool Sorted() const { return items_->Sorted(); }
    void SetSorted(bool s) { items_->SetSorted(s); }
    void BeginUpdate() { items_->BeginUpdate(); }
    void EndUpdate() { items_->EndUpdate(); }
    int TopIndex() const;
    std::function<void(TObject*)> OnItemFocus;  // the focused line changed, by mouse, keys or code

private:
    void Sync(const TListChange& c);
    std::unique_ptr<TStringList> items_;
};

enum class TComboStyle { DropDown, DropDownList };  // DropDownList: the edit part cannot be typed in

class TComboBox : public TControl {
public:
    explicit TComboBox(TComponent* owner, TComboStyle style = TComboStyle::DropDownList);
    ~TComboBox() override;
    std::string Caption() const override;  // the edit part
    void SetCaption(const std::string& text) override;
    TStringList& Items() { return *items_; }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int i);  // fires OnItemSelect and OnChange, as a click would; out of range: none
    TComboStyle Style() const { return style_; }
    void SetStyle(TComboStyle s);
    bool Sorted() const { return items_->Sorted(); }
    void SetSorted(bool s) { items_->SetSorted(s); }
    bool DroppedDown() const;
    void SetDroppedDown(bool d);
    bool ReadOnly() const;
    void SetReadOnly(bool r);  // the edit part only

    void ScanEvent(int& key, int repeat) override;
    virtual void ItemSelected(int index);  // base fires OnItemSelect, then OnChange
    std::function<void(TObject*, int index)> OnItemSelect;
    std::function<void(TObject*)> OnChange;

private:
    void Sync(const TListChange& c);
    void ShowIndex();
    std::unique_ptr<TStringList> items_;
    TComboStyle style_;
    int itemIndex_ = -1;
    bool syncing_ = false;
};
