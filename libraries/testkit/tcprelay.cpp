/*
 * Accepts connections on a loopback port, opens one to the target for each, and copies bytes both
 * ways on a single worker thread. Silence, Resume, SilenceConnection and Cut change flags or close
 * sockets under mutex_, and the worker sees the change on its next round. Pairs are appended and
 * never erased, so a connection's index stays valid for the life of the relay. A separate helper
 * reads the TCP options of this process's own sockets.
 */
#include "libraries/testkit/tcprelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace {

sockaddr_in Loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Sends all of `n` bytes; false when the peer is gone.
bool SendAll(int fd, const char* p, ssize_t n)
{
    while (n > 0) {
        // send may take only part of the bytes, hence the loop; MSG_NOSIGNAL turns a closed peer
        // into an error and not a SIGPIPE that would end the test program.
        const ssize_t sent = send(fd, p, static_cast<size_t>(n), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        p += sent;
        n -= sent;
    }
    return true;
}

}  // namespace

TcpRelay::TcpRelay(const std::string& targetHost, int targetPort) : host_(targetHost), targetPort_(targetPort)
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port; getsockname then tells which one, for Port().
    sockaddr_in a = Loopback(0);
    socklen_t len = sizeof a;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("TcpRelay: no se pudo escuchar en el bucle local");
    port_ = ntohs(a.sin_port);
    // Started last, once the listener and port are set, because Run uses the listener at once.
    thread_ = std::thread([this] {
        try {
            Run();
        } catch (const std::exception&) {  // the relay stops forwarding: the test sees its connections silent
        }
    });
}

TcpRelay::~TcpRelay()
{
    stop_ = true;
    // After the join nobody else touches the pairs, so they are closed without the lock.
    thread_.join();
    for (const Pair& p : pairs_) {
        if (p.client < 0) continue;
        close(p.client);
        close(p.server);
    }
    close(listener_);
}

int TcpRelay::Connections() const
{
    std::lock_guard lock(mutex_);
    // Connections that have ended still count, since their pairs stay in the list.
    return static_cast<int>(pairs_.size());
}

void TcpRelay::Silence()
{
    std::lock_guard lock(mutex_);
    // The member flag is for connections accepted later, the loop for those already here.
    silent_ = true;
    for (Pair& p : pairs_) p.silent = true;
}

void TcpRelay::Resume()
{
    std::lock_guard lock(mutex_);
    silent_ = false;
    // This also wakes connections silenced one by one.
    for (Pair& p : pairs_) p.silent = false;
}

void TcpRelay::SilenceConnection(int index)
{
    std::lock_guard lock(mutex_);
    // at() throws for an index not accepted yet; a test has to wait for Connections() to reach it.
    pairs_.at(static_cast<size_t>(index)).silent = true;
}

void TcpRelay::Cut(int index)
{
    std::lock_guard lock(mutex_);
    Pair& p = pairs_.at(static_cast<size_t>(index));
    if (p.client < 0) return;
    close(p.client);
    close(p.server);
    // The -1 marks the pair as ended: poll ignores negative descriptors, and a second Cut returns
    // early.
    p.client = p.server = -1;
}

// One thread: accepts, and forwards each pair's bytes both ways unless it is silent (then nothing
// is read, so the bytes wait in the system's buffers, acknowledged).
void TcpRelay::Run()
{
    char buffer[65536];
    while (!stop_) {
        // Slot 0 is the listener; pair k takes slots 2k+1 (client) and 2k+2 (server).
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        {
            // The lock is dropped before poll, so the other calls do not wait out its timeout.
            std::lock_guard lock(mutex_);
            for (const Pair& p : pairs_) {
                // Even with no events asked for, poll reports a hang-up or an error, which is how
                // a silent pair is still noticed when it ends.
                const short events = p.silent ? 0 : POLLIN;
                fds.push_back({p.client, events, 0});
                fds.push_back({p.server, events, 0});
            }
        }
        // The 20 ms limit bounds how long a stop or a changed flag goes unnoticed.
        if (poll(fds.data(), fds.size(), 20) <= 0) continue;
        std::lock_guard lock(mutex_);
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            // Slots 1 and 2 give pair 0, slots 3 and 4 pair 1. Only this thread adds pairs, so the
            // list still matches the slots.
            Pair& p = pairs_[(i - 1) / 2];
            // State may have changed during poll: a pair cut meanwhile is skipped, and one just
            // silenced keeps its bytes unread.
            if (p.client < 0 || (p.silent && !(fds[i].revents & (POLLHUP | POLLERR)))) continue;
            if (!p.silent) {
                const int from = fds[i].fd, to = from == p.client ? p.server : p.client;
                const ssize_t n = recv(from, buffer, sizeof buffer, 0);
                // End of stream, a receive error or a failed send falls through to the close.
                if (n > 0 && SendAll(to, buffer, n)) continue;
            }
            close(p.client);  // one side ended (a silent pair: its client gave up): so does the other
            close(p.server);
            p.client = p.server = -1;
        }
        if (fds[0].revents & POLLIN) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            int server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = Loopback(targetPort_);
            // inet_pton takes only a numeric IPv4 address, so a host name ends the client's
            // connection here.
            if (inet_pton(AF_INET, host_.c_str(), &a.sin_addr) != 1 ||
                connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                close(client);
                close(server);
                continue;
            }
            // Taking silent_ makes a connection accepted during a silence silent from its start.
            pairs_.push_back({client, server, silent_});
        }
    }
}

std::vector<TcpSettings> TcpSettingsOfSocketsTo(int port)
{
    std::vector<TcpSettings> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        // getpeername fails for descriptors that are not connected sockets, which drops files,
        // pipes and listeners.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != port || peer.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        auto get = [fd](int level, int name) {
            int v = 0;
            socklen_t n = sizeof v;
            // -1 marks an option that could not be read, apart from a real 0.
            return getsockopt(fd, level, name, &v, &n) == 0 ? v : -1;
        };
        found.push_back({get(SOL_SOCKET, SO_KEEPALIVE) == 1, get(IPPROTO_TCP, TCP_KEEPIDLE), get(IPPROTO_TCP, TCP_KEEPINTVL),
                         get(IPPROTO_TCP, TCP_KEEPCNT), get(IPPROTO_TCP, TCP_USER_TIMEOUT)});
    }
    return found;
}
