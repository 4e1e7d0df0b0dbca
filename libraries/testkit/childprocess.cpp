#include "libraries/testkit/childprocess.h"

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
