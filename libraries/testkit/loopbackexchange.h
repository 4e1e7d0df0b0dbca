// One request over the loopback from a given local address (127.0.0.x), as a peer on another
// machine makes it: connect to 127.0.0.1:`port`, send the request, read to the peer's close.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The answer, empty when none came: each step (connect, send, every read) within `plazoMs`.
std::string ExchangeFrom(uint32_t from, uint16_t port, std::string_view request, int plazoMs = 5000);
