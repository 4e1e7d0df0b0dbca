// A TCP relay on 127.0.0.1 that holds back every chunk of bytes it passes on, so that a client
// reaching a server through it waits a set round trip as on a network: the benchmarks' check of the
// round-trip arithmetic on a real socket (`--latencia=1ms`). Used by the benchmarks only.
#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LatencyRelay {
public:
    // Listens on a free port of 127.0.0.1 and passes each connection on to 127.0.0.1:`port`, the
    // bytes of each direction held back for half of `roundTrip`. Throws when it cannot listen.
    LatencyRelay(int port, std::chrono::microseconds roundTrip);
    ~LatencyRelay();
    LatencyRelay(const LatencyRelay&) = delete;
    LatencyRelay& operator=(const LatencyRelay&) = delete;

    int Port() const { return port_; }

private:
    struct Direction;
    void Accept();
    void Relay(int client);

    int target_;
    std::chrono::microseconds oneWay_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> sockets_;
    std::vector<std::unique_ptr<Direction>> directions_;
};

// "--latencia=1ms" (also "500us", "2ms"): the round trip; 0 when the argument is absent, -1 when
// it cannot be read. The argument is taken out of argv.
std::chrono::microseconds TakeLatencyArgument(int& argc, char** argv);
