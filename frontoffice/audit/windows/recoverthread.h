// TRecoverThread: the base of every recovery task's thread. Its execute runs the task's Work on a
// connection of its own with the thread's messages kept (and written to the debug log), never shown
// from the thread; the form shows the first one once the thread has ended.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/audit/recovertask.h"
#include "platform/classlib/tthread.h"

class TProgressBar;

class TRecoverThread : public TThread, public TRecoverProgress {
public:
    TRecoverThread() : TThread(true) {}

    // The bar the steps move (null: none), on the main thread before the start; alive tells
    // whether it still exists when a step's position arrives there.
    void SetProgressBar(TProgressBar* bar, std::weak_ptr<bool> alive);

    void SetTotal(int32_t total) override { Total = total; }
    // One unit done: the bar's new position is posted to the main thread when the whole percentage
    // changes. Nothing while Total <= 0.
    void Step() override;

    int32_t Total = 0;
    int32_t Count = 0;

    // After the end (main thread): the task's result (0 done) and the messages its thread kept.
    int Result() const { return result_; }
    std::vector<std::string> Kept() const;
    // Positions posted to the bar so far.
    int Moves() const { return moves_; }

protected:
    // The task's work on the thread's own connection: 0, or the failure that stopped it.
    virtual int Work() = 0;

private:
    void Execute() final;

    TProgressBar* bar_ = nullptr;
    std::weak_ptr<bool> barAlive_;
    int shown_ = 0;  // the bar's position as last posted
    int moves_ = 0;
    int result_ = 0;
    mutable std::mutex keptMutex_;
    std::vector<std::string> kept_;
};
