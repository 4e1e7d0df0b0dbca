// The benchmarks' latency relay: per direction one thread reads and stamps each chunk with the
// time it may leave, another sleeps until then and sends it.
#include "bench/latencyrelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string_view>

namespace {

using RelayClock = std::chrono::steady_clock;

void NoDelay(int fd)
{
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// A relay thread stays on the benchmark's cores (it inherits their taskset) and sleeps until its
// chunk is due, with a timer slack of its own so that it wakes on time.
void RelayThreadSetUp() { prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0); }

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

struct LatencyRelay::Direction {
    struct Chunk {
        RelayClock::time_point due;
        std::string bytes;  // empty: the sender closed its side
    };
    int from = -1, to = -1;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Chunk> queue;
    std::thread reader, writer;

    void Read(std::chrono::microseconds delay)
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = recv(from, buffer, sizeof buffer, 0);
            std::lock_guard lock(mutex);
            queue.push_back({RelayClock::now() + delay, n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string()});
            ready.notify_one();
            if (n <= 0) return;
        }
    }
    void Write()
    {
        for (;;) {
            Chunk chunk;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return !queue.empty(); });
                chunk = std::move(queue.front());
                queue.pop_front();
            }
            std::this_thread::sleep_until(chunk.due);
            if (chunk.bytes.empty() || !SendAll(to, chunk.bytes.data(), chunk.bytes.size())) {
                shutdown(to, SHUT_WR);
                return;
            }
        }
    }
};

LatencyRelay::LatencyRelay(int port, std::chrono::microseconds roundTrip) : target_(port), oneWay_(roundTrip / 2)
{
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 64) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("relé: no se puede escuchar en 127.0.0.1");
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

LatencyRelay::~LatencyRelay()
{
    stop_ = true;
    acceptor_.join();
    close(listen_);
    {
        std::lock_guard lock(mutex_);
        for (int fd : sockets_) shutdown(fd, SHUT_RDWR);
    }
    for (auto& d : directions_) {
        d->reader.join();
        d->writer.join();
    }
    for (int fd : sockets_) close(fd);
}

void LatencyRelay::Accept()
{
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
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
        Direction* raw = d.get();
        d->reader = std::thread([raw, delay = oneWay_] {
            RelayThreadSetUp();
            raw->Read(delay);
        });
        d->writer = std::thread([raw] {
            RelayThreadSetUp();
            raw->Write();
        });
        directions_.push_back(std::move(d));
    }
}

std::chrono::microseconds TakeLatencyArgument(int& argc, char** argv)
{
    constexpr std::string_view kName = "--latencia=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, kName.size()) != kName) continue;
        std::string value(arg.substr(kName.size()));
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
