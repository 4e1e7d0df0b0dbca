// TEdThread: the day loader of a booking, run by the booking's load on its own thread. Execute
// reads the booking's ENDIA records through a cursor of its own (cloned on the loading thread's
// connection) in one read-ahead search bounded by (locator, arrival) and (locator, departure), into
// the working and the loaded day lists, whose size the owner fixed.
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

    // Gives the cursor back at the end.
    void Execute();
    // The code of the read that cut the days short, else 0.
    int Resultado() const { return resultado_; }

private:
    int32_t localizador_;
    uint16_t llegada_, salida_;
    std::vector<ED_RECORD>& dias_;
    std::vector<ED_RECORD>& diasCargados_;
    TDbIndex cursor_;
    int resultado_ = 0;
};
