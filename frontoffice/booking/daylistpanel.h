// TDayListPanel: what the day views' paged lists share (the day detail, the allotment
// availability, the day's hall bookings): one reader at a time, a request that comes during a read
// kept to run once it ends (a new selection before anything else, so a date set meanwhile is not
// lost), the busy and idle notices on each change of state, and the panel sized to its grid.
#pragma once
#include <functional>
#include <memory>

#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/scrollpanel.h"

class TDayListPanel : public TScrollPanel, public TDayView {
public:
    explicit TDayListPanel(TComponent* owner) : TScrollPanel(owner) {}
    ~TDayListPanel() override { *listAlive_ = false; }
    void Resize() override;  // the grid at the corner, the panel its size

    bool Busy() const { return busy_; }

    // Events with the panel as sender (see also the TDayView notices); the owner (the date menu)
    // locks its own controls while the list is busy.
    std::function<void(TObject*)> OnBusy, OnIdle, OnReadDone, OnBeforeWindow, OnAfterWindow;

protected:
    void BeginBusy();
    void EndBusy();
    // First in StartReader: true while a reader runs; the request is then kept to follow it.
    bool KeepWhileReading(char command);
    // First in AfterRead: true when a kept request was posted to start after this read.
    bool RunKept();

private:
    bool busy_ = false;
    char pending_ = 0;
    std::shared_ptr<bool> listAlive_ = std::make_shared<bool>(true);
};
