/*
 * Forks children that report to the parent through pipes, so tests wait for a byte and not for a
 * guessed time. The children leave by _exit, which skips the exit handlers and static destructors
 * copied from the parent.
 */
#include "libraries/testkit/childprocess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t ChildThatStays(const std::function<int()>& work)
{
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        if (int rc = work(); rc != 0) _exit(rc);
        if (write(ready[1], "w", 1) != 1) _exit(99);
        for (;;) pause();
    }
    // With the parent's write end closed, a child that dies early makes the read below return 0
    // and not block for good.
    close(ready[1]);
    char c = 0;
    const bool ok = child > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
    if (!ok && child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

bool KillChild(pid_t child)
{
    kill(child, SIGKILL);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

// `down` carries the cue to the child and `up` its report: R when `prepare` succeeded.
ChildOnCue::ChildOnCue(const std::function<bool()>& prepare, const std::function<int()>& work)
{
    int down[2], up[2];
    if (pipe(down) != 0) return;
    if (pipe(up) != 0) {
        close(down[0]);
        close(down[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(down[1]);
        close(up[0]);
        char c = prepare() ? 'R' : 'F';
        if (c == 'F' || write(up[1], &c, 1) != 1 || read(down[0], &c, 1) != 1 || c != 'G') _exit(100);
        _exit(work());
    }
    close(down[0]);
    close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
}

ChildOnCue::~ChildOnCue()
{
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
}

bool ChildOnCue::Ready() const
{
    pollfd p{fromChild_, POLLIN, 0};
    char c = 0;
    // This takes the only byte the child sends, so a second call cannot succeed.
    return pid_ > 0 && poll(&p, 1, 60000) == 1 && read(fromChild_, &c, 1) == 1 && c == 'R';
}

void ChildOnCue::Go() const
{
    const char c = 'G';
    (void)!write(toChild_, &c, 1);
}

int ChildOnCue::Wait()
{
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    // Keeps the destructor from signalling a process number the system may have given to another
    // process.
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
