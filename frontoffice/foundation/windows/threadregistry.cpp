// Registered worker threads.
#include "frontoffice/foundation/windows/threadregistry.h"

#include <algorithm>

int32_t TThreadRegistry::Add(const std::string& caption)
{
    int32_t id;
    {
        std::lock_guard lock(mutex_);
        // Ids come from a counter and not from the list size, so removing an entry does not free
        // its id for reuse.
        id = ++lastId_;
        entries_.push_back({id, caption});
    }
    // The lock is released first: the manager's listener may call Captions() on this same thread,
    // and locking the non-recursive mutex twice would deadlock.
    Notify();
    return id;
}

void TThreadRegistry::Remove(int32_t id)
{
    {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [id](const Entry& e) { return e.Id == id; });
    }
    Notify();
}

int TThreadRegistry::Count() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(entries_.size());
}

std::vector<std::string> TThreadRegistry::Captions() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> captions;
    for (const Entry& e : entries_)
        if (!e.Caption.empty()) captions.push_back(e.Caption);
    return captions;
}

void TThreadRegistry::SetListener(std::function<void()> listener)
{
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void TThreadRegistry::Notify()
{
    std::function<void()> listener;
    {
        std::lock_guard lock(mutex_);
        // The listener is copied under the lock and called from the copy, so SetListener can
        // replace it during the call without destroying the running function.
        listener = listener_;
    }
    if (listener) listener();
}
