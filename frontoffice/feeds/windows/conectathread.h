// TConectaThread: the connection to the pay-TV system CONECTA on a thread of its own (not
// registered with the thread manager). With no connection it beeps and shows an error box on the
// main thread, once; it ends when the peer closes, the network fails or the owner closes it. What
// the link's work throws, or a database connection it cannot open, is logged and the link connects
// again after a wait; the operator is told the first time, without the thread waiting for the box.
#pragma once
#include <cstdint>

#include "frontoffice/feeds/conecta.h"
#include "platform/classlib/tthread.h"

inline constexpr char kNoHayConexionConecta[] = "No hay conexión con \"CONECTA\"";
inline constexpr char kConectaReconecta[] = "Error interno en la conexión con \"CONECTA\"; se vuelve a conectar";

class TConectaThread : public TThread {
public:
    TConectaThread() : TThread(true) {}  // suspended: the owner sets Host and Port, then resumes it

    uint32_t Host = 0;  // IPv4 address, first octet highest
    uint16_t Port = 0;
    int32_t EsperaMs = feeds::kConectaEsperaMs;  // after a throw, before connecting again

    // The connection's socket; 0 when none.
    int32_t Socket() const { return link_.Socket(); }
    // From the owner: no box any more, the socket closed; the thread then ends.
    void Close();
    const feeds::TConectaLink& Link() const { return link_; }

protected:
    void Execute() override;

private:
    feeds::TConectaLink link_;
};
