// ExitReport over the counters of the counted allocator and of the semaphores.
#include "frontoffice/foundation/exitreport.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "frontoffice/foundation/countedmem.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/semaphores.h"

namespace {
std::atomic<int64_t> strAllocCount{0};
std::atomic<int64_t> strAllocSize{0};
}  // namespace

// Callers must pass CountStrFree the same size given here, or the byte total drifts while the
// count returns to 0.
void CountStrAlloc(int64_t size)
{
    ++strAllocCount;
    strAllocSize += size;
}

void CountStrFree(int64_t size)
{
    --strAllocCount;
    strAllocSize -= size;
}

int64_t StrAllocCount() { return strAllocCount.load(); }

int64_t StrAllocSize() { return strAllocSize.load(); }

// Gives one line for each kind of resource still counted, and none when all is released. Each
// figure is read by a separate call, so totals may disagree while other threads allocate. Reading
// the memory counters takes the memory mutex, so the caller must not hold it.
std::vector<std::string> ExitReportLines()
{
    std::vector<std::string> lines;
    if (EventSemCount() != 0 || MutexCount() != 0)
        lines.push_back("EventSemCount " + std::to_string(EventSemCount()) + "  MutexCount " + std::to_string(MutexCount()));
    if (MutexRequests() != 0) lines.push_back("MutexReq " + std::to_string(MutexRequests()));
    if (CountedMemBlocks() != 0)
        lines.push_back("MemCount " + std::to_string(CountedMemBlocks()) + "  size " + std::to_string(CountedMemBytes()));
    if (StrAllocCount() != 0)
        lines.push_back("StrAllocCount " + std::to_string(StrAllocCount()) + " size " + std::to_string(StrAllocSize()));
    return lines;
}

void ExitReport()
{
    for (const std::string& line : ExitReportLines()) DebugLog(line);
}

void InstallExitReport()
{
    // Registering twice would write every line twice at exit.
    static std::once_flag once;
    std::call_once(once, [] {
        // Statics the report uses must exist before it is registered, so they outlive it.
        ExitReportLines();
        DebugFile("DEBUG.FIL");
        // Exit handlers and static destructors run in reverse order, so whatever was built above
        // is still alive when the report runs.
        std::atexit(ExitReport);
    });
}
