#include "frontoffice/redodidtion/paylink.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "frontoffice/client/records/gendat.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/serialport.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "platform/qx/maskedit.h"

namespace {

constexpr std::string_view kTag = "#KVTPV#";

std::mutex hookMutexPaylink;
TReadCreditCardHook readCreditCardHook;

std::unique_ptr<TPayLink> globalPayLink;

// Columns of the request and the reply, numbered from 1 as the service's layout numbers them.
void Put(std::string& message, int column, std::string_view text)
{
    const std::size_t at = static_cast<std::size_t>(column - 1);
    const std::size_t n = std::min(text.size(), message.size() - at);
    message.replace(at, n, text.substr(0, n));
}

std::string_view Columns(const char* message, int first, int last)
{
    return std::string_view(message + first - 1, static_cast<std::size_t>(last - first + 1));
}

// The reply's fields are copied as they stand, blanks included; a field wider than its record
// string is cut.
template <std::size_t N> void Take(PStr<N>& field, std::string_view text) { (void)field.SetRaw(text.substr(0, N)); }

// The response code field as a number, blanks ignored; -1 when it holds anything but digits
// (an unreadable reply is a failure, never a success).
int32_t ResponseNumber(std::string_view field)
{
    int64_t value = 0;
    bool digits = false;
    for (const char c : field) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return -1;
        digits = true;
        value = value * 10 + (c - '0');
        if (value > 999999999) return -1;
    }
    return digits ? static_cast<int32_t>(value) : -1;
}

int32_t TwoDigits(std::string_view text)
{
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return 0;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

}  // namespace

void SetReadCreditCardHook(TReadCreditCardHook hook)
{
    std::lock_guard lock(hookMutexPaylink);
    readCreditCardHook = std::move(hook);
}

TPayLink::TPayLink() : reader_(std::make_unique<TSerialPort>())
{
    reader_->OnCharsRead = [this](TSerialPort*) { OnReaderChars(); };
    Reset();
}

TPayLink::~TPayLink()
{
    if (reader_->IsOpen()) reader_->Close();
}

void TPayLink::SetOnTarjetaLeida(std::function<void(TPayLink*)> handler)
{
    std::lock_guard lock(m_);
    OnTarjetaLeida = std::move(handler);
}

bool TPayLink::OpenPort(int32_t port)
{
    if (port >= 1 && port <= 8) {
        reader_->SetCommPort(port - 1);
        reader_->DataType = 0;  // single characters, so that OnCharsRead is raised
    }
    return reader_->Open();
}

void TPayLink::Reset()
{
    std::lock_guard lock(m_);
    std::memset(track1_, 0, sizeof track1_);
    std::memset(track2_, 0, sizeof track2_);
    track_ = 1;
    position_ = 1;
    complete_.store(false);
    cancelled_.store(false);
    Tarjeta = FJ_RECORD{};
}

void TPayLink::OnReaderChars()
{
    std::array<char, 256> buffer{};
    while (reader_->InQueCount() > 0) {
        int32_t count = static_cast<int32_t>(buffer.size());
        reader_->ReadChars(buffer.data(), count);
        if (count <= 0) break;
        CharsRead(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
}

void TPayLink::CharsRead(std::string_view chars)
{
    for (const char c : chars) {
        std::function<void(TPayLink*)> event;
        {
            std::lock_guard lock(m_);
            if (c == '%') {
                complete_.store(false);
                track_ = 1;
                position_ = 1;
            } else if (c == ';') {
                track_ = 2;
                position_ = 1;
            } else if (c == '?') {
                if (track_ == 2) {
                    complete_.store(true);
                    event = OnTarjetaLeida;
                }
            } else if (position_ <= kTrackLength) {
                (track_ == 1 ? track1_ : track2_)[position_ - 1] = c;
                ++position_;
            }
        }
        if (event) event(this);  // outside the lock: the handler may reset or transact
    }
}

std::string TPayLink::BuildRequest() const { return ComposeRequest(false); }

// The request; for its debug copy (masked) the tracks and the expiry stay blank and the card
// number shows its last four digits only.
std::string TPayLink::ComposeRequest(bool masked) const
{
    char track1[kTrackLength];
    char track2[kTrackLength];
    {
        std::lock_guard lock(m_);
        std::memcpy(track1, track1_, sizeof track1);
        std::memcpy(track2, track2_, sizeof track2);
    }
    const std::string_view t2(track2, sizeof track2);
    const std::size_t separator = t2.find('=');
    const std::string_view number = t2.substr(0, std::min<std::size_t>(separator, 20));

    std::string request(kMessageLength, ' ');
    Put(request, 1, kTag);
    request[7] = Operacion;
    Put(request, 9, masked ? MaskCardNumber(number) : std::string(number));
    if (separator != std::string_view::npos && !masked) {
        const std::string_view expiry = t2.substr(separator + 1);
        Put(request, 29, expiry.substr(std::min<std::size_t>(2, expiry.size()), 2));  // month: 3rd, 4th after '='
        Put(request, 31, expiry.substr(0, 2));                                        // year: 1st, 2nd
    }
    if (!masked) {
        Put(request, 33, std::string_view(track1, sizeof track1));
        Put(request, 113, t2);
    }
    // The amount and the invoice overlay the end of the track-2 copy.
    const int32_t importe = static_cast<int32_t>(std::min<int64_t>(std::llabs(static_cast<int64_t>(Importe)), INT32_MAX));
    Put(request, 153, std::string(10, ' '));
    Put(request, 153, MaskEdit(importe, "LZZZZZZZZZ9").substr(0, 10));
    Put(request, 163, "Factura " + FormatNumeroFactura(NumFactura, Serie));
    std::replace(request.begin(), request.end(), '\0', ' ');
    return request;
}

void TPayLink::ParseReply(const char* reply)
{
    Tarjeta = FJ_RECORD{};
    Tarjeta.Factura = NumFactura;
    Tarjeta.Serie = Serie;
    Tarjeta.Fecha = UnEditDate(Columns(reply, 39, 46), "DDMMAAAA");
    Tarjeta.Hora = TwoDigits(Columns(reply, 47, 48)) * 360000 + TwoDigits(Columns(reply, 49, 50)) * 6000;
    Tarjeta.Operacion = Operacion;
    Take(Tarjeta.Comercio, Columns(reply, 9, 28));
    Take(Tarjeta.Respuesta1, Columns(reply, 29, 38));
    Tarjeta.Aprobada = reply[50];
    Take(Tarjeta.CodigoRespuesta, Columns(reply, 52, 54));
    Resultado = ResponseNumber(Columns(reply, 52, 61));
    fromService_ = true;
    Take(Tarjeta.Autorizacion, Columns(reply, 62, 71));
    Take(Tarjeta.OperacionPayLink, Columns(reply, 72, 81));
    Take(Tarjeta.OperacionSistema, Columns(reply, 82, 91));
    Tarjeta.Importe = Importe;
    // Only the last four digits are kept: the record is stored and shown, never used to charge.
    Take(Tarjeta.Tarjeta, MaskCardNumber(Columns(reply, 102, 121)));
    Take(Tarjeta.Caducidad, Columns(reply, 122, 125));
    Take(Tarjeta.Respuesta2, Columns(reply, 126, 165));
}

void TPayLink::Transact() { Transact(0, 0); }

void TPayLink::Transact(uint32_t address, uint16_t port)
{
    if (address == 0 && port == 0) {
        const GD_RECORD gd = DatosGenerales();
        address = gd.IpIntermediario;
        port = static_cast<uint16_t>(gd.PuertoIntermediario);
    }
    Tarjeta = FJ_RECORD{};    // a failed operation leaves no record of an earlier one behind
    cancelled_.store(false);  // a cancel counts for the operation it was pressed in
    if (!complete_.load()) {
        TReadCreditCardHook hook;
        {
            std::lock_guard lock(hookMutexPaylink);
            hook = readCreditCardHook;
        }
        if (hook) hook(*this);
    }
    if (!complete_.load() || cancelled_.load()) {  // a cancel pressed as the swipe ended still cancels
        Take(Tarjeta.CodigoRespuesta, "999");
        Resultado = kCancelada;
        fromService_ = true;
        return;
    }

    int32_t socket = 0;
    fromService_ = false;
    Resultado = TCPSocket(socket);
    if (Resultado != 0) return;
    (void)TCPSetTimeouts(socket, Timeouts);
    Resultado = TCPConnect(socket, port, address);
    if (Resultado == 0) {
        std::string request = BuildRequest();
        WriteDebugCopy("paylink.in", ComposeRequest(true));
        std::array<char, kMessageLength> reply{};
        const int32_t sent = TCPSend(socket, request.data(), kMessageLength);
        std::fill(request.begin(), request.end(), ' ');  // the tracks do not stay behind in memory
        if (sent != 0) {
            Resultado = -1;
        } else if (const int32_t got = TCPReceiveAll(socket, reply.data(), kMessageLength); got != kMessageLength) {
            // Nothing, part of a reply or no reply in time: refused whole.
            Resultado = -1;
            if (DebugMode()) DebugLog("PayLink: respuesta incompleta (" + std::to_string(got) + ")");
        } else {
            ParseReply(reply.data());
            std::string copy(reply.data(), reply.size());
            Put(copy, 102, MaskCardNumber(copy.substr(101, 20)));
            WriteDebugCopy("paylink.out", copy);
        }
        (void)TCPShutDown(socket, 2);
    }
    (void)TCPClose(socket);
}

std::string TPayLink::GetTexto(std::string_view codigo)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTextos{{
        {"000", "Venta aprobada"},
        {"101", "Tarjeta caducada"},
        {"102", "Tarjeta en lista negra"},
        {"107", "Llamar al emisor de la tarjeta"},
        {"180", "Tarjeta no soportada"},
        {"190", "Denegada por varios motivos"},
        {"191", "Denegada: No se tiene acceso al centro autorizador"},
        {"202", "Tarjeta en lista negra"},
        {"644", "Error de formato de petición"},
        {"904", "Error de formato"},
        {"909", "No se tiene acceso al centro autorizador"},
        {"999", "Operación cancelada"},
    }};
    const std::string_view code = codigo.substr(0, 3);
    for (const auto& [key, text] : kTextos)
        if (key == code) return std::string(text);
    return "Error desconocido ";
}

std::string TPayLink::TextoResultado() const
{
    if (!fromService_) {
        if (Resultado == -1) return "El servicio PayLink no responde";
        return "No se puede conectar con el servicio PayLink: " + TCPErrorText(Resultado);
    }
    if (Resultado == -1) return "Respuesta ilegible del servicio PayLink";
    const std::string codigo = Tarjeta.CodigoRespuesta.Raw();
    const std::string texto = GetTexto(codigo);
    return texto == "Error desconocido " ? texto + codigo : texto;
}

std::string TPayLink::MaskCardNumber(std::string_view number)
{
    std::string masked(number);
    const std::size_t end = masked.find_last_not_of(' ');
    if (end == std::string::npos) return masked;
    std::size_t keep = 0;
    for (std::size_t i = end + 1; i-- > 0;) {
        if (masked[i] == ' ') continue;
        if (keep < 4) ++keep;
        else masked[i] = '*';
    }
    return masked;
}

// Debug copies (settings key `debug`) go to the `localdata` value followed by the name; a file
// that cannot be made is skipped.
void TPayLink::WriteDebugCopy(const char* name, const std::string& text)
{
    if (!DebugMode()) return;
    std::ofstream out(FolderFile(GetIniEntry(inikey::localdata), name), std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

TPayLink* GlobalPayLink() { return globalPayLink.get(); }

void StartPayLink()
{
    const int32_t port = GetIniInt(inikey::lectortarjeta);
    if (port == 0) return;
    globalPayLink = std::make_unique<TPayLink>();
    (void)globalPayLink->OpenPort(port);  // a port that cannot be opened completes no card
}

void StopPayLink() { globalPayLink.reset(); }
