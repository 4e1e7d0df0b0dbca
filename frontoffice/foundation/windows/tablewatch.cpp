// TTableWatch: table change notices handed to the main thread.
#include "frontoffice/foundation/windows/tablewatch.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "frontoffice/client/synctable.h"
#include "platform/classlib/tapplication.h"

struct TTableWatch::State {
    std::function<void()> changed;
    std::atomic<bool> pending{false};
    std::mutex mutex;
    std::vector<const TSyncTable*> freed;  // tables gone before the watch: nothing to end there
};

TTableWatch::TTableWatch(std::function<void()> changed) : state_(std::make_shared<State>())
{
    state_->changed = std::move(changed);
}

TTableWatch::~TTableWatch()
{
    std::vector<const TSyncTable*> freed;
    {
        const std::lock_guard lock(state_->mutex);
        freed = state_->freed;
    }
    for (const auto& [table, watch] : watches_)  // Unwatch waits for a running notice
        if (std::find(freed.begin(), freed.end(), table) == freed.end()) table->Unwatch(watch);
}

void TTableWatch::Follow(TSyncTable& table)
{
    if (Follows(table)) return;
    // On the notice thread: one run posted at a time; the changes meanwhile are in what it reads.
    const int watch = table.Watch([weak = std::weak_ptr<State>(state_), gone = &table](int32_t key) {
        const auto state = weak.lock();
        if (state && key == std::numeric_limits<int32_t>::min()) {  // the table is being freed
            const std::lock_guard lock(state->mutex);
            state->freed.push_back(gone);
            return;
        }
        if (!state || state->pending.exchange(true)) return;
        PostToMainThread([weak] {
            const auto living = weak.lock();
            if (!living) return;  // the watch was freed (on this thread) meanwhile
            living->pending = false;
            if (living->changed) living->changed();
        });
    });
    watches_.emplace_back(&table, watch);
}

bool TTableWatch::Follows(const TSyncTable& table) const
{
    return std::any_of(watches_.begin(), watches_.end(), [&](const auto& w) { return w.first == &table; });
}
