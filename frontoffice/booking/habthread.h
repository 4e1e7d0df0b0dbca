// THabThread: reads every room of HABDEF with its occupation of three years from HABOCU into a
// room list of its own, which the planning takes over on the main thread when the thread ends.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/booking/hab.h"
#include "frontoffice/booking/threadgate.h"
#include "platform/classlib/tthread.h"

class THabThread : public TThread {
public:
    // The gate is entered here, so the planning waits for the thread from its creation on.
    THabThread(uint16_t primera, uint16_t ultima, std::shared_ptr<TThreadGate> gate);

    // The rooms read, in HABDEF table order; taken by the end handler.
    std::vector<std::unique_ptr<THab>> Habs;
    uint16_t Ultima() const { return ultima_; }  // the day before the fourth 1 January

protected:
    void Execute() override;

private:
    uint16_t primera_, ultima_;
    std::shared_ptr<TThreadGate> gate_;
};
