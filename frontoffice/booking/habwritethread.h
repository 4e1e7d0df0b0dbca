// THabWriteThread: one run of the planning writer. It stores the rooms changed on the planning
// into HABOCU (per room and year) and HABPLAN (per day) from a snapshot the planning takes on the
// main thread, over a connection of its own and as one write group. Only the days whose booking
// the planning changed are written, and only while the stored day still holds what the planning
// read: a room changed elsewhere meanwhile is a conflict, left unwritten and reported.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/booking/threadgate.h"
#include "platform/classlib/tthread.h"

// A flagged room as the run sees it: both day arrays over the planning period.
struct THabWriteRoom {
    int32_t Numero = 0;
    std::vector<int32_t> Leido;  // as read (or as stored by the last run)
    std::vector<int32_t> Nuevo;  // as the planning holds it now
};

// A booking the planning changed: what its planning slots show.
struct TResWriteInfo {
    int32_t Localizador = 0;
    std::string Nombre;
    uint16_t Llegada = 0, Salida = 0;
};

struct THabWriteSnapshot {
    uint16_t Primera = 0, Ultima = 0;  // the planning period
    std::vector<THabWriteRoom> Habs;   // the flagged rooms, in room-list order
    std::vector<uint8_t> Dias;         // day-changed flags by day index
    std::vector<TResWriteInfo> Reservas;
};

// What a run did: Codigo 0 and no conflicts, or the failure (nothing written) with its text, empty
// when its message was said already (the opening of the run's connection).
struct THabWriteResult {
    int Codigo = 0;
    std::string Texto;
    std::vector<int32_t> Conflictos;  // rooms changed elsewhere: not written
    std::vector<int32_t> Grabadas;    // rooms whose changed days are now stored
};

class THabWriteThread : public TThread {
public:
    THabWriteThread(THabWriteSnapshot snapshot, std::shared_ptr<TThreadGate> gate);

    const THabWriteSnapshot& Snapshot() const { return snap_; }
    THabWriteResult Resultado;  // read by the end handler
    // Called on the worker thread when the run starts, before it reads anything (tests hold a run
    // there to ask for another meanwhile).
    std::function<void()> OnRunStart;

protected:
    void Execute() override;

private:
    int Run();
    int WriteRoom(const THabWriteRoom& hab);
    int WriteDay(uint16_t fecha);

    THabWriteSnapshot snap_;
    std::shared_ptr<TThreadGate> gate_;
    std::vector<const THabWriteRoom*> grabables_;  // rooms without conflict
    bool sinConexion_ = false;                     // the run's connection did not open
};
