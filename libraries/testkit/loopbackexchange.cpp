/*
 * Makes one blocking TCP exchange and returns whatever bytes arrived before the peer closed, an
 * error occurred or the wait ran out.
 */
#include "libraries/testkit/loopbackexchange.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

std::string ExchangeFrom(uint32_t from, uint16_t port, std::string_view request, int plazoMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return "";
    // Milliseconds are split into seconds and microseconds: 1500 gives 1 and 500000. On Linux the
    // send timeout limits connect as well.
    const timeval plazo{plazoMs / 1000, (plazoMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &plazo, sizeof plazo);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &plazo, sizeof plazo);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(from);
    std::string answer;
    // Binding first fixes the address the peer sees; port 0 lets the system choose the local port.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buf[512];
            for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}
