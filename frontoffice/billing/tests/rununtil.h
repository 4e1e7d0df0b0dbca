// RunUntil: the main thread handles its messages until a condition holds (a worker's end handler
// is posted to it); the guard only stops a test that would hang.
#pragma once
#include <chrono>
#include <thread>

#include "platform/classlib/tapplication.h"

template <class Pred> bool RunUntil(Pred done)
{
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done() && std::chrono::steady_clock::now() < guard) {
        Application->ProcessMessages();
        std::this_thread::yield();
    }
    return done();
}
