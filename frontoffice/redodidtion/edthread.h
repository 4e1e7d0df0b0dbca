// TEdThread: the day loader of a booking. Execute reads the booking's ENDIA records through a
// cursor of its own (cloned on the owner's connection before the thread starts) in one read-ahead
// search bounded by (locator, arrival) and (locator, departure), into the working and the loaded
// day lists, whose size the owner fixed; the owner touches neither list until it has joined.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/endia.h"

class TEdThread {
public:
    TEdThread(int32_t localizador, uint16_t llegada, uint16_t salida, std::vector<ED_RECORD>& dias,
              std::vector<ED_RECORD>& diasCargados);
    ~TEdThread();
    TEdThread(const TEdThread&) = delete;
    TEdThread& operator=(const TEdThread&) = delete;

    // Runs on the loader thread; gives the cursor back at the end.
    void Execute();

private:
    int32_t localizador_;
    uint16_t llegada_, salida_;
    std::vector<ED_RECORD>& dias_;
    std::vector<ED_RECORD>& diasCargados_;
    TDbIndex cursor_;
};
