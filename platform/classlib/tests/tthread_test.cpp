// Worker threads: end handler on the main thread before the free, Synchronize, posting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/classlib/tapplication.h"
#include "platform/classlib/tthread.h"

namespace {

// Belongs to the test and not to the worker, so that what the destructor notes can still be read
// once the worker is gone.
struct Trace {
    bool terminateOnMain = false;
    bool freedBeforeTerminate = false;
    bool freed = false;
    bool syncOnMain = false;
    // Starts as true, the opposite of the expected result, so a false proves that Execute ran, and
    // on another thread.
    bool executeOnMain = true;
};

class TWorker : public TThread {
public:
    explicit TWorker(Trace& t) : trace_(t) {}
    ~TWorker() override { trace_.freed = true; }

protected:
    void Execute() override
    {
        trace_.executeOnMain = IsMainThread();
        Synchronize([this] { trace_.syncOnMain = IsMainThread(); });
    }

private:
    Trace& trace_;
};

// Keeps the main thread's messages moving, since end handlers and synchronised calls arrive
// through them. After 10 seconds it returns without any sign of failure, so each caller checks its
// condition again afterwards.
void PumpUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

TEST(TThread, EndHandlerRunsOnTheMainThreadBeforeAFreeOnTerminateThreadIsFreed)
{
    Trace trace;
    auto* worker = new TWorker(trace);
    worker->SetFreeOnTerminate(true);
    worker->OnTerminate = [&](TObject* sender) {
        trace.terminateOnMain = IsMainThread() && sender == worker;
        // Copies the flag as it stands while the handler runs; had the free come first, it would
        // already be true.
        trace.freedBeforeTerminate = trace.freed;
    };
    worker->Resume();
    // The free is the last step expected, so once it is seen the other flags have their final
    // values.
    PumpUntil([&] { return trace.freed; });
    EXPECT_TRUE(trace.freed);
    EXPECT_TRUE(trace.terminateOnMain);
    EXPECT_FALSE(trace.freedBeforeTerminate);
    EXPECT_FALSE(trace.executeOnMain);
    EXPECT_TRUE(trace.syncOnMain);
}

TEST(TThread, AThreadMayBeFreedInsideItsOwnEndHandler)
{
    Trace trace;
    auto* worker = new TWorker(trace);
    // FreeOnTerminate is not set, so this delete is the only one. It destroys the object whose
    // handler is still running, so the code that called the handler must not touch the thread
    // afterwards.
    worker->OnTerminate = [&](TObject* sender) { delete static_cast<TWorker*>(sender); };
    worker->Resume();
    PumpUntil([&] { return trace.freed; });
    EXPECT_TRUE(trace.freed);
}

TEST(TThread, NothingRunsUntilResume)
{
    Trace trace;
    TWorker worker(trace);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(trace.executeOnMain);  // untouched: Execute has not run
    worker.Resume();
    // Execute calls Synchronize, so a wait on the main thread has to let that call through, or the
    // two threads would wait for each other.
    worker.WaitFor();
    EXPECT_FALSE(trace.executeOnMain);
}

TEST(TThread, ShortThreadsResumedFromAWorkerAreFreedOnlyAfterTheirStart)
{
    class TShort : public TThread {
    public:
        // The counter is atomic because the test reads it while threads are still being started
        // and freed.
        explicit TShort(std::atomic<int>& freed) : freed_(freed) { SetFreeOnTerminate(true); }
        ~TShort() override { freed_.fetch_add(1); }

    protected:
        void Execute() override {}

    private:
        std::atomic<int>& freed_;
    };
    constexpr int kThreads = 400;
    std::atomic<int> freed{0};
    std::thread starter([&] {
        // With an empty Execute a thread can finish while Resume is still at work on it; 400
        // rounds make that overlap likely. No pointer is kept, as each thread frees itself.
        for (int i = 0; i < kThreads; ++i) (new TShort(freed))->Resume();
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (freed.load() < kThreads && std::chrono::steady_clock::now() < limit) Application->ProcessMessages();
    // The starter uses this test's locals, so it has to end before they go out of scope.
    starter.join();
    EXPECT_EQ(freed.load(), kThreads);
}

TEST(MainThreadCalls, PostedWorkRunsFromTheLoopAndRunOnMainThreadWaits)
{
    std::atomic<bool> posted{false}, ranOnMain{false};
    std::thread t([&] {
        // This call waits and the post comes after it, so once posted is true, ranOnMain has been
        // set as well.
        RunOnMainThread([&] { ranOnMain = IsMainThread(); });
        PostToMainThread([&] { posted = IsMainThread(); });
    });
    PumpUntil([&] { return posted.load(); });
    t.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(posted);
}

TEST(MainThreadCalls, AnExceptionOnTheMainThreadReachesTheWorkerThatAsked)
{
    bool caught = false;
    std::thread t([&] {
        try {
            RunOnMainThread([] { throw std::runtime_error("sin papel"); });
        } catch (const std::runtime_error& e) {
            // Comparing the text shows that the exception itself crossed the threads, not just the
            // fact of a failure.
            caught = std::string(e.what()) == "sin papel";
        }
    });
    PumpUntil([&] { return caught; });
    t.join();
    EXPECT_TRUE(caught);
}
