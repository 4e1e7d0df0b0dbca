/*
 * Tracks one busy state and one kept request, which StartReader and AfterRead use to run
 * overlapping reads one after another.
 */
#include "frontoffice/booking/daylistpanel.h"

#include "frontoffice/controls/qpagegrid.h"
#include "platform/classlib/tapplication.h"

void TDayListPanel::Resize()
{
    if (TQPageGrid* grid = Grid()) {
        grid->SetBounds(0, 0, grid->Width(), grid->Height());
        SetBounds(Left(), Bottom(), grid->Width(), grid->Height());
    }
    TScrollPanel::Resize();
}

void TDayListPanel::BeginBusy()
{
    if (busy_) return;
    busy_ = true;
    if (OnBusy) OnBusy(this);
    if (notices_.Busy) notices_.Busy();
}

void TDayListPanel::EndBusy()
{
    busy_ = false;
    if (OnIdle) OnIdle(this);
    if (notices_.Idle) notices_.Idle();
}

bool TDayListPanel::KeepWhileReading(char command)
{
    if (!Reading()) return false;
    // A kept 'S' is never replaced, while the other commands overwrite one another.
    if (pending_ != 'S') pending_ = command;
    return true;
}

bool TDayListPanel::RunKept()
{
    if (pending_ == 0) return false;
    const char command = pending_;
    pending_ = 0;
    // Posted, not called, so that the finished read can return first; the weak pointer stops the
    // start once the panel is destroyed.
    PostToMainThread([this, alive = std::weak_ptr<bool>(listAlive_), command] {
        if (auto a = alive.lock(); a && *a) StartReader(command, nullptr);
    });
    return true;
}
