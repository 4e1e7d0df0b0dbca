// A listing on a worker thread of the thread manager: the end of every start sequence, whether
// the listing menu or another window starts the listing, and a window's progress bar as the
// listing's progress.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontoffice/listings/engine/listthread.h"
#include "platform/classlib/tthread.h"

class TProgressBar;

// Runs its listing (TListThread::Run) as its Execute. Handed to the thread manager, it frees
// itself, and the listing with it, after its end handler has run on the main thread.
class TListRunThread : public TThread {
public:
    explicit TListRunThread(std::unique_ptr<TListThread> listing);  // suspended
    TListThread& Listing() { return *listing_; }

protected:
    void Execute() override;

private:
    std::unique_ptr<TListThread> listing_;
};

// The configured listing's start, from any thread. A listing for a file whose choice was
// cancelled is freed unstarted: null, nothing in the thread manager. Else a new TListRunThread
// goes to the thread manager under the caption ("Procesos activos" lists a caption that is not
// empty) and is returned; onEnd, when given, runs on the main thread once the listing has ended,
// before it is freed.
TListRunThread* StartListThread(std::unique_ptr<TListThread> listing, const std::string& caption,
                                std::function<void(TListThread& listing)> onEnd = {});

// A window's progress bar as a listing's progress: range and position set from the listing's
// thread, shown and hidden on the main thread. The bar must outlive the listings bound to it.
class TListProgressBar : public TListProgress {
public:
    explicit TListProgressBar(TProgressBar& bar) : bar_(bar) {}
    void Show() override;
    void Hide() override;
    void SetMax(int32_t max) override;
    void SetPosition(int32_t position) override;

private:
    TProgressBar& bar_;
};
