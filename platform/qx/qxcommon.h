// Common platform services: mutexes and event semaphores by handle, the run-once lock of a
// program in a data folder, and the lower case of the letters of code page 850.
// Results are 0 for success or one of the codes below; a time-out of -1 waits without limit.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

constexpr int kQxInvalidHandle = 6;  // no such handle, or it was closed while waiting
constexpr int kQxTimeout = 258;      // the time-out ran out
constexpr int kQxNotOwner = 288;     // releasing a mutex this thread does not hold

// A mutex may be taken again by the thread that holds it; each request needs its release.
uint32_t QxCreateMutex();
int QxRequestMutex(uint32_t mutex, int32_t timeoutMs);
int QxReleaseMutex(uint32_t mutex);
int QxCloseMutex(uint32_t mutex);

// Event semaphores. A post wakes every thread waiting at that moment; a post with nobody
// waiting leaves the semaphore set, and the next wait returns at once and clears it.
uint32_t QxCreateEventSem();
int QxWaitEventSem(uint32_t sem, int32_t timeoutMs);
int QxPostEventSem(uint32_t sem);
// Clears a post nobody has waited for yet.
int QxResetEventSem(uint32_t sem);
// Threads still waiting return kQxInvalidHandle.
int QxCloseEventSem(uint32_t sem);
// Threads waiting now; -1 for an unknown handle.
int QxEventSemWaiters(uint32_t sem);

// Takes the lock "<name>.lck" in the folder: 0 when taken, 1 when another holder (another
// process, or another call of this one) has it, 2 when the lock file cannot be made.
// The lock ends with the process or with QxRunOnceRelease; started programs do not inherit it.
// Characters of the name other than letters, digits, '-', '_' and '.' become '_'.
int QxRunOnce(const std::filesystem::path& folder, std::string_view name);
// The lock file QxRunOnce uses for that folder and name.
std::filesystem::path QxRunOnceFile(const std::filesystem::path& folder, std::string_view name);
void QxRunOnceRelease(const std::filesystem::path& folder, std::string_view name);

// Lower case of a letter that code page 850 holds (A-Z and the accented capitals, 'Ñ' -> 'ñ');
// every other character comes back unchanged.
char32_t QxLowCaseChar(char32_t ch);
