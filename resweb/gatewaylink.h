// One exchange with the internet gateway: a connection of its own, the request sent whole, the
// answer read one byte at a time until the token "end". Every failure is one line.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/qx/qxtcp.h"

struct TGatewayAddress {
    std::string Host = "127.0.0.1";
    uint16_t Port = 2101;
    // Connecting and every receive end after these; the gateway answers within seconds.
    TCPTimeouts Timeouts{5000, 10000, 15000};
};

// Answers longer than this are cut with an error line.
inline constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

// Sends the request and hands each line of the answer to Show, in order: the answer's tokens,
// or "Error UTCPSocket n", "Error Connect n", "Error Send n" with the socket library's number,
// or "Error Receive n, <text>" when the answer stops before "end" (time-out, closed connection).
// An answer that does not begin with "#" shows nothing.
void ExchangeWithGateway(const TGatewayAddress& gateway, std::string_view request,
                         const std::function<void(const std::string& line)>& show);
