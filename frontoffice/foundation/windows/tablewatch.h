// TTableWatch: a window's handler run on the main thread after changes of replicated tables, so
// a box or list filled from a table follows it, whoever changed it. Changes that arrive before
// the handler has run are answered by one run. Made and freed on the main thread; once freed, no
// run reaches its handler.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TSyncTable;

class TTableWatch {
public:
    explicit TTableWatch(std::function<void()> changed);
    ~TTableWatch();
    TTableWatch(const TTableWatch&) = delete;
    TTableWatch& operator=(const TTableWatch&) = delete;

    // Follows the table too (its program-wide object); a table already followed is not added again.
    void Follow(TSyncTable& table);
    bool Follows(const TSyncTable& table) const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::vector<std::pair<TSyncTable*, int>> watches_;
};
