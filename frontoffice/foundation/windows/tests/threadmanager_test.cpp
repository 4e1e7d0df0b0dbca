/*
 * Follows worker threads from being handed to the manager until they are freed, together with the
 * window that lists them. Each worker spins until its Observed is released, so a test decides when
 * it ends. End handlers and the window need the main thread's messages, which WaitUntil keeps
 * processing. The workers are not deleted here, and a test waits for freed before its Observed
 * goes out of scope.
 */
#include "frontoffice/foundation/windows/threadmanager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tthread.h"

namespace {

struct Observed {
    // Atomic because the main thread and the worker share these flags without a lock.
    std::atomic<bool> release{false};
    std::atomic<bool> freed{false};
};

// A worker that runs until released and notes when it is freed.
class TWaitingThread : public TThread {
public:
    explicit TWaitingThread(Observed& o) : o_(o) {}
    ~TWaitingThread() override { o_.freed = true; }

protected:
    void Execute() override
    {
        while (!o_.release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

private:
    Observed& o_;
};

// Gives up after 2000 rounds of at least a millisecond, about two seconds or more, and then
// reports the condition's final state.
template <class Pred> bool WaitUntil(Pred done)
{
    for (int i = 0; i < 2000 && !done(); ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace

TEST(ThreadManager, AnEndedWorkerIsUnlistedAndItsOwnHandlerRunsOnTheMainThreadBeforeItIsFreed)
{
    TThreadManager manager;
    Observed o;
    auto* thread = new TWaitingThread(o);
    // The starting values are the opposite of what is expected, so a handler that does not run
    // fails the checks.
    bool handled = false, onMain = false, freedBefore = true;
    int countInHandler = -1;
    thread->OnTerminate = [&](TObject* sender) {
        handled = true;
        onMain = IsMainThread();
        freedBefore = o.freed;
        countInHandler = manager.Count();
        EXPECT_EQ(sender, thread);
    };
    const int32_t id = manager.AddThread(thread, "Listado de llegadas");
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(WaitUntil([&] { return manager.ProcessWindow() && manager.ProcessWindow()->Visible(); }));
    EXPECT_EQ(manager.ProcessWindow()->Caption(), "Procesos activos");
    ASSERT_EQ(manager.ProcessList()->Items().Count(), 1);
    EXPECT_EQ(manager.ProcessList()->Items()[0], "Listado de llegadas");

    o.release = true;
    ASSERT_TRUE(WaitUntil([&] { return o.freed.load(); }));
    EXPECT_TRUE(handled);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(freedBefore);
    // The worker was already off the list when its own handler ran, though not yet freed.
    EXPECT_EQ(countInHandler, 0);
    EXPECT_EQ(manager.ProcessList()->Items().Count(), 0);
    EXPECT_FALSE(manager.ProcessWindow()->Visible());
}

TEST(ThreadManager, AThreadWithoutCaptionRunsUnlisted)
{
    TThreadManager manager;
    Observed o;
    manager.AddThread(new TWaitingThread(o), "");
    // An uncaptioned worker still counts, but it has no entry in Captions() and brings up no
    // process window.
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_TRUE(manager.Captions().empty());
    Application->ProcessMessages();
    EXPECT_EQ(manager.ProcessWindow(), nullptr);
    o.release = true;
    ASSERT_TRUE(WaitUntil([&] { return o.freed.load(); }));
    EXPECT_EQ(manager.Count(), 0);
}

TEST(ThreadManager, StillRunningThreadsAreReportedAtExit)
{
    TThreadManager manager;
    Observed o;
    std::vector<std::string> shown;
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        shown.push_back(box.Text);
        return static_cast<int>(mrOk);
    };
    // With no thread running, no box appears.
    ReportActiveThreads(manager);
    EXPECT_TRUE(shown.empty());
    manager.AddThread(new TWaitingThread(o), "");
    ReportActiveThreads(manager);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Still 1 threads active");
    Application->OnMessageBox = nullptr;
    o.release = true;
    ASSERT_TRUE(WaitUntil([&] { return o.freed.load(); }));
}
