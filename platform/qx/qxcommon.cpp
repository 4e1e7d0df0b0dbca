// QxCommon: handle registries of mutexes and event semaphores, the run-once lock file and
// the lower-case table.
#include "platform/qx/qxcommon.h"

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// Keeps mutexes and event semaphores behind number handles, holds the run-once file locks and
// lowers letters. A handle call looks its object up in a Registry, gets a shared pointer and then
// works under that object's own m, so closing a handle does not destroy an object another thread
// still waits on. Waits go through WaitFor with a condition that also watches closed. The run-once
// part keeps the descriptor of a lock file open from QxRunOnce until QxRunOnceRelease or the end
// of the process.
struct Mutex {
    std::mutex m;
    std::condition_variable cv;
    // Has a meaning while depth is above 0; both are guarded by m.
    std::thread::id owner;
    int depth = 0;
    bool closed = false;
};

struct EventSem {
    std::mutex m;
    std::condition_variable cv;
    bool set = false;  // posted while nobody waited
    // Threads that no post has released yet; a post sets it to 0 for all of them at once.
    int waiters = 0;
    uint64_t posts = 0;  // a waiter returns when this moves on
    bool closed = false;
};

template <class T> class Registry {
public:
    uint32_t Add()
    {
        std::lock_guard lock(m_);
        // Handles start at 1; should the counter wrap, 0 and numbers still in use are passed over.
        do ++next_;
        while (next_ == 0 || items_.count(next_));
        items_.emplace(next_, std::make_shared<T>());
        return next_;
    }
    std::shared_ptr<T> Get(uint32_t h)
    {
        std::lock_guard lock(m_);
        auto it = items_.find(h);
        return it == items_.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> Take(uint32_t h)
    {
        std::lock_guard lock(m_);
        auto it = items_.find(h);
        if (it == items_.end()) return nullptr;
        // Moved out before the erase, so the caller can still mark the object closed after its
        // handle is gone.
        auto item = std::move(it->second);
        items_.erase(it);
        return item;
    }

private:
    std::mutex m_;
    uint32_t next_ = 0;
    std::map<uint32_t, std::shared_ptr<T>> items_;
};

Registry<Mutex>& Mutexes()
{
    static Registry<Mutex> r;
    return r;
}

Registry<EventSem>& EventSems()
{
    static Registry<EventSem> r;
    return r;
}

// Waits on cv until done() holds; false when the time-out ran out first.
template <class Pred> bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int32_t timeoutMs, Pred done)
{
    // Any negative time-out waits without limit, not just -1.
    if (timeoutMs < 0) {
        cv.wait(lock, done);
        return true;
    }
    // At the time-out the condition is checked once more, so a change that arrives just then still
    // counts as success.
    return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

}  // namespace

uint32_t QxCreateMutex() { return Mutexes().Add(); }

int QxRequestMutex(uint32_t mutex, int32_t timeoutMs)
{
    auto mx = Mutexes().Get(mutex);
    if (!mx) return kQxInvalidHandle;
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(mx->m);
    // The owner passes at once even with depth above 0, which is what lets a thread nest its
    // requests.
    if (!WaitFor(mx->cv, lock, timeoutMs, [&] { return mx->closed || mx->depth == 0 || mx->owner == me; })) return kQxTimeout;
    // A thread can get the object just before QxCloseMutex takes it from the registry; closed
    // turns that request away too.
    if (mx->closed) return kQxInvalidHandle;
    mx->owner = me;
    ++mx->depth;
    return 0;
}

int QxReleaseMutex(uint32_t mutex)
{
    auto mx = Mutexes().Get(mutex);
    if (!mx) return kQxInvalidHandle;
    std::lock_guard lock(mx->m);
    if (mx->depth == 0 || mx->owner != std::this_thread::get_id()) return kQxNotOwner;
    // Three nested requests need three releases, and a waiter is woken at the last one. One
    // wake-up is enough, since one thread can take the mutex.
    if (--mx->depth == 0) {
        mx->owner = {};
        mx->cv.notify_one();
    }
    return 0;
}

int QxCloseMutex(uint32_t mutex)
{
    // From here on the handle is unknown, so a later release by the holder also returns
    // kQxInvalidHandle.
    auto mx = Mutexes().Take(mutex);
    if (!mx) return kQxInvalidHandle;
    std::lock_guard lock(mx->m);
    mx->closed = true;
    mx->cv.notify_all();
    return 0;
}

uint32_t QxCreateEventSem() { return EventSems().Add(); }

int QxWaitEventSem(uint32_t sem, int32_t timeoutMs)
{
    auto es = EventSems().Get(sem);
    if (!es) return kQxInvalidHandle;
    std::unique_lock lock(es->m);
    if (es->set) {
        es->set = false;
        return 0;
    }
    // Comparing with the count at entry lets every waiter of a post leave, however late it runs,
    // without a shared flag that the first one would clear.
    const uint64_t seen = es->posts;
    ++es->waiters;
    if (!WaitFor(es->cv, lock, timeoutMs, [&] { return es->closed || es->posts != seen; })) {
        // A timed-out thread has seen no post, so it is still counted and takes itself out; after
        // a post the count was already cleared.
        --es->waiters;
        return kQxTimeout;
    }
    // A post followed by a close before this thread runs still counts as a post.
    return es->closed && es->posts == seen ? kQxInvalidHandle : 0;
}

int QxPostEventSem(uint32_t sem)
{
    auto es = EventSems().Get(sem);
    if (!es) return kQxInvalidHandle;
    std::lock_guard lock(es->m);
    if (es->waiters == 0) {
        // A flag, not a count: two posts with nobody waiting let one later wait through.
        es->set = true;
        return 0;
    }
    es->waiters = 0;
    ++es->posts;
    es->cv.notify_all();
    return 0;
}

int QxResetEventSem(uint32_t sem)
{
    auto es = EventSems().Get(sem);
    if (!es) return kQxInvalidHandle;
    std::lock_guard lock(es->m);
    es->set = false;
    return 0;
}

int QxCloseEventSem(uint32_t sem)
{
    auto es = EventSems().Take(sem);
    if (!es) return kQxInvalidHandle;
    std::lock_guard lock(es->m);
    es->closed = true;
    es->cv.notify_all();
    return 0;
}

int QxEventSemWaiters(uint32_t sem)
{
    auto es = EventSems().Get(sem);
    if (!es) return -1;
    std::lock_guard lock(es->m);
    return es->waiters;
}

namespace {

struct RunOnceLocks {
    std::mutex m;
    // Keyed by the path QxRunOnceFile builds, so a release must be given the same folder and name
    // as the lock.
    std::map<std::filesystem::path, int> fds;
};

RunOnceLocks& Locks()
{
    static RunOnceLocks l;
    return l;
}

}  // namespace

std::filesystem::path QxRunOnceFile(const std::filesystem::path& folder, std::string_view name)
{
    std::string file(name);
    for (char& c : file) {
        // Works byte by byte: "a/b" becomes "a_b.lck", and an 'ñ' in UTF-8 gives two '_'.
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok) c = '_';
    }
    return folder / (file + ".lck");
}

int QxRunOnce(const std::filesystem::path& folder, std::string_view name)
{
    const std::filesystem::path file = QxRunOnceFile(folder, name);
    // Opened without O_TRUNC, so a try that loses does not wipe the holder's process number from
    // the file.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 2;
    // flock locks belong to the open file: a second open in this process conflicts too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return 1;
    }
    // The process number is only a hint for whoever looks at the file.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) [[maybe_unused]]
        const ssize_t n = ::write(fd, pid.data(), pid.size());
    RunOnceLocks& locks = Locks();
    std::lock_guard lock(locks.m);
    // The descriptor has to stay open, since closing it would drop the lock.
    locks.fds[file] = fd;
    return 0;
}

void QxRunOnceRelease(const std::filesystem::path& folder, std::string_view name)
{
    const std::filesystem::path file = QxRunOnceFile(folder, name);
    RunOnceLocks& locks = Locks();
    std::lock_guard lock(locks.m);
    // Releasing a lock that is not held does nothing; the file itself stays in the folder.
    if (auto it = locks.fds.find(file); it != locks.fds.end()) {
        ::close(it->second);
        locks.fds.erase(it);
    }
}

char32_t QxLowCaseChar(char32_t ch)
{
    if (ch >= U'A' && ch <= U'Z') return ch + 32;
    // Latin-1 capitals: every upper-case letter of code page 850 lies here ('×' is no letter).
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return ch + 32;
    return ch;
}
