// KeyHold: key locks (TKeyLock) that another workstation holds for a while, to show that an
// operation waits for them before its write group.
#pragma once
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "frontoffice/client/keylocks.h"

class TWorkstation;

class KeyHold {
public:
    // Takes `keys` at `station` on a thread holding its connection and returns once they are held;
    // they are let go `hold` later.
    KeyHold(std::shared_ptr<TWorkstation> station, std::vector<TKeyLock> keys, std::chrono::milliseconds hold);
    ~KeyHold();  // waits for the release
    KeyHold(const KeyHold&) = delete;
    KeyHold& operator=(const KeyHold&) = delete;

    bool Held() const { return held_; }

private:
    std::thread thread_;
    bool held_ = false;
};
