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
