/*
 * Checks event semaphores, mutexes, run-once folder locks and lower-casing. The semaphore, mutex
 * and lock calls report through int results with 0 for success, so the tests compare codes such as
 * kQxTimeout. Threaded tests wait for a waiter count or an atomic flag before acting, and join a
 * thread before reading a plain variable it wrote. The lock tests use temporary folders and a
 * forked child, since a lock depends on its folder, its name and the life of its process.
 */
#include "platform/qx/qxcommon.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "libraries/testkit/tempdatafolder.h"

using namespace std::chrono_literals;

namespace {

// Spins until `n` threads wait on the semaphore: a post before that would be kept instead.
void WaitForWaiters(uint32_t sem, int n)
{
    while (QxEventSemWaiters(sem) < n) std::this_thread::sleep_for(1ms);
}

}  // namespace

TEST(QxEventSem, APostWithNobodyWaitingIsKeptForTheNextWait)
{
    const uint32_t sem = QxCreateEventSem();
    EXPECT_EQ(QxEventSemWaiters(sem), 0);
    EXPECT_EQ(QxPostEventSem(sem), 0);
    EXPECT_EQ(QxWaitEventSem(sem, 0), 0);            // returns at once and clears the post
    EXPECT_EQ(QxWaitEventSem(sem, 10), kQxTimeout);  // one post, one wait
    EXPECT_EQ(QxCloseEventSem(sem), 0);
}

TEST(QxEventSem, APostReleasesEveryWaiter)
{
    const uint32_t sem = QxCreateEventSem();
    std::atomic<int> released{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            // The wait has no time limit, so a waiter missed by the post would hang the join below
            // instead of failing an expectation.
            if (QxWaitEventSem(sem, -1) == 0) ++released;
        });
    WaitForWaiters(sem, 3);
    EXPECT_EQ(QxPostEventSem(sem), 0);
    for (auto& t : threads) t.join();
    EXPECT_EQ(released.load(), 3);
    // The post was used up by the waiters: nothing is left for a later wait.
    EXPECT_EQ(QxWaitEventSem(sem, 10), kQxTimeout);
    EXPECT_EQ(QxCloseEventSem(sem), 0);
}

TEST(QxEventSem, ResetDropsAStalePost)
{
    const uint32_t sem = QxCreateEventSem();
    QxPostEventSem(sem);
    // Without the reset the kept post would let the wait below return 0 at once.
    EXPECT_EQ(QxResetEventSem(sem), 0);
    EXPECT_EQ(QxWaitEventSem(sem, 10), kQxTimeout);
    QxCloseEventSem(sem);
}

TEST(QxEventSem, ClosingReleasesWaitersAndKillsTheHandle)
{
    const uint32_t sem = QxCreateEventSem();
    int result = -1;
    std::thread waiter([&] { result = QxWaitEventSem(sem, -1); });
    WaitForWaiters(sem, 1);
    EXPECT_EQ(QxCloseEventSem(sem), 0);
    waiter.join();
    // A waiter woken by closing gets a different result from one woken by a post, so it can tell
    // that the semaphore is gone.
    EXPECT_EQ(result, kQxInvalidHandle);
    EXPECT_EQ(QxPostEventSem(sem), kQxInvalidHandle);
    EXPECT_EQ(QxWaitEventSem(sem, 0), kQxInvalidHandle);
    EXPECT_EQ(QxCloseEventSem(sem), kQxInvalidHandle);
}

TEST(QxMutex, OneHolderAtATimeAndReentrantForTheHolder)
{
    const uint32_t mx = QxCreateMutex();
    ASSERT_EQ(QxRequestMutex(mx, -1), 0);
    ASSERT_EQ(QxRequestMutex(mx, 0), 0);  // the holder may take it again
    int other = -1;
    std::atomic<int> otherLater{-1};
    std::thread([&] { other = QxRequestMutex(mx, 20); }).join();
    EXPECT_EQ(other, kQxTimeout);
    std::thread([&] { other = QxReleaseMutex(mx); }).join();
    EXPECT_EQ(other, kQxNotOwner);

    // Two requests need two releases. This one lowers the holds from two to one, so the thread
    // started next must still block.
    EXPECT_EQ(QxReleaseMutex(mx), 0);
    std::atomic<bool> waiting{false};
    std::thread later([&] {
        waiting = true;
        otherLater = QxRequestMutex(mx, -1);
        QxReleaseMutex(mx);
    });
    while (!waiting) std::this_thread::sleep_for(1ms);
    // The flag is set just before the request, so the pause gives the thread time to reach it. A
    // slow thread can make the next check pass too easily but cannot make it fail.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(otherLater.load(), -1);  // still held once
    EXPECT_EQ(QxReleaseMutex(mx), 0);
    later.join();
    EXPECT_EQ(otherLater.load(), 0);
    EXPECT_EQ(QxReleaseMutex(mx), kQxNotOwner);
    EXPECT_EQ(QxCloseMutex(mx), 0);
    EXPECT_EQ(QxRequestMutex(mx, 0), kQxInvalidHandle);
}

TEST(QxRunOnce, ASecondHolderOfTheSameFolderIsRefused)
{
    TempDataFolder dir, other;
    EXPECT_EQ(QxRunOnce(dir.Path(), "redodid"), 0);
    // A second request is refused with 1 even inside the same process. A folder that does not
    // exist gives 2 instead, as the last check shows.
    EXPECT_EQ(QxRunOnce(dir.Path(), "redodid"), 1);
    EXPECT_EQ(QxRunOnce(other.Path(), "redodid"), 0);  // another data folder is another hotel
    EXPECT_EQ(QxRunOnce(dir.Path(), "resweb"), 0);
    QxRunOnceRelease(dir.Path(), "redodid");
    EXPECT_EQ(QxRunOnce(dir.Path(), "redodid"), 0);
    for (const char* n : {"redodid", "resweb"}) QxRunOnceRelease(dir.Path(), n);
    QxRunOnceRelease(other.Path(), "redodid");
    EXPECT_EQ(QxRunOnce(dir.File("no-such-folder"), "redodid"), 2);
}

TEST(QxRunOnce, TheLockEndsWithItsProcess)
{
    TempDataFolder dir;
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char got = QxRunOnce(dir.Path(), "redodid") == 0 ? 'y' : 'n';
        char go;
        // The child reports its result and then blocks until the parent writes, so the parent's
        // attempt meets a holder that is still alive.
        if (write(toParent[1], &got, 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(2);
        // _exit runs no destructors or exit handlers, so the child leaves the folder object and
        // the test framework's state to the parent.
        _exit(0);  // ends holding the lock
    }
    char got = 0;
    ASSERT_EQ(read(toParent[0], &got, 1), 1);
    EXPECT_EQ(got, 'y');
    EXPECT_EQ(QxRunOnce(dir.Path(), "redodid"), 1);
    const char go = 'g';
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    int status = 0;
    // Waiting for the child makes sure it has ended before the lock is tried again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(QxRunOnce(dir.Path(), "redodid"), 0);
    QxRunOnceRelease(dir.Path(), "redodid");
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
}

TEST(QxRunOnce, NamesCannotLeaveTheFolder)
{
    TempDataFolder dir;
    std::filesystem::create_directory(dir.File("sub"));
    EXPECT_EQ(QxRunOnce(dir.File("sub"), "../x"), 0);
    // The slash became an underscore, so the lock file stays in sub instead of appearing as x.lck
    // one level up.
    EXPECT_TRUE(std::filesystem::exists(dir.File("sub") / ".._x.lck"));
    QxRunOnceRelease(dir.File("sub"), "../x");
}

TEST(QxLowCaseChar, LowersTheLettersOfCodePage850)
{
    // Adding 32 to every character in the capitals' range would be wrong: × (U+00D7) would become
    // ÷ (U+00F7). Characters without a lower-case form come back unchanged.
    const std::pair<char32_t, char32_t> cases[] = {
        {U'A', U'a'}, {U'Z', U'z'}, {U'Ñ', U'ñ'}, {U'Ç', U'ç'}, {U'É', U'é'}, {U'Ý', U'ý'},
        {U'Þ', U'þ'}, {U'×', U'×'}, {U'ß', U'ß'}, {U'ñ', U'ñ'}, {U'1', U'1'}, {U'€', U'€'},
    };
    for (auto [in, out] : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(in));
        EXPECT_EQ(QxLowCaseChar(in), out);
    }
}
