// The exit report: what the program leaves open when it ends, written to the debug log.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The string allocations of a counting string allocator: one more (or one fewer) outstanding
// allocation of size bytes. Nothing counts into them while no such allocator is in use.
void CountStrAlloc(int64_t size);
void CountStrFree(int64_t size);
int64_t StrAllocCount();
int64_t StrAllocSize();

// "EventSemCount n  MutexCount m" when either is not 0, "MutexReq n" when mutex requests are
// open, "MemCount n  size s" when counted blocks remain, "StrAllocCount n size s" when counted
// string allocations remain; nothing when all was released.
std::vector<std::string> ExitReportLines();
// Writes those lines to the debug log.
void ExitReport();
// Runs ExitReport when the program ends normally; calling it again does nothing.
void InstallExitReport();
