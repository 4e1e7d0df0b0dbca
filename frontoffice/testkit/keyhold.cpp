// KeyHold: another workstation's key locks, held for a while.
#include "frontoffice/testkit/keyhold.h"

#include <future>

#include "frontoffice/client/workerconnection.h"

KeyHold::KeyHold(std::shared_ptr<TWorkstation> station, std::vector<TKeyLock> keys, std::chrono::milliseconds hold)
{
    std::promise<bool> taken;
    std::future<bool> held = taken.get_future();
    thread_ = std::thread([station = std::move(station), keys = std::move(keys), hold, taken = std::move(taken)]() mutable {
        TWorkerConnection conn(station);
        // Declared after conn, so it is destroyed first, while the connection still exists.
        TKeyLocks locks;
        // No lock is tried when the connection's status is not 0. Either way the constructor,
        // waiting in held.get(), gets the result here, before the sleep begins.
        taken.set_value(conn.Status() == 0 && locks.Lock(std::move(keys)));
        std::this_thread::sleep_for(hold);
    });
    held_ = held.get();
}

KeyHold::~KeyHold()
{
    if (thread_.joinable()) thread_.join();
}
