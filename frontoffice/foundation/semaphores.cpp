// Counted wrappers over the mutexes and event semaphores of QxCommon.
#include "frontoffice/foundation/semaphores.h"

#include <atomic>

#include "platform/qx/qxcommon.h"

namespace {

// Passes mutex and event semaphore calls on to the Qx layer and keeps process-wide counts of them.
// The counters are atomic because different threads may change them at once.
std::atomic<int64_t> eventSems{0};
std::atomic<int64_t> mutexes{0};
std::atomic<int64_t> mutexRequests{0};

}  // namespace

uint32_t CreateMutex()
{
    ++mutexes;
    return QxCreateMutex();
}

int RequestMutex(uint32_t mutex, int32_t timeoutMs)
{
    const int rc = QxRequestMutex(mutex, timeoutMs);
    // Only granted requests count: one that times out leaves the number alone, and a holder that
    // requests twice adds two until it has released twice.
    if (rc == 0) ++mutexRequests;
    return rc;
}

int ReleaseMutex(uint32_t mutex)
{
    const int rc = QxReleaseMutex(mutex);
    if (rc == 0) --mutexRequests;
    return rc;
}

void CloseMutex(uint32_t mutex)
{
    if (QxCloseMutex(mutex) == 0) --mutexes;
}

void CreateEventSem(uint32_t& handle)
{
    handle = QxCreateEventSem();
    ++eventSems;
}

int WaitEventSem(uint32_t handle, int32_t timeoutMs) { return QxWaitEventSem(handle, timeoutMs); }

int PostEventSem(uint32_t handle) { return QxPostEventSem(handle); }

int ResetEventSem(uint32_t handle) { return QxResetEventSem(handle); }

void CloseEventSem(uint32_t& handle)
{
    if (QxCloseEventSem(handle) == 0) --eventSems;
    // Cleared whatever the close returned, so the caller's variable no longer names the old
    // semaphore.
    handle = 0;
}

int64_t EventSemCount() { return eventSems; }
int64_t MutexCount() { return mutexes; }
int64_t MutexRequests() { return mutexRequests; }
