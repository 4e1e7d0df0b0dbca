// A tab strip (TTabSet) and a page stack (TNotebook); the program links them: a tab change selects
// the notebook page of the same index.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/tcontrol.h"
#include "platform/classlib/tstringlist.h"

class TTabSet : public TControl {
public:
    explicit TTabSet(TComponent* owner);
    ~TTabSet() override;
    TStringList& Tabs() { return *tabs_; }
    int TabIndex() const;
    void SetTabIndex(int i);  // fires OnChange
    std::function<void(TObject*)> OnChange;

private:
    std::unique_ptr<TStringList> tabs_;
    bool syncing_ = false;
};

class TNotebook : public TControl {
public:
    explicit TNotebook(TComponent* owner);
    TControl* AddPage(const std::string& name);  // a parent for that page's controls
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TControl* Page(int i) const;
    int PageIndex() const;
    void SetPageIndex(int i);
    std::function<void(TObject*)> OnChange;

private:
    std::vector<TControl*> pages_;
};
