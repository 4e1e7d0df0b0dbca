// The benchmarks' latency relay: per direction one thread reads each chunk, stamps it with the
// time it may leave and sends it then.
#include "bench/latencyrelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string_view>

namespace {

using RelayClock = std::chrono::steady_clock;

// Turns off Nagle's algorithm on the socket. Otherwise the kernel could hold a small chunk back
// until earlier data is acknowledged, and that wait would add to the delay the relay is set to.
void NoDelay(int fd)
{
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// A relay thread stays on the benchmark's cores (it inherits their taskset) and sleeps until a
// chunk is due, with a timer slack of its own so that it wakes on time.
void RelayThreadSetUp() { prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0); }

// Loops because send may accept only part of the bytes. MSG_NOSIGNAL makes a peer that has gone
// show up as a failed call, where the default SIGPIPE would end the whole benchmark process.
bool SendAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t sent = send(fd, p, n, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

}  // namespace

// One thread per direction: it reads each chunk as it comes, stamped with the time it may leave,
// and sleeps in ppoll until the next chunk is due or more bytes arrive.
struct LatencyRelay::Direction {
    // The delay is the same for every chunk of a direction, so due times rise in queue order and
    // the front chunk is the next one to leave.
    struct Chunk {
        RelayClock::time_point due;
        std::string bytes;  // empty: the sender closed its side
    };
    int from = -1, to = -1;
    std::thread thread;

    void Run(std::chrono::microseconds delay)
    {
        std::deque<Chunk> queue;
        char buffer[65536];
        bool reading = true;
        for (;;) {
            timespec wait{};
            // A null timeout makes ppoll wait for bytes without limit, which suits an empty queue.
            // After the end of input this cannot happen, as the empty closing chunk stays queued
            // until Run returns on it.
            timespec* timeout = nullptr;
            if (!queue.empty()) {
                const auto left = std::max(RelayClock::duration::zero(), queue.front().due - RelayClock::now());
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                // ppoll wants whole seconds and the remainder apart: 1,500,000,000 ns becomes 1 s
                // and 500,000,000 ns.
                wait = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
                timeout = &wait;
            }
            // poll skips a negative descriptor, so once the sender has closed, the call serves
            // only as a sleep until the next chunk is due.
            pollfd p{reading ? from : -1, POLLIN, 0};
            if (ppoll(&p, 1, timeout, nullptr) < 0 && errno != EINTR) return;
            if (p.revents != 0) {
                const ssize_t n = recv(from, buffer, sizeof buffer, 0);
                // The end of input is queued with a due time like data, so the close reaches the
                // other side after the bytes that came before it and just as late.
                queue.push_back({RelayClock::now() + delay, n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string()});
                reading = n > 0;
            }
            while (!queue.empty() && queue.front().due <= RelayClock::now()) {
                const Chunk& chunk = queue.front();
                if (chunk.bytes.empty() || !SendAll(to, chunk.bytes.data(), chunk.bytes.size())) {
                    // Only the writing half is closed, because the opposite direction may still be
                    // carrying bytes over the same two sockets.
                    shutdown(to, SHUT_WR);
                    return;
                }
                queue.pop_front();
            }
        }
    }
};

// Half the round trip goes to each direction: 1000 us gives 500 us out and 500 us back.
LatencyRelay::LatencyRelay(int port, std::chrono::microseconds roundTrip) : target_(port), oneWay_(roundTrip / 2)
{
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one and getsockname reads back which.
    socklen_t len = sizeof a;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 64) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("relé: no se puede escuchar en 127.0.0.1");
    port_ = ntohs(a.sin_port);
    // Started last, since the thread uses listen_ as soon as it runs.
    acceptor_ = std::thread([this] { Accept(); });
}

// The order matters. Joining the acceptor first means no socket or direction is added any more,
// the shutdown then wakes the relay threads out of ppoll, and the descriptors are closed only
// after the joins, so no thread can touch a number the system has given out again.
LatencyRelay::~LatencyRelay()
{
    stop_ = true;
    acceptor_.join();
    close(listen_);
    {
        std::lock_guard lock(mutex_);
        for (int fd : sockets_) shutdown(fd, SHUT_RDWR);
    }
    for (auto& d : directions_) d->thread.join();
    for (int fd : sockets_) close(fd);
}

void LatencyRelay::Accept()
{
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        // The 100 ms limit lets the loop look at stop_ regularly even when nobody connects.
        if (poll(&p, 1, 100) <= 0) continue;
        const int client = accept(listen_, nullptr, nullptr);
        if (client >= 0) Relay(client);
    }
}

void LatencyRelay::Relay(int client)
{
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(target_));
    std::lock_guard lock(mutex_);
    // Registered before anything can fail, so the destructor closes the socket on the early
    // returns too. Those shut the client down so that it sees the connection end.
    sockets_.push_back(client);
    if (server < 0) {
        shutdown(client, SHUT_RDWR);
        return;
    }
    sockets_.push_back(server);
    if (connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        shutdown(client, SHUT_RDWR);
        return;
    }
    NoDelay(client);
    NoDelay(server);
    for (auto [from, to] : {std::pair{client, server}, std::pair{server, client}}) {
        auto d = std::make_unique<Direction>();
        d->from = from;
        d->to = to;
        // The thread keeps a plain pointer. It stays valid when directions_ grows, because the
        // vector moves the unique_ptr and not the Direction itself.
        Direction* raw = d.get();
        d->thread = std::thread([raw, delay = oneWay_] {
            RelayThreadSetUp();
            raw->Run(delay);
        });
        directions_.push_back(std::move(d));
    }
}

// Only the first matching argument is taken. "1ms" gives 1000 us, "0.5ms" gives 500 and "500us"
// gives 500, while a missing number, a negative one or another unit such as "2s" gives -1.
std::chrono::microseconds TakeLatencyArgument(int& argc, char** argv)
{
    constexpr std::string_view kName = "--latencia=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, kName.size()) != kName) continue;
        std::string value(arg.substr(kName.size()));
        // Moves the later arguments down one place, so the caller's own parsing does not meet this
        // one.
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        char* end = nullptr;
        const double n = std::strtod(value.c_str(), &end);
        const std::string_view unit = end ? end : "";
        if (end == value.c_str() || n < 0) return std::chrono::microseconds(-1);
        if (unit == "ms") return std::chrono::microseconds(static_cast<int64_t>(n * 1000));
        if (unit == "us") return std::chrono::microseconds(static_cast<int64_t>(n));
        return std::chrono::microseconds(-1);
    }
    return std::chrono::microseconds(0);
}
