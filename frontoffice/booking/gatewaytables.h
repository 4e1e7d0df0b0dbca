// The internet-booking gateway's tables the request windows show: the result codes of its answers
// with their texts, and the captions and field widths of its request keys.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct GatewayResult {
    int32_t Codigo;
    const char* Texto;
};

struct GatewayRequestKey {
    const char* Clave;
    const char* Titulo;  // empty: the row has no caption
    int Ancho;           // character cells; 0 for the check box
};

extern const std::array<GatewayResult, 31> GatewayResults;
extern const std::array<GatewayRequestKey, 15> GatewayRequestKeys;

// The text of a result code among the table's entries; empty for a code the table does not know.
std::string GatewayResultText(int32_t codigo);
