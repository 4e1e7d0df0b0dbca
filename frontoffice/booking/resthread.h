// TResThread: reads the bookings with a night in the month of a date into a list of its own,
// which the planning takes over on the main thread when the thread ends.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "frontoffice/booking/res.h"
#include "frontoffice/booking/threadgate.h"
#include "frontoffice/client/records/engrupo.h"
#include "platform/classlib/tthread.h"

class TResThread : public TThread {
public:
    // The gate is entered here, so the planning waits for the thread from its creation on.
    TResThread(uint16_t fechaMes, std::shared_ptr<TThreadGate> gate);

    // The bookings read, no-shows under option "No show" left out; taken by the end handler.
    std::vector<std::unique_ptr<TRes>> Reservas;
    uint16_t FechaMes() const { return fechaMes_; }

protected:
    void Execute() override;

private:
    static constexpr int32_t kBloque = 500;  // rows per read-ahead block
    static constexpr int32_t kHueco = 64;    // locators closer than this are read in one block
    static std::map<int32_t, EG_RECORD> LeerCabeceras(const std::set<int32_t>& locs);

    uint16_t fechaMes_;
    std::shared_ptr<TThreadGate> gate_;
};
