// The pay-TV system CONECTA: its stream of named fields read into charges, each charge posted
// on the booking in its room (the extra and the LLAMADAS event in one write group) and
// acknowledged with "CONTABILIZADO " and its id; and the connection that does it over TCP.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "frontoffice/client/records/llamadas.h"

namespace feeds {

inline constexpr std::size_t kConectaMaxTexto = 255;  // names and values keep their first 255 characters
inline constexpr char kConectaAcuse[] = "CONTABILIZADO ";
// After what the link's work threw, the wait before it connects again.
inline constexpr int32_t kConectaEsperaMs = 30000;

// The charge in progress; its "HABITACION" field ends it.
struct ConectaCharge {
    int32_t FacturaId = 0;
    int32_t Cantidad = 0;  // hundredths
    std::string Concepto;
    int32_t Habitacion = 0;
};

// Reads the stream: every byte other than ',', '.', ':', the digits and the letters A-Z, a-z is a
// blank; a field is a name (blanks before it dropped), a colon and a value ended by a blank.
class TConectaReader {
public:
    // Calls `charge` for every charge completed by the bytes; the next charge starts empty.
    void Feed(std::string_view bytes, const std::function<void(const ConectaCharge&)>& charge);
    const ConectaCharge& Pending() const { return charge_; }

private:
    bool Apply();  // true when the field ended the charge

    bool inValue_ = false;
    std::string name_;
    std::string value_;
    ConectaCharge charge_;
};

// A whole number of digits only, within 32 bits; anything else is 0.
int32_t ConectaNumero(std::string_view value);
// The first full stop removed, the rest read as ConectaNumero: "12.50" is 1250 hundredths.
int32_t ConectaCantidad(std::string_view value);
std::string ConectaAcuse(int32_t facturaId);
// The LLAMADAS event of a charge (origin pay TV), dated by the workstation's clock.
LL_RECORD ConectaEvento(const ConectaCharge& c, uint16_t fecha, int32_t hora);
// The charge's fields as the debug log shows them.
std::string ConectaTexto(const ConectaCharge& c);

enum class ConectaPosting {
    Stored,     // the event (and its extra when a booking is in the room) stored
    NotStored,  // room, date or amount 0, or a room beyond 16 bits: nothing to store
    Failed,     // the write group failed: neither stored, one debug-log line
};

// Extra (CargarLlamada) and event in one write group of the calling thread's connection, with
// the mark of a charge with an id (ENTREGAS): the same charge sent again the same day once it is
// stored (its acknowledgement or its commit's answer lost) is Stored without posting again.
ConectaPosting PostConectaCharge(const ConectaCharge& c);

// The connection to CONECTA on the calling thread: connect, then read, post and acknowledge
// until the peer closes, the network fails or Close is called. A charge whose posting failed is
// not acknowledged. The thread's database reports go to the debug log.
class TConectaLink {
public:
    // NoDatabase: connected, but the thread's database connection could not be opened.
    enum class End { NoSocket, NoConnection, Closed, NoDatabase };

    // One connection; what its work throws outside a charge's posting leaves it (the socket
    // closed, the worker connection's group rolled back). Without a database connection nothing
    // is read or stored and the socket is closed (NoDatabase, the client's words in SinBase).
    End Run(uint32_t host, uint16_t port);
    // Run again each time its work throws or it had no database connection: the detail goes to the
    // debug log, the first time `fallo` is called (the operator told once: the client's words for
    // the failed connection, empty when the work threw), and after `esperaMs` (Close ends the
    // wait) the link connects again. The end of the Run that did neither.
    End Serve(uint32_t host, uint16_t port, const std::function<void(const std::string& motivo)>& fallo,
              int32_t esperaMs = kConectaEsperaMs);
    // From any thread: ends Run or Serve (before or during its connection, or its wait).
    void Close();
    bool Closing() const { return closing_.load(); }
    int32_t Socket() const { return socket_.load(); }
    int64_t Acknowledged() const { return acknowledged_.load(); }
    int Restarts() const { return restarts_.load(); }        // connections made again after a failure
    const std::string& SinBase() const { return sinBase_; }  // the serving thread's, after NoDatabase

private:
    std::atomic<int32_t> socket_{0};
    std::atomic<bool> closing_{false};
    std::atomic<int64_t> acknowledged_{0};
    std::atomic<int> restarts_{0};
    std::string sinBase_;  // the serving thread's only
    std::mutex waitMutex_;
    std::condition_variable closed_;
};

}  // namespace feeds
