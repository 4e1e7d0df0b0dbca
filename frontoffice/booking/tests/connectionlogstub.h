// A stand-in for the external feeds' connection log: lines appended from any thread, each append
// raising the change event on the appending thread, as the gateway's feed does.
#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/controls/menuarea.h"
#include "platform/classlib/tobject.h"

class TConnectionLogStub : public TObject, public TExternLog, public TConnectionList {
public:
    TConnectionList* ConnectionList() override { return this; }
    std::vector<std::string> Lines() const override
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void SetOnChange(std::function<void()> changed) override
    {
        std::lock_guard lock(mutex_);
        changed_ = std::move(changed);
    }
    bool Followed() const
    {
        std::lock_guard lock(mutex_);
        return static_cast<bool>(changed_);
    }
    // keep: the lines the log still holds before the new one (it rotates beyond that).
    void Append(const std::string& line, std::size_t keep = 1000)
    {
        std::function<void()> changed;
        {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
            if (lines_.size() > keep + 1) lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(keep + 1));
            changed = changed_;
            if (std::this_thread::get_id() != mainThread_) ++foreignNotices_;
        }
        if (changed) changed();
    }
    int ForeignNotices() const
    {
        std::lock_guard lock(mutex_);
        return foreignNotices_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::function<void()> changed_;
    std::thread::id mainThread_ = std::this_thread::get_id();
    int foreignNotices_ = 0;
};
