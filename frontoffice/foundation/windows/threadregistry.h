// The thread manager's list of registered worker threads: id and caption of each, under a
// mutex, with a listener told of every change (the "Procesos activos" window refreshes on it).
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class TThreadRegistry {
public:
    struct Entry {
        int32_t Id;
        std::string Caption;
    };

    int32_t Add(const std::string& caption);  // the next id, from 1
    void Remove(int32_t id);
    int Count() const;
    // Captions of the listed entries (non-empty captions only), in registration order.
    std::vector<std::string> Captions() const;

    // Called after every change, outside the mutex, on the thread that made the change.
    void SetListener(std::function<void()> listener);

private:
    void Notify();

    mutable std::mutex mutex_;
    int32_t lastId_ = 0;
    std::vector<Entry> entries_;
    std::function<void()> listener_;
};
