// StartProgram over posix_spawn, with a detached thread that reaps the child.
#include "frontoffice/foundation/startprogram.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include "frontoffice/foundation/debuglog.h"

extern char** environ;

namespace {

// Owns the spawn attributes and file actions for one start.
class SpawnSettings {
public:
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
        // Descriptors of ours (lock files, database sockets, serial ports) stay ours.
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        // The child inherits the calling thread's signal mask across exec, so a signal blocked
        // here would stay blocked there without this empty set.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr_, &none);
        // Handlers are reset by exec anyway; this undoes signals this process ignores.
        sigset_t usual;
        sigemptyset(&usual);
        for (int sig : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&usual, sig);
        posix_spawnattr_setsigdefault(&attr_, &usual);
        // posix_spawn ignores the mask and the default set stored above unless these flags are
        // set.
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&attr_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attr_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

// Waits for this one pid, so the exit status of another child is never taken. An interrupted wait
// is repeated; any other error ends the thread. The pid is captured by value because the detached
// thread outlives this call.
void Reap(pid_t pid)
{
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    }).detach();
}

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& args)
{
    if (program.empty()) return false;
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv holds bare pointers into words, so words must be complete before this loop and stay
    // alive and unchanged until the spawn returns.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const SpawnSettings settings;
    pid_t pid = 0;
    // "firefox" is searched for in PATH; "./firefox" and "/usr/bin/firefox" are used as the paths
    // they are.
    const bool searchPath = program.find('/') == std::string::npos;
    const int rc = searchPath
                       ? posix_spawnp(&pid, program.c_str(), settings.Actions(), settings.Attributes(), argv.data(), environ)
                       : posix_spawn(&pid, program.c_str(), settings.Actions(), settings.Attributes(), argv.data(), environ);
    // The spawn functions return the error number itself, so the text comes from rc, not errno;
    // pid is meaningful only when rc is 0.
    if (rc != 0) {
        if (DebugMode()) DebugLog("No se puede iniciar " + program + ": " + std::strerror(rc));
        return false;
    }
    Reap(pid);
    return true;
}
