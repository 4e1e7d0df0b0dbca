// The result codes of the internet-booking gateway with their texts, shared by the gateway and
// the windows that show its request log.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct GatewayResult {
    int32_t Codigo;
    const char* Texto;
};

extern const std::array<GatewayResult, 31> GatewayResults;

// The text of a result code among the table's entries; empty for a code the table does not know.
std::string GatewayResultText(int32_t codigo);
