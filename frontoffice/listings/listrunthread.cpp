// TListRunThread, StartListThread and TListProgressBar.
#include "frontoffice/listings/listrunthread.h"

#include <utility>

#include "frontoffice/foundation/windows/threadmanager.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tapplication.h"

// Runs a configured listing on a worker thread that owns it, and passes its progress to a window's
// bar, with range and position set directly and showing and hiding posted to the main thread.
TListRunThread::TListRunThread(std::unique_ptr<TListThread> listing) : TThread(true), listing_(std::move(listing)) {}

void TListRunThread::Execute() { listing_->Run(); }

TListRunThread* StartListThread(std::unique_ptr<TListThread> listing, const std::string& caption,
                                std::function<void(TListThread& listing)> onEnd)
{
    // Returning here destroys the listing with the parameter that owns it.
    if (!listing || (listing->ToFile() && listing->FileName().empty())) return nullptr;
    auto* thread = new TListRunThread(std::move(listing));
    if (onEnd)
        thread->OnTerminate = [onEnd = std::move(onEnd)](TObject* sender) {
            onEnd(static_cast<TListRunThread*>(sender)->Listing());
        };
    (void)ThreadManager().AddThread(thread, caption);
    return thread;
}

void TListProgressBar::Show()
{
    // The posted call captures the bar, not this object, which may be gone by the time the main
    // thread runs it.
    TProgressBar* bar = &bar_;
    PostToMainThread([bar] { bar->Show(); });
}

void TListProgressBar::Hide()
{
    TProgressBar* bar = &bar_;
    PostToMainThread([bar] { bar->Hide(); });
}

void TListProgressBar::SetMax(int32_t max) { bar_.SetMax(max); }

void TListProgressBar::SetPosition(int32_t position) { bar_.SetPosition(position); }
