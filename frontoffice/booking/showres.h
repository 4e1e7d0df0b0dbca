// TShowRes: the window "Redodid" the planning opens on an occupied cell: the booking's header
// strip and the rooms the planning gives it, with an exit bar.
#pragma once
#include <memory>

#include "frontoffice/foundation/windows/qform.h"

class TExitBar;
class THabBox;
class TPlanning;
class TRedodid;
class TRes;
class TResHeader;

class TShowRes : public TQForm {
public:
    explicit TShowRes(TComponent* owner);
    ~TShowRes() override;
    void SetupComponent() override;
    void Resize() override;

    // Loads the booking and fills the strip and the room box; false when it is not stored.
    bool SetRes(const TPlanning& planning, const TRes& res);
    const TRedodid* Redodid() const { return redodid_.get(); }

    TResHeader* Header = nullptr;
    THabBox* HabBox = nullptr;
    TExitBar* ExitBar = nullptr;

private:
    std::unique_ptr<TRedodid> redodid_;
    bool arranging_ = false;
};
