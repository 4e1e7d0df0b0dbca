// TPopupMenu and TMenuItem: popup menus with sub-items, opened by a right click or by code.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/tobject.h"

class TControl;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner = nullptr, const std::string& caption = "");
    ~TMenuItem() override;

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& c);  // "~" marks the access letter; "-" is a separator
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Checked() const { return checked_; }
    void SetChecked(bool c);

    TMenuItem* Add(const std::string& caption, std::function<void(TObject*)> onClick = {});  // a new sub-item
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int i) const;
    void Delete(int i);  // frees the item with its sub-items
    void Clear();
    TMenuItem* Find(const std::string& caption) const;  // by caption, "~" ignored; searches sub-items

    virtual void Click();  // base fires OnClick
    std::function<void(TObject*)> OnClick;

    struct Impl;
    Impl& impl() const { return *d_; }

private:
    std::unique_ptr<Impl> d_;
    std::string caption_;
    bool enabled_ = true, visible_ = true, checked_ = false;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner = nullptr);
    ~TPopupMenu() override;

    TMenuItem& Items() { return *root_; }
    // Opens at (x, y) in the control's y-up frame; OnPopup runs first and may refill the items.
    void Popup(TControl* control, int x, int y);
    bool IsOpen() const;
    void CloseMenu();
    TControl* PopupComponent() const { return popupComponent_; }
    std::function<void(TObject*)> OnPopup;

    // Controls that show this menu on a right click (kept so a freed menu unhooks itself).
    void Attach(TControl* c);
    void Detach(TControl* c);

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
    std::unique_ptr<TMenuItem> root_;
    TControl* popupComponent_ = nullptr;
    std::vector<TControl*> users_;
};
