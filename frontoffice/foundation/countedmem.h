// The counted allocator: zero-filled blocks that remember their size, counted so that the exit
// report can tell what was never released.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A zero-filled block of `size` bytes; nullptr for size 0. When memory runs short it logs
// "Not enough memory, requested <n> free <m>" and halts the program.
void* GetCountedMem(std::size_t size);

// Releases a block of GetCountedMem and sets `block` to nullptr; nullptr or size 0 only clear it.
// A size other than the one allocated logs "Error releasing memory req <n> found <m>", dumps the
// block to DEBUG.DMP and halts; the block is then left as it was.
void FreeCountedMem(void*& block, std::size_t size);

template <class T> void FreeCountedMem(T*& block, std::size_t size)
{
    void* p = block;
    FreeCountedMem(p, size);
    block = static_cast<T*>(p);
}

// Blocks still allocated and their bytes.
int64_t CountedMemBlocks();
int64_t CountedMemBytes();

// What halting means. The default runs the exit report, writes the message to standard error and
// ends the process; a handler that returns lets the caller go on (tests).
using HaltHandler = std::function<void(const std::string& message)>;
void SetHaltHandler(HaltHandler handler);
