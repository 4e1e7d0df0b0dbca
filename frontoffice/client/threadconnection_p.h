// The connection a thread has opened for itself (TWorkerConnection), for the accessors of
// database.h and the table writes of TSyncCatalog.
#pragma once
#include <mutex>
#include <optional>

#include "libraries/recordstore/engine.h"

class TDbCatalog;
class TWorkstation;

// The last table notice a connection received. A table write returns once its own notice is back
// on the connection that made it, so at that moment the last notice is the write's own or a later
// one; the workstation's copy has the write once it has received that notice (notices arrive at
// every connection in commit order).
class NoticeTap {
public:
    void Seen(const recordstore::Notice& n)
    {
        std::lock_guard lock(mutex_);
        last_ = n;
    }
    std::optional<recordstore::Notice> Last() const
    {
        std::lock_guard lock(mutex_);
        return last_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<recordstore::Notice> last_;
};

struct ThreadConnection {
    TWorkstation* station = nullptr;  // the workstation it is a connection of
    recordstore::Engine* engine = nullptr;
    TDbCatalog* cursors = nullptr;
    const NoticeTap* tap = nullptr;
};

// The calling thread's own connection; nullptr when it has none.
const ThreadConnection* CurrentThreadConnection();
// While a TWorkerConnection of the calling thread lives whose opening failed: its code; else 0.
int FailedThreadOpening();
