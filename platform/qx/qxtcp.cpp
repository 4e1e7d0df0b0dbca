// TCP sockets: handles over non-blocking POSIX sockets, each wait bounded by poll().
#include "platform/qx/qxtcp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One open socket. The descriptors close when the last user lets go, so a thread still
// inside a call on a closed handle never touches a descriptor number reused since.
struct Sock {
    int fd = -1;
    // Nothing reads this counter back, so once written it stays readable and ends the waits of all
    // threads on the socket, including one that begins later.
    int wake = -1;  // eventfd written by TCPClose to end every wait on this socket
    std::atomic<bool> closed{false};
    // Atomic because TCPSetTimeouts writes them without the registry mutex while another thread
    // may be starting a call that reads them.
    std::atomic<int32_t> connectMs, sendMs, receiveMs;

    Sock(int f, int w, const TCPTimeouts& t) : fd(f), wake(w), connectMs(t.Connect), sendMs(t.Send), receiveMs(t.Receive) {}
    ~Sock()
    {
        ::close(fd);
        ::close(wake);
    }
    // A copy would close the same two descriptors a second time.
    Sock(const Sock&) = delete;
    Sock& operator=(const Sock&) = delete;
};

// The mutex guards the map, the handle counter and the defaults. It is held for short lookups and
// changes, not while a call waits on the network.
struct SocketRegistry {
    std::mutex mutex;
    std::unordered_map<int32_t, std::shared_ptr<Sock>> sockets;
    // Starts at 1 and wraps back to 1, so 0 stays free to mean no socket and negative values stay
    // free for Register's errors.
    int32_t next = 1;
    TCPTimeouts defaults;
};

SocketRegistry& Reg()
{
    static SocketRegistry r;
    return r;
}

// The shared_ptr is copied under the lock, so the caller can go on using the socket after the lock
// is released even if TCPClose removes the handle meanwhile. Null means an unknown or closed
// handle.
std::shared_ptr<Sock> Find(int32_t handle)
{
    SocketRegistry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.sockets.find(handle);
    return it == r.sockets.end() ? nullptr : it->second;
}

// Takes ownership of fd: it ends up in a registered Sock, or is closed here when the eventfd
// cannot be made. Returns the new handle, or a negative errno, which callers turn positive.
int32_t Register(int fd)
{
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        // Saved before close, which may overwrite errno.
        const int err = errno;
        ::close(fd);
        return -err;
    }
    SocketRegistry& r = Reg();
    std::lock_guard lock(r.mutex);
    while (r.sockets.count(r.next) != 0) r.next = r.next == INT32_MAX ? 1 : r.next + 1;
    const int32_t handle = r.next;
    r.next = r.next == INT32_MAX ? 1 : r.next + 1;
    // The current defaults are copied into the socket, so accepted connections get them too, not
    // the time-outs of their listener.
    r.sockets.emplace(handle, std::make_shared<Sock>(fd, wake, r.defaults));
    return handle;
}

// Deadline of a wait of `ms` milliseconds from now; -1 means none.
struct Deadline {
    // False for a negative ms; RemainingMs then gives -1, which poll takes as no limit. With ms =
    // 0 the deadline has already passed and poll only checks the present state.
    bool limited;
    Clock::time_point at;
    explicit Deadline(int32_t ms) : limited(ms >= 0), at(Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms)) {}
    // Recomputed before each poll, so a wait restarted after a signal gets just the time that is
    // left: 30000 ms interrupted after 12000 continues with about 18000.
    int RemainingMs() const
    {
        if (!limited) return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at - Clock::now()).count();
        return left <= 0 ? 0 : static_cast<int>(left);
    }
};

// Waits until the socket is ready for `events`: 0, ETIMEDOUT, ECANCELED once closed, or errno.
int WaitReady(const Sock& s, short events, const Deadline& deadline)
{
    for (;;) {
        // Checked before polling and again after it; closing takes precedence over both a time-out
        // and readiness.
        if (s.closed) return ECANCELED;
        pollfd fds[2] = {{s.fd, events, 0}, {s.wake, POLLIN, 0}};
        const int n = ::poll(fds, 2, deadline.RemainingMs());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (s.closed || (fds[1].revents & POLLIN) != 0) return ECANCELED;
        if (n == 0) return ETIMEDOUT;
        if (fds[0].revents != 0) return 0;  // ready, or an error the next call reports
    }
}

sockaddr_in Ipv4(uint16_t port, uint32_t address)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);  // ours: first octet highest; the socket's: network order
    return a;
}

// One recv, waiting at most until the deadline: bytes, 0 at the peer's end, -errno.
int32_t ReceiveOnce(const Sock& s, char* buffer, int32_t length, const Deadline& deadline)
{
    // Reads first and waits only when nothing is there, so bytes already queued are returned even
    // with a time-out of 0. If another reader takes the data between the wait and the recv, the
    // loop waits again under the same deadline.
    for (;;) {
        const ssize_t n = ::recv(s.fd, buffer, static_cast<size_t>(length), 0);
        if (n >= 0) return static_cast<int32_t>(n);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -errno;
        if (const int rc = WaitReady(s, POLLIN, deadline); rc != 0) return -rc;
    }
}

}  // namespace

// Nothing to prepare: the registry is built on its first use.
int32_t TCPStartup() { return 0; }

void TCPCleanup()
{
    // The map is swapped out under the lock and the sockets are signalled after it is released.
    // Descriptors that no running call still holds close when this local map is destroyed.
    std::unordered_map<int32_t, std::shared_ptr<Sock>> open;
    {
        SocketRegistry& r = Reg();
        std::lock_guard lock(r.mutex);
        open.swap(r.sockets);
    }
    for (auto& [handle, s] : open) {
        s->closed = true;
        const uint64_t one = 1;
        [[maybe_unused]] const auto w = ::write(s->wake, &one, sizeof one);
    }
}

void TCPSetDefaultTimeouts(const TCPTimeouts& timeouts)
{
    SocketRegistry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.defaults = timeouts;
}

TCPTimeouts TCPDefaultTimeouts()
{
    SocketRegistry& r = Reg();
    std::lock_guard lock(r.mutex);
    return r.defaults;
}

// A call already waiting keeps the deadline it computed; the new values apply to deadlines created
// afterwards.
int32_t TCPSetTimeouts(int32_t socket, const TCPTimeouts& timeouts)
{
    const auto s = Find(socket);
    if (!s) return EBADF;
    s->connectMs = timeouts.Connect;
    s->sendMs = timeouts.Send;
    s->receiveMs = timeouts.Receive;
    return 0;
}

int32_t TCPSocket(int32_t& socket)
{
    socket = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    const int32_t handle = Register(fd);
    if (handle < 0) return -handle;
    socket = handle;
    return 0;
}

int32_t TCPConnect(int32_t socket, uint16_t port, uint32_t address)
{
    const auto s = Find(socket);
    if (!s) return EBADF;
    const sockaddr_in a = Ipv4(port, address);
    if (::connect(s->fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return 0;
    // A non-blocking connect normally reports EINPROGRESS and carries on in the kernel. After
    // EINTR the attempt also continues, so both cases go on to wait for its outcome.
    if (errno != EINPROGRESS && errno != EINTR) return errno;
    if (const int rc = WaitReady(*s, POLLOUT, Deadline(s->connectMs)); rc != 0) return rc;
    int err = 0;
    // Writable means that the attempt has ended, not that it succeeded. SO_ERROR holds the
    // outcome: 0 when connected, otherwise an errno such as ECONNREFUSED.
    socklen_t len = sizeof err;
    if (::getsockopt(s->fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
}

int32_t TCPBind(int32_t socket, uint16_t port)
{
    const auto s = Find(socket);
    if (!s) return EBADF;
    // SO_REUSEADDR lets a restarted server bind its port while connections of the previous run are
    // still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(s->fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in a = Ipv4(port, INADDR_ANY);
    return ::bind(s->fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
}

uint16_t TCPLocalPort(int32_t socket)
{
    const auto s = Find(socket);
    if (!s) return 0;
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(s->fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

int32_t TCPListen(int32_t socket, int32_t backlog)
{
    const auto s = Find(socket);
    if (!s) return EBADF;
    return ::listen(s->fd, backlog) == 0 ? 0 : errno;
}

// Tries accept before waiting. When several threads accept on one listener, those that find the
// queue empty again after waking simply wait once more. On failure both outputs stay 0.
int32_t TCPAccept(int32_t socket, int32_t& newSocket, uint32_t& peerAddress)
{
    newSocket = 0;
    peerAddress = 0;
    const auto s = Find(socket);
    if (!s) return EBADF;
    for (;;) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        // The flags are set here because on Linux an accepted socket does not inherit non-blocking
        // mode from the listener, and the waits with deadlines depend on that mode.
        const int fd = ::accept4(s->fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            const int32_t handle = Register(fd);
            // Register has already closed the accepted descriptor, so there is nothing to release.
            if (handle < 0) return -handle;
            newSocket = handle;
            peerAddress = ntohl(peer.sin_addr.s_addr);
            return 0;
        }
        // A connection that died while queued is not a failure of the listener.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        if (const int rc = WaitReady(*s, POLLIN, Deadline(-1)); rc != 0) return rc;
    }
}

int32_t TCPSend(int32_t socket, const void* buffer, int32_t length)
{
    const auto s = Find(socket);
    if (!s) return EBADF;
    if (length < 0 || (length > 0 && buffer == nullptr)) return EINVAL;
    // One deadline covers the whole buffer: if the first half takes 10 of 30 seconds, the rest has
    // 20 left.
    const Deadline deadline(s->sendMs);
    const char* p = static_cast<const char*>(buffer);
    int32_t left = length;
    while (left > 0) {
        // MSG_NOSIGNAL makes a connection broken by the peer return EPIPE instead of raising
        // SIGPIPE, which by default ends the process. The kernel may take fewer bytes than asked,
        // so the loop advances by n.
        const ssize_t n = ::send(s->fd, p, static_cast<size_t>(left), MSG_NOSIGNAL);
        if (n >= 0) {
            p += n;
            left -= static_cast<int32_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        if (const int rc = WaitReady(*s, POLLOUT, deadline); rc != 0) return rc;
    }
    return 0;
}

int32_t TCPReceive(int32_t socket, void* buffer, int32_t length)
{
    const auto s = Find(socket);
    if (!s) return -EBADF;
    // A length of 0 is refused because its result of 0 would look like the peer's end.
    if (length <= 0 || buffer == nullptr) return -EINVAL;
    return ReceiveOnce(*s, static_cast<char*>(buffer), length, Deadline(s->receiveMs));
}

// Repeats ReceiveOnce under a single deadline. For 10 bytes arriving as 4 and 6, got goes 0, 4,
// 10; if the peer closes after the first 4, the result is 4. Callers must therefore compare the
// result with length.
int32_t TCPReceiveAll(int32_t socket, void* buffer, int32_t length)
{
    const auto s = Find(socket);
    if (!s) return -EBADF;
    if (length <= 0 || buffer == nullptr) return -EINVAL;
    const Deadline deadline(s->receiveMs);
    char* p = static_cast<char*>(buffer);
    int32_t got = 0;
    while (got < length) {
        const int32_t n = ReceiveOnce(*s, p + got, length - got, deadline);
        if (n < 0) return n;
        if (n == 0) break;
        got += n;
    }
    return got;
}

// The handle stays registered after a shutdown and still has to be closed with TCPClose.
int32_t TCPShutDown(int32_t socket, int32_t how)
{
    const auto s = Find(socket);
    if (!s) return EBADF;
    const int mode = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : how == 2 ? SHUT_RDWR : -1;
    if (mode < 0) return EINVAL;
    return ::shutdown(s->fd, mode) == 0 ? 0 : errno;
}

// Erasing the handle under the lock means that of two threads closing it, one succeeds and the
// other gets EBADF. The descriptors close when the last shared_ptr goes, here or in a call still
// running.
int32_t TCPClose(int32_t socket)
{
    std::shared_ptr<Sock> s;
    {
        SocketRegistry& r = Reg();
        std::lock_guard lock(r.mutex);
        auto it = r.sockets.find(socket);
        if (it == r.sockets.end()) return EBADF;
        s = std::move(it->second);
        r.sockets.erase(it);
    }
    // Set before the write, so a thread woken by the eventfd already finds the flag true.
    s->closed = true;
    const uint64_t one = 1;
    [[maybe_unused]] const auto w = ::write(s->wake, &one, sizeof one);
    return 0;
}

TCPWaitSet::TCPWaitSet() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TCPWaitSet::~TCPWaitSet()
{
    if (wake_ >= 0) ::close(wake_);
}

// The counter keeps the signal until a Wait reads it, so a Wake sent between two waits is not
// lost. Several wakes before that read merge into one.
void TCPWaitSet::Wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] const auto w = ::write(wake_, &one, sizeof one);
}

// A time-out and a Wake both return 0 with `ready` empty unless some socket is ready too, so the
// caller cannot tell them apart from the result.
int32_t TCPWaitSet::Wait(const std::vector<int32_t>& sockets, int32_t ms, std::vector<int32_t>& ready)
{
    ready.clear();
    if (wake_ < 0) return EBADF;
    std::vector<std::shared_ptr<Sock>> held;  // keeps each descriptor open while it is polled
    std::vector<pollfd> fds;
    std::vector<int32_t> polled;
    held.reserve(sockets.size());
    fds.reserve(2 * sockets.size() + 1);
    // Slot 0 is the set's own wake; socket i then takes slots 1 + 2i (its data) and 2 + 2i (its
    // close signal). The loop that fills `ready` relies on this layout.
    fds.push_back({wake_, POLLIN, 0});
    for (int32_t handle : sockets) {
        auto s = Find(handle);
        if (!s || s->closed) {
            ready.push_back(handle);
            continue;
        }
        fds.push_back({s->fd, POLLIN, 0});
        fds.push_back({s->wake, POLLIN, 0});
        polled.push_back(handle);
        held.push_back(std::move(s));
    }
    // Returns without polling when a handle is closed or unknown. Sockets with data are left for
    // the next call, and a pending Wake stays pending. The caller should drop such handles from
    // its list, or each call will return here at once.
    if (!ready.empty()) return 0;
    const Deadline deadline(ms);
    for (;;) {
        const int n = ::poll(fds.data(), fds.size(), deadline.RemainingMs());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        break;
    }
    if ((fds[0].revents & POLLIN) != 0) {
        // Reading resets the counter to zero; otherwise the following waits would return
        // immediately.
        uint64_t count = 0;
        [[maybe_unused]] const auto r = ::read(wake_, &count, sizeof count);
    }
    // For i = 1 the slots are 3 and 4. Any event counts, including hang-ups and errors that poll
    // reports unasked.
    for (std::size_t i = 0; i < polled.size(); ++i)
        if (fds[1 + 2 * i].revents != 0 || fds[2 + 2 * i].revents != 0) ready.push_back(polled[i]);
    return 0;
}

uint32_t TCPIpNum(std::string_view text)
{
    // The C calls below need a terminated string, which a string_view does not guarantee.
    const std::string name(text);
    if (name.empty()) return 0;
    in_addr a{};
    if (::inet_pton(AF_INET, name.c_str(), &a) == 1) return ntohl(a.s_addr);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return 0;
    const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return address;
}

std::string TCPIpString(uint32_t address)
{
    in_addr a{};
    a.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

std::string TCPErrorText(int32_t result)
{
    // Folds both conventions together: ETIMEDOUT and -ETIMEDOUT give the same text. A positive
    // byte count from a receive must not be passed, as it would be read as an errno.
    const int32_t code = result < 0 ? -result : result;
    switch (code) {
    case 0: return "Correcto";
    case ETIMEDOUT: return "Tiempo de espera agotado";
    case ECONNREFUSED: return "Conexión rechazada";
    case ECONNRESET:
    case EPIPE: return "Conexión interrumpida por el otro extremo";
    case EHOSTUNREACH:
    case ENETUNREACH: return "Destino inaccesible";
    case ECANCELED: return "Conexión cerrada";
    case EBADF: return "Conexión no válida";
    case EADDRINUSE: return "Puerto en uso";
    case EACCES: return "Permiso denegado";
    case EINVAL: return "Parámetro no válido";
    default: return "Error de red " + std::to_string(code);
    }
}
