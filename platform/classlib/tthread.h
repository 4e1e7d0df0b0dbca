// TThread: a worker created suspended; Execute runs on it, OnTerminate and Synchronize on the
// main thread; FreeOnTerminate frees it after its end handler.
#pragma once
#include <atomic>
#include <functional>
#include <memory>

#include "platform/classlib/tobject.h"

class TThread : public TObject {
public:
    explicit TThread(bool createSuspended = true);
    ~TThread() override;  // waits for Execute to return

    void Resume();  // starts Execute (once)
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Waits until Execute has returned and the end handler has run; the main thread keeps
    // handling its messages meanwhile. Not for a free-on-terminate thread.
    void WaitFor();
    bool Finished() const { return finished_; }
    bool FreeOnTerminate() const { return freeOnTerminate_; }
    void SetFreeOnTerminate(bool f) { freeOnTerminate_ = f; }
    int Priority() const { return priority_; }
    void SetPriority(int p) { priority_ = p; }  // accepted, not applied

    std::function<void(TObject* sender)> OnTerminate;  // Sender: the ended thread

protected:
    virtual void Execute() = 0;
    void Synchronize(const std::function<void()>& fn);  // runs fn on the main thread and waits

private:
    void Run();
    void Ended();
    struct Impl;
    std::shared_ptr<Impl> d_;  // the posted end handler checks it is still alive
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> freeOnTerminate_{false};
    int priority_ = 0;
};
