/*
 * Pins the rules that threads rely on when they signal each other with event semaphores and guard
 * data with mutexes. A post made while nobody waits is kept for the next wait, whereas a post that
 * finds threads waiting releases them all and leaves nothing behind. Waits take milliseconds, with
 * -1 for no limit, and return 0 or kQxTimeout.
 */
#include "frontoffice/foundation/semaphores.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/qx/qxcommon.h"

using namespace std::chrono_literals;

TEST(EventSem, AWorkerThatPostsBeforeItsStarterWaitsDoesNotHangIt)
{
    uint32_t done = 0;
    CreateEventSem(done);
    ASSERT_NE(done, 0u);
    std::thread worker([&] { PostEventSem(done); });
    worker.join();  // the post is over before anybody waits
    EXPECT_EQ(WaitEventSem(done, 1000), 0);
    CloseEventSem(done);
    EXPECT_EQ(done, 0u);
}

TEST(EventSem, OnePostReleasesEveryThreadWaitingThenNothingIsLeft)
{
    uint32_t sem = 0;
    CreateEventSem(sem);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            if (WaitEventSem(sem, -1) == 0) ++released;
        });
    while (QxEventSemWaiters(sem) < 4) std::this_thread::sleep_for(1ms);
    // Posted only once all four are waiting; a thread arriving later would find nothing and wait
    // without end.
    EXPECT_EQ(PostEventSem(sem), 0);
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released.load(), 4);
    EXPECT_EQ(WaitEventSem(sem, 0), kQxTimeout);
    CloseEventSem(sem);
}

TEST(EventSem, APassResetsAStalePostSoItsEndIsAwaited)
{
    uint32_t passDone = 0;
    CreateEventSem(passDone);
    PostEventSem(passDone);   // end of the previous pass, never waited for
    ResetEventSem(passDone);  // start of a new pass
    std::atomic<bool> passEnded{false};
    std::thread pass([&] {
        while (QxEventSemWaiters(passDone) < 1) std::this_thread::sleep_for(1ms);
        // Set before the post, so a wait that ends with this post finds the flag true. A wait
        // ended by the stale post would find it false.
        passEnded = true;
        PostEventSem(passDone);
    });
    EXPECT_EQ(WaitEventSem(passDone, -1), 0);
    EXPECT_TRUE(passEnded.load());
    pass.join();
    CloseEventSem(passDone);
}

TEST(EventSem, AWaitTimesOut)
{
    uint32_t sem = 0;
    CreateEventSem(sem);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitEventSem(sem, 30), kQxTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    CloseEventSem(sem);
}

TEST(Mutex, RequestsAreCountedUntilReleased)
{
    // The counters are shared by the whole process, so the test compares with their starting
    // values.
    const int64_t mutexes = MutexCount(), requests = MutexRequests();
    const uint32_t mx = CreateMutex();
    EXPECT_EQ(MutexCount(), mutexes + 1);
    ASSERT_EQ(RequestMutex(mx, -1), 0);
    EXPECT_EQ(MutexRequests(), requests + 1);
    int other = -1;
    // Asked from another thread while this one holds the mutex, so the request gives up after 10
    // ms.
    std::thread([&] { other = RequestMutex(mx, 10); }).join();
    EXPECT_EQ(other, kQxTimeout);
    EXPECT_EQ(MutexRequests(), requests + 1);  // a refused request is not counted
    EXPECT_EQ(ReleaseMutex(mx), 0);
    EXPECT_EQ(MutexRequests(), requests);
    CloseMutex(mx);
    EXPECT_EQ(MutexCount(), mutexes);
}
