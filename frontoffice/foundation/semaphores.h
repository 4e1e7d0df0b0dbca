// Mutexes and event semaphores of the front office, counted for the exit report.
// Handles are 32-bit numbers, 0 = none; results are 0 or the codes of platform/qx/qxcommon.h.
#pragma once
#include <cstdint>

uint32_t CreateMutex();
// Time-out in milliseconds, -1 = no limit. The holder may request again; each request is
// counted until its release.
int RequestMutex(uint32_t mutex, int32_t timeoutMs);
int ReleaseMutex(uint32_t mutex);
void CloseMutex(uint32_t mutex);

void CreateEventSem(uint32_t& handle);
// A post finds the waiters of that moment and releases them all; a post with nobody waiting is
// kept, and the next wait returns at once and uses it up. Time-out -1 = no limit.
int WaitEventSem(uint32_t handle, int32_t timeoutMs);
int PostEventSem(uint32_t handle);
// Drops a kept post, for a semaphore posted once per pass of a repeated job.
int ResetEventSem(uint32_t handle);
// Waiters still blocked return; the handle becomes 0.
void CloseEventSem(uint32_t& handle);

int64_t EventSemCount();
int64_t MutexCount();
int64_t MutexRequests();
