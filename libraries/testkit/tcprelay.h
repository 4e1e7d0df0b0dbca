// A TCP forwarder on the loopback for tests: what a client sends to Port() goes to the target and
// back. Told to, it stops forwarding while it keeps every socket open, as a server (or a network)
// gone silent: the client's system still acknowledges what it sends.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TcpRelay {
public:
    TcpRelay(const std::string& targetHost, int targetPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int Port() const { return port_; }
    int Connections() const;  // accepted so far
    // Every connection, those accepted later included, stops forwarding (Resume: forwards again).
    void Silence();
    void Resume();
    // Only the connection accepted as `index` (0 the first) stops forwarding.
    void SilenceConnection(int index);
    // That connection ends both ways, as the client's system ends one whose peer stays silent.
    void Cut(int index);

private:
    struct Pair {
        int client = -1, server = -1;
        bool silent = false;
    };
    void Run();

    std::string host_;
    int targetPort_ = 0;
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Pair> pairs_;
    bool silent_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The TCP settings of one of this process's sockets.
struct TcpSettings {
    bool keepalive = false;
    int idleSeconds = 0, intervalSeconds = 0, probes = 0, userTimeoutMs = 0;
    bool operator==(const TcpSettings&) const = default;
};
// Those of every socket of this process connected to 127.0.0.1:`port` (a relay's clients).
std::vector<TcpSettings> TcpSettingsOfSocketsTo(int port);
