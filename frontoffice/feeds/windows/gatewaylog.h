// The internet-booking gateway's connection log: its last 50 lines ("DD-MM-AA hh:mm:ss text"),
// added from any thread; the reception's connection page follows it.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/controls/menuarea.h"

namespace feeds {

class TGatewayLog : public TConnectionList {
public:
    static constexpr std::size_t kMaxLines = 50;

    // Appends a line with today's date and the time; the change handler runs on the adding
    // thread once the log's mutex is released.
    void AddLine(std::string_view text);

    std::vector<std::string> Lines() const override;
    void SetOnChange(std::function<void()> changed) override;

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::function<void()> changed_;
};

}  // namespace feeds
