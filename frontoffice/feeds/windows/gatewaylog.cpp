/*
 * Stamps each added text with date and time and keeps the newest lines in a queue that one mutex
 * guards for every adding and reading thread.
 */
#include "frontoffice/feeds/windows/gatewaylog.h"

#include <utility>

#include "frontoffice/foundation/fechas.h"
#include "libraries/dates/clock.h"

namespace feeds {

void TGatewayLog::AddLine(std::string_view text)
{
    const dates::DateTime now = dates::ClockNow();
    std::string line = ShowDate(now.Day) + " " + TimeStr(now.Time) + " ";
    line += text;
    std::function<void()> changed;
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
        while (lines_.size() > kMaxLines) lines_.pop_front();
        // The handler is copied under the lock but called after it, so it can call Lines(), which
        // takes the same non-recursive mutex.
        changed = changed_;
    }
    if (changed) changed();
}

std::vector<std::string> TGatewayLog::Lines() const
{
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

void TGatewayLog::SetOnChange(std::function<void()> changed)
{
    std::lock_guard lock(mutex_);
    changed_ = std::move(changed);
}

}  // namespace feeds
