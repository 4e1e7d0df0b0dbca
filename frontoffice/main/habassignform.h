// THabAssignForm: the walk-in wizard's room assignment: an exit bar and above it, one gap apart,
// the booking's room page of the detail (created by class name "THabPanel" and driven through
// TRoomAssignPage); the form fits the page and is centred.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/foundation/windows/qform.h"

class TControl;
class TExitBar;
class TRedodid;
class TRoomAssignPage;

class THabAssignForm : public TQForm {
public:
    explicit THabAssignForm(TComponent* owner);
    ~THabAssignForm() override;
    void SetupComponent() override;
    void Resize() override;

    void SetRedodid(TRedodid& redodid);
    // The rooms chosen on the page; empty without a page.
    std::vector<int32_t> GetHabitaciones() const;

    TExitBar* ExitBar() const { return exitBar_; }
    TRoomAssignPage* Page() const { return page_; }  // null while "THabPanel" is not registered

private:
    TExitBar* exitBar_ = nullptr;
    std::unique_ptr<TObject> pageObject_;
    TRoomAssignPage* page_ = nullptr;
    TControl* pageControl_ = nullptr;
    bool layingOut_ = false;
};
