// A stand-in of the internet gateway for tests: it listens on a loopback port the system
// chooses, reads each request up to "#end#" and answers with the text it was given, or keeps
// the connection open without a word.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeGateway {
public:
    FakeGateway()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::listen(listener_, 8) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeGateway()
    {
        ::shutdown(listener_, SHUT_RDWR);  // ends the blocked accept
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
        for (int fd : held_) ::close(fd);
    }
    FakeGateway(const FakeGateway&) = delete;
    FakeGateway& operator=(const FakeGateway&) = delete;

    uint16_t Port() const { return port_; }

    // What the next connections get; Silent: nothing, the connection stays open.
    void Answer(std::string text)
    {
        std::lock_guard lock(m_);
        answer_ = std::move(text);
        silent_ = false;
    }
    void Silent()
    {
        std::lock_guard lock(m_);
        silent_ = true;
    }
    std::vector<std::string> Requests() const
    {
        std::lock_guard lock(m_);
        return requests_;
    }

private:
    void Serve()
    {
        for (;;) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;
            }
            std::string request;
            char buffer[512];
            while (request.find("#end#") == std::string::npos && request.size() < 65536) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            std::unique_lock lock(m_);
            requests_.push_back(request);
            if (silent_) {
                held_.push_back(fd);
                continue;
            }
            const std::string answer = answer_;
            lock.unlock();
            if (!answer.empty()) { [[maybe_unused]] const auto sent = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL); }
            ::close(fd);
        }
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex m_;
    std::string answer_;
    bool silent_ = false;
    std::vector<std::string> requests_;
    std::vector<int> held_;  // silent connections, closed at the end
};
