/*
 * Checks that ExitReportLines turns the counts of resources still held into lines, with none for
 * what is at zero, and that ExitReport writes those lines to DEBUG.FIL. The comparisons are exact,
 * so anything left open by other code in the process would show up in them; each test therefore
 * gives back all it took.
 */
#include "frontoffice/foundation/exitreport.h"

#include "foundationtest.h"
#include "frontoffice/foundation/countedmem.h"
#include "frontoffice/foundation/semaphores.h"

using ExitReportTest = FoundationTest;

TEST_F(ExitReportTest, SaysNothingWhenEverythingWasReleased)
{
    EXPECT_TRUE(ExitReportLines().empty());
    ExitReport();
    EXPECT_EQ(Slurp("DEBUG.FIL"), "");
}

TEST_F(ExitReportTest, ListsWhatIsStillOpen)
{
    void* a = GetCountedMem(100);
    void* b = GetCountedMem(21);
    uint32_t sem = 0;
    CreateEventSem(sem);
    const uint32_t mx = CreateMutex();
    // A held request is counted apart from the mutex itself, hence the separate MutexReq line.
    ASSERT_EQ(RequestMutex(mx, -1), 0);

    EXPECT_EQ(ExitReportLines(),
              (std::vector<std::string>{"EventSemCount 1  MutexCount 1", "MutexReq 1", "MemCount 2  size 121"}));
    ExitReport();
    const std::string log = Slurp("DEBUG.FIL");
    EXPECT_NE(log.find(" EventSemCount 1  MutexCount 1\r\n"), std::string::npos);
    EXPECT_NE(log.find(" MutexReq 1\r\n"), std::string::npos);
    EXPECT_NE(log.find(" MemCount 2  size 121\r\n"), std::string::npos);

    ReleaseMutex(mx);
    CloseMutex(mx);
    CloseEventSem(sem);
    FreeCountedMem(a, 100);
    EXPECT_EQ(ExitReportLines(), std::vector<std::string>{"MemCount 1  size 21"});
    FreeCountedMem(b, 21);
    EXPECT_TRUE(ExitReportLines().empty());
}

TEST_F(ExitReportTest, ReportsStringAllocationsLeftByACountingAllocator)
{
    CountStrAlloc(40);
    CountStrAlloc(2);
    // Two allocations less one leave a count of 1, and 40 + 2 - 40 leaves size 2.
    CountStrFree(40);
    EXPECT_EQ(ExitReportLines(), std::vector<std::string>{"StrAllocCount 1 size 2"});
    ExitReport();
    EXPECT_NE(Slurp("DEBUG.FIL").find(" StrAllocCount 1 size 2\r\n"), std::string::npos);
    CountStrFree(2);
    EXPECT_TRUE(ExitReportLines().empty());
}
