// A stand-in CONECTA on the loopback: listens on a port of the kernel's choice, takes the front office's
// connection, sends charges and reads the acknowledgements.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/qx/qxtcp.h"

// A port held by a bound socket that does not listen, for as long as the object lives: connections
// to it are refused, and the kernel gives it to nobody else (neither to a bind on port 0 nor to an
// outgoing connection). A program that binds the port it is told with SO_REUSEADDR, as TCPBind
// does, still binds and listens on it: the port is handed to it without being let go first.
class HeldPort {
public:
    HeldPort()
    {
        if (TCPSocket(socket_) == 0 && TCPBind(socket_, 0) == 0) port_ = TCPLocalPort(socket_);
    }
    ~HeldPort()
    {
        if (socket_ != 0) TCPClose(socket_);
    }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    uint16_t Port() const { return port_; }

private:
    int32_t socket_ = 0;
    uint16_t port_ = 0;
};

class ConectaServer {
public:
    static constexpr uint32_t kLoopback = 0x7F000001;

    ConectaServer() = default;
    ~ConectaServer()
    {
        Drop();
        if (listen_ != 0) TCPClose(listen_);
    }
    ConectaServer(const ConectaServer&) = delete;
    ConectaServer& operator=(const ConectaServer&) = delete;

    // Listens on a port of the kernel's choice; false when it could not.
    bool Listen()
    {
        int32_t s = 0;
        if (TCPSocket(s) != 0) return false;
        if (TCPBind(s, 0) == 0 && (port_ = TCPLocalPort(s)) != 0 && TCPListen(s, 5) == 0) {
            listen_ = s;
            return true;
        }
        TCPClose(s);
        return false;
    }
    uint16_t Port() const { return port_; }

    // Waits for the front office to connect.
    bool Accept()
    {
        uint32_t peer = 0;
        return TCPAccept(listen_, peer_, peer) == 0;
    }
    bool Send(std::string_view bytes) { return TCPSend(peer_, bytes.data(), static_cast<int32_t>(bytes.size())) == 0; }
    // Exactly n bytes, or what came within the time-out before the connection ended.
    std::string Receive(std::size_t n, int32_t timeoutMs = 10000)
    {
        TCPTimeouts t = TCPDefaultTimeouts();
        t.Receive = timeoutMs;
        (void)TCPSetTimeouts(peer_, t);
        std::string bytes(n, '\0');
        const int32_t got = TCPReceiveAll(peer_, bytes.data(), static_cast<int32_t>(n));
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return bytes;
    }
    // Closes the connection taken (CONECTA going away).
    void Drop()
    {
        if (peer_ != 0) TCPClose(peer_);
        peer_ = 0;
    }

private:
    int32_t listen_ = 0;
    int32_t peer_ = 0;
    uint16_t port_ = 0;
};
