// The internet-booking gateway's request keys as the request windows show them: captions and field
// widths.
#pragma once
#include <array>

struct GatewayRequestKey {
    const char* Clave;
    const char* Titulo;  // empty: the row has no caption
    int Ancho;           // character cells; 0 for the check box
};

extern const std::array<GatewayRequestKey, 15> GatewayRequestKeys;
