// TTableWatch: table change notices handed to the main thread.
#include "frontoffice/foundation/windows/tablewatch.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "frontoffice/client/synctable.h"
#include "platform/classlib/tapplication.h"

struct TTableWatch::State {
    std::function<void()> changed;
    std::atomic<bool> pending{false};
};

TTableWatch::TTableWatch(std::function<void()> changed) : state_(std::make_shared<State>())
{
    state_->changed = std::move(changed);
}

TTableWatch::~TTableWatch()
{
    for (const auto& [table, watch] : watches_) table->Unwatch(watch);  // waits for a running notice
}

void TTableWatch::Follow(TSyncTable& table)
{
    if (Follows(table)) return;
    // On the notice thread: one run posted at a time; the changes meanwhile are in what it reads.
    const int watch = table.Watch([weak = std::weak_ptr<State>(state_)](int32_t) {
        const auto state = weak.lock();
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
