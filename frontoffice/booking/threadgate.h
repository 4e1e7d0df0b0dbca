// TThreadGate: counts the planning's worker threads that are still inside Execute, so the planning
// can wait for them when it goes (its threads free themselves later, on the main thread).
#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

class TThreadGate {
public:
    // Held by a thread for the whole of its Execute.
    class Pass {
    public:
        explicit Pass(std::shared_ptr<TThreadGate> gate) : gate_(std::move(gate)) {}
        ~Pass() { gate_->Leave(); }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        std::shared_ptr<TThreadGate> gate_;
    };

    void Enter()
    {
        std::lock_guard lock(mutex_);
        ++inside_;
    }
    // Waits until every thread has left; `meanwhile` runs between short waits (the main thread
    // handles its messages there, so a worker that asks it something is answered).
    template <class Fn> void WaitAllLeft(Fn meanwhile)
    {
        std::unique_lock lock(mutex_);
        while (!left_.wait_for(lock, std::chrono::milliseconds(10), [this] { return inside_ == 0; })) {
            lock.unlock();
            meanwhile();
            lock.lock();
        }
    }

private:
    void Leave()
    {
        std::lock_guard lock(mutex_);
        if (--inside_ == 0) left_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable left_;
    int inside_ = 0;
};
