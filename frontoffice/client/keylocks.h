// Locks of the one record of a key: FECHA keeps one record per date, HABPLAN one per day, HABOCU
// one per room and year and CUPODET one per agency and night, on indexes that are not unique. Such
// a record is added only under the lock of its key, taken before the write group like the other
// locks, so two workstations never each add one. The locks live beside the record locks of the
// file (under numbers no record has) and end with the workstation's connection.
#pragma once
#include <compare>
#include <cstdint>
#include <vector>

struct TKeyLock {
    int rank = 0;  // the file's place in the order locks are taken: FECHA, CUPODET, HABOCU, HABPLAN
    uint16_t high = 0, low = 0;

    static TKeyLock Fecha(uint16_t fecha) { return {0, 0, fecha}; }
    static TKeyLock Cupo(int16_t agencia, uint16_t noche) { return {1, static_cast<uint16_t>(agencia), noche}; }
    static TKeyLock Ocupacion(int16_t habitacion, uint16_t enero) { return {2, static_cast<uint16_t>(habitacion), enero}; }
    static TKeyLock Plan(uint16_t fecha) { return {3, 0, fecha}; }

    const char* File() const;
    int32_t LockNumber() const;  // negative: never a record number
    auto operator<=>(const TKeyLock&) const = default;
};

// The key locks of one operation on the calling thread's connection, released when it ends.
class TKeyLocks {
public:
    TKeyLocks() = default;
    ~TKeyLocks();
    TKeyLocks(const TKeyLocks&) = delete;
    TKeyLocks& operator=(const TKeyLocks&) = delete;

    // Takes the locks not yet held, in key order (so that two operations never wait for each
    // other in a ring), waiting for each (at most the lock bound): false when one could not be
    // taken (Result(), reported by ReportLockFailure).
    bool Lock(std::vector<TKeyLock> keys);
    // Inside a write group, where waiting could block other workstations: the lock when nobody
    // else holds it, else false with kRecordLocked.
    bool TryLock(const TKeyLock& key);
    bool Holds(const TKeyLock& key) const;
    int Result() const { return result_; }

private:
    bool Take(const TKeyLock& key, bool wait);

    std::vector<TKeyLock> held_;  // in the order taken
    int result_ = 0;
};
