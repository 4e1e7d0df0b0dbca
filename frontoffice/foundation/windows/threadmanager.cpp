// Thread manager and its process window.
#include "frontoffice/foundation/windows/threadmanager.h"

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tthread.h"

TThreadManager::TThreadManager()
{
    // The registry calls this on the thread that made the change, so the window work is sent to
    // the main thread unless that is already the caller. A posted refresh can still be queued when
    // the manager is destroyed. It therefore holds a weak pointer and does nothing once alive_ is
    // false or gone.
    registry_.SetListener([this, alive = std::weak_ptr<bool>(alive_)] {
        auto refresh = [this, alive] {
            if (auto a = alive.lock(); a && *a) Refresh();
        };
        if (IsMainThread()) refresh();
        else PostToMainThread(refresh);
    });
}

TThreadManager::~TThreadManager()
{
    *alive_ = false;
    registry_.SetListener(nullptr);
    if (!Application) (void)window_.release();  // its widgets went with the application object
}

void TThreadManager::CloseProcessWindow()
{
    // The list box belongs to the window, so the pointer is cleared first and ProcessList() cannot
    // return a freed control.
    list_ = nullptr;
    window_.reset();
}

int32_t TThreadManager::AddThread(TThread* thread, const std::string& caption)
{
    const int32_t id = registry_.Add(caption);
    // The thread's own handler is moved into the wrapper, so it must be set before AddThread. One
    // assigned afterwards would replace the wrapper and leave the entry registered.
    auto kept = std::move(thread->OnTerminate);
    // Runs on the main thread when the thread ends, before the thread is freed.
    thread->OnTerminate = [this, id, kept = std::move(kept), alive = std::weak_ptr<bool>(alive_)](TObject* sender) {
        if (auto a = alive.lock(); a && *a) registry_.Remove(id);
        if (kept) kept(sender);
    };
    thread->SetFreeOnTerminate(true);
    // Resume comes last because a short thread may end and free itself at once. The entry, handler
    // and free flag must be in place by then, and the thread pointer is not used afterwards.
    thread->Resume();
    return id;
}

void TThreadManager::Refresh()
{
    const std::vector<std::string> captions = registry_.Captions();
    if (!Application) return;
    if (!window_) {
        // Threads without a caption count in Count() but do not open a window.
        if (captions.empty()) return;
        window_ = CreateUnique<TQForm>(nullptr);
        window_->SetCaption(kActiveProcesses);
        list_ = Create<TQListBox>(window_.get());
        list_->SetParent(window_.get());
        list_->SetBounds(GapWidth(), GapWidth(), CharWidths(30), CharHeights(8));
        window_->FitWidth(*list_);
        window_->FitHeight(*list_);
    }
    list_->BeginUpdate();
    list_->Items().Clear();
    for (const std::string& c : captions) list_->Items().Add(c);
    list_->EndUpdate();
    // The window is hidden, not freed, and the next captioned thread shows it again.
    if (captions.empty()) window_->Hide();
    else if (!window_->Visible()) window_->Show();
}

TThreadManager& ThreadManager()
{
    static TThreadManager manager;
    return manager;
}

void ReportActiveThreads(const TThreadManager& manager)
{
    if (const int n = manager.Count(); n > 0) ShowMessageBox(ActiveThreadsText(n), 2, 4);
}
