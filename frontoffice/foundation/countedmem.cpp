// GetCountedMem / FreeCountedMem: each block carries a 16-byte header with its size.
#include "frontoffice/foundation/countedmem.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>
#include <unistd.h>

#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/exitreport.h"

namespace {

constexpr uint64_t kLive = 0x4B434F4C424D454DULL;  // marks a block that has not been released

// Sits just before the caller's bytes; its 16-byte size and alignment keep the block that follows
// aligned to 16 as well.
struct alignas(16) Header {
    uint64_t size;
    uint64_t magic;
};
static_assert(sizeof(Header) == 16);

struct Counters {
    std::mutex m;  // the memory mutex
    int64_t blocks = 0;
    int64_t bytes = 0;
    HaltHandler halt;
};

// Built on first use, so static initialisers elsewhere can already allocate.
Counters& Shared()
{
    static Counters c;
    return c;
}

// Must be called without the memory mutex, which it takes to copy the handler. The handler runs
// after the mutex is let go, so it may read the counters or set another handler. By default
// ExitReport is called directly because _Exit skips the atexit handlers.
void Halt(const std::string& message)
{
    HaltHandler handler;
    {
        std::lock_guard lock(Shared().m);
        handler = Shared().halt;
    }
    if (handler) {
        handler(message);
        return;
    }
    ExitReport();
    std::fprintf(stderr, "%s\n", message.c_str());
    std::_Exit(1);
}

// Gives 0 when the system cannot tell the page count or size.
uint64_t FreeBytes()
{
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}

}  // namespace

void* GetCountedMem(std::size_t size)
{
    if (size == 0) return nullptr;
    // A size within 16 bytes of the maximum would wrap round when the header is added and yield a
    // tiny block; it is treated as out of memory.
    void* raw =
        size <= std::numeric_limits<std::size_t>::max() - sizeof(Header) ? std::calloc(1, sizeof(Header) + size) : nullptr;
    if (!raw) {
        const std::string message =
            "Not enough memory, requested " + std::to_string(size) + " free " + std::to_string(FreeBytes());
        DebugLog(message);
        Halt(message);
        return nullptr;
    }
    auto* h = static_cast<Header*>(raw);
    h->size = size;
    h->magic = kLive;
    Counters& c = Shared();
    std::lock_guard lock(c.m);
    ++c.blocks;
    // Counts only the caller's bytes: a request for 100 takes 116 from calloc but adds 100.
    c.bytes += static_cast<int64_t>(size);
    return h + 1;
}

void FreeCountedMem(void*& block, std::size_t size)
{
    if (!block || size == 0) {
        block = nullptr;
        return;
    }
    Header* h = static_cast<Header*>(block) - 1;
    Counters& c = Shared();
    std::unique_lock lock(c.m);
    // A block without the live mark counts as size 0, which never matches because size 0 has
    // already returned; its dump is then empty.
    const uint64_t found = h->magic == kLive ? h->size : 0;
    if (found != size) {
        // Halt and the exit report lock this same non-recursive mutex, so holding it here would
        // deadlock.
        lock.unlock();
        DebugLog("Error releasing memory req " + std::to_string(size) + " found " + std::to_string(found));
        std::ofstream dump(DebugFile("DEBUG.DMP"), std::ios::binary | std::ios::trunc);
        dump.write(static_cast<const char*>(block), static_cast<std::streamsize>(found));
        dump.close();
        Halt("Error releasing memory req " + std::to_string(size) + " found " + std::to_string(found));
        return;
    }
    --c.blocks;
    c.bytes -= static_cast<int64_t>(size);
    h->magic = 0;
    lock.unlock();
    std::free(h);
    block = nullptr;
}

int64_t CountedMemBlocks()
{
    std::lock_guard lock(Shared().m);
    return Shared().blocks;
}

int64_t CountedMemBytes()
{
    std::lock_guard lock(Shared().m);
    return Shared().bytes;
}

void SetHaltHandler(HaltHandler handler)
{
    std::lock_guard lock(Shared().m);
    Shared().halt = std::move(handler);
}
