// The exchange with the internet gateway over the TCP wrappers.
#include "resweb/gatewaylink.h"

#include <cerrno>

#include "resweb/gatewayanswer.h"

namespace {

std::string ReceiveError(int32_t received)
{
    if (received == 0) return "Error Receive 0, el servidor cerró la conexión antes del final de la respuesta";
    return "Error Receive " + std::to_string(-received) + ", " + TCPErrorText(received);
}

void ReadAnswer(int32_t socket, const std::function<void(const std::string&)>& show)
{
    TAnswerReader reader;
    std::size_t bytes = 0;
    while (!reader.Done()) {
        if (bytes == kMaxAnswerBytes) {
            show("Error Receive " + std::to_string(EMSGSIZE) + ", respuesta de más de " + std::to_string(kMaxAnswerBytes) +
                 " bytes");
            return;
        }
        char byte = 0;
        const int32_t received = TCPReceive(socket, &byte, 1);
        if (received != 1) {
            show(ReceiveError(received));
            return;
        }
        ++bytes;
        if (auto line = reader.Feed(byte)) show(*line);
    }
}

}  // namespace

void ExchangeWithGateway(const TGatewayAddress& gateway, std::string_view request,
                         const std::function<void(const std::string&)>& show)
{
    const uint32_t address = TCPIpNum(gateway.Host);
    int32_t socket = 0;
    if (const int32_t rc = TCPSocket(socket); rc != 0) {
        show("Error UTCPSocket " + std::to_string(rc));
        return;
    }
    TCPSetTimeouts(socket, gateway.Timeouts);
    if (const int32_t rc = TCPConnect(socket, gateway.Port, address); rc != 0) {
        show("Error Connect " + std::to_string(rc));
        TCPClose(socket);
        return;
    }
    if (const int32_t rc = TCPSend(socket, request.data(), static_cast<int32_t>(request.size())); rc != 0)
        show("Error Send " + std::to_string(rc));
    else ReadAnswer(socket, show);
    TCPShutDown(socket, 1);
    TCPClose(socket);
}
