// TCP sockets for the programs: blocking calls with time-outs, over POSIX sockets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A socket is a handle of ours (never 0, never reused while the program runs), not a
// file descriptor, so a handle closed by one thread cannot reach a later socket.
//
// Results: 0 for success, otherwise an errno value (positive), except TCPReceive and
// TCPReceiveAll, which return the bytes received, 0 when the peer closed, negative
// (-errno) on error; a time-out gives ETIMEDOUT (-ETIMEDOUT for receives).
//
// Addresses are IPv4 numbers with the first octet highest (127.0.0.1 = 0x7F000001), the
// numbering of the record store's ConnectionId, so an address logged by either prints the same.

// Time-outs in milliseconds; -1 waits without limit.
struct TCPTimeouts {
    int32_t Connect = 10000;
    int32_t Send = 30000;
    int32_t Receive = 30000;
};

int32_t TCPStartup();
// Closes every socket still open; blocked calls on them return.
void TCPCleanup();

// Time-outs given to sockets created afterwards.
void TCPSetDefaultTimeouts(const TCPTimeouts& timeouts);
TCPTimeouts TCPDefaultTimeouts();
// Time-outs of one socket (a feed that may stay silent for hours passes Receive = -1).
int32_t TCPSetTimeouts(int32_t socket, const TCPTimeouts& timeouts);

int32_t TCPSocket(int32_t& socket);
int32_t TCPConnect(int32_t socket, uint16_t port, uint32_t address);
// Binds to the port on all local addresses.
int32_t TCPBind(int32_t socket, uint16_t port);
// The local port a bound socket holds (the kernel's choice after binding port 0); 0 on failure.
uint16_t TCPLocalPort(int32_t socket);
int32_t TCPListen(int32_t socket, int32_t backlog);
// Waits without limit for one connection; fails once the listening socket is closed.
int32_t TCPAccept(int32_t socket, int32_t& newSocket, uint32_t& peerAddress);
// Sends all bytes before returning.
int32_t TCPSend(int32_t socket, const void* buffer, int32_t length);
// Up to length bytes, whatever one arrival brings.
int32_t TCPReceive(int32_t socket, void* buffer, int32_t length);
// Exactly length bytes unless the peer closes first (then the bytes received); the whole
// read must finish within the receive time-out, otherwise -ETIMEDOUT.
int32_t TCPReceiveAll(int32_t socket, void* buffer, int32_t length);
// How: 0 receiving side, 1 sending side, 2 both.
int32_t TCPShutDown(int32_t socket, int32_t how);
// A call blocked on the socket in another thread returns at once.
int32_t TCPClose(int32_t socket);

// Many sockets waited on by one thread, for a server that reads many slow peers at once.
class TCPWaitSet {
public:
    TCPWaitSet();
    ~TCPWaitSet();
    TCPWaitSet(const TCPWaitSet&) = delete;
    TCPWaitSet& operator=(const TCPWaitSet&) = delete;
    // From any thread: the wait in progress, or the next one, returns at once.
    void Wake();
    // Waits at most ms (-1: without limit) until a socket has bytes, its peer's end or an error,
    // or Wake is called. `ready` gets those sockets; a socket closed or unknown counts as ready, so
    // the caller's next call on it reports it. 0, or errno.
    int32_t Wait(const std::vector<int32_t>& sockets, int32_t ms, std::vector<int32_t>& ready);

private:
    int wake_ = -1;
};
// Dotted text or host name -> address; 0 when it names none.
uint32_t TCPIpNum(std::string_view text);
std::string TCPIpString(uint32_t address);
// Spanish text of a result of the calls above, for messages and logs.
std::string TCPErrorText(int32_t result);
