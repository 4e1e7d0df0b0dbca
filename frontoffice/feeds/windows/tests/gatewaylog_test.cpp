/*
 * Checks that the connection log stamps lines, keeps the newest 50, and notifies its change
 * handler once per added line, first from one thread under a fixed clock, then from eight threads
 * at once.
 */
#include "frontoffice/feeds/windows/gatewaylog.h"

#include <gmock/gmock.h>

#include <mutex>

#include <string>
#include <thread>
#include <vector>

#include "libraries/dates/clock.h"
#include "libraries/dates/datepicture.h"

TEST(GatewayLog, KeepsTheLast50DatedLinesAndCallsItsHandlerOutsideTheLock)
{
    // The time is in hundredths of a second: 3723 s is 01:02:03, the stamp expected below.
    // SetClock hands back the previous clock, restored at the end.
    const dates::Clock before = dates::SetClock(dates::FixedClock(dates::UnEditDate("14122026", "DDMMAAAA"), 3723 * 100));
    feeds::TGatewayLog log;
    std::vector<std::size_t> seen;
    log.SetOnChange([&] { seen.push_back(log.Lines().size()); });  // would deadlock under the lock
    for (int i = 1; i <= 51; ++i) log.AddLine("Conexión establecida 127.0.0." + std::to_string(i));
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 50u);
    // The 51st line pushed out the first, so the oldest left ends in 2.
    EXPECT_EQ(lines.front(), "14-12-26 01:02:03 Conexión establecida 127.0.0.2");
    EXPECT_EQ(lines.back(), "14-12-26 01:02:03 Conexión establecida 127.0.0.51");
    EXPECT_EQ(seen.size(), 51u);
    EXPECT_EQ(seen.back(), 50u);
    log.SetOnChange(nullptr);
    log.AddLine("x");
    EXPECT_EQ(seen.size(), 51u);
    dates::SetClock(before);
}

TEST(GatewayLog, LinesAddedFromManyThreadsAreAllCounted)
{
    feeds::TGatewayLog log;
    int changes = 0;
    std::mutex m;
    // Handlers can overlap, as they run outside the log's lock, so the counter needs its own
    // mutex.
    log.SetOnChange([&] {
        std::lock_guard lock(m);
        ++changes;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&log] {
            for (int i = 0; i < 100; ++i) log.AddLine("Conexión terminada 127.0.0.1");
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(changes, 800);
    EXPECT_EQ(log.Lines().size(), 50u);
}
