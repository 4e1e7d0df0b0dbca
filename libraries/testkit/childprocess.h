// A child process for tests that need a second process on the same data folder.
#pragma once
#include <sys/types.h>

#include <functional>

// Forks a child that runs `work` (an exit code other than 0 ends it with that code), tells the
// parent it is done and waits to be killed; returns once the child is there, -1 on failure.
// Fork only while the process has no other thread holding a lock.
pid_t ChildThatStays(const std::function<int()>& work);
// Kills the child and reaps it; false unless it ended by the signal.
bool KillChild(pid_t child);

// A forked child that starts on cue: `prepare` runs at once, then the child waits for Go() and
// ends with the code `work` returns (100 when `prepare` failed). Several such children started
// together race as closely as processes can. Killed and reaped when destroyed, if still there.
class ChildOnCue {
public:
    ChildOnCue(const std::function<bool()>& prepare, const std::function<int()>& work);
    ~ChildOnCue();
    ChildOnCue(const ChildOnCue&) = delete;
    ChildOnCue& operator=(const ChildOnCue&) = delete;

    bool Ready() const;  // `prepare` went through (waits at most a minute)
    void Go() const;
    int Wait();  // the exit code; -1 when it did not end by itself

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int toChild_ = -1, fromChild_ = -1;
};
