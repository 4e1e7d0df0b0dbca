#include "frontoffice/feeds/conecta.h"

#include <chrono>
#include <exception>
#include <limits>
#include <memory>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/feeds/feedconnection.h"
#include "frontoffice/feeds/feedmark.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/centralita.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/qx/qxtcp.h"

namespace feeds {

namespace {

bool Listed(char c)
{
    return c == ',' || c == '.' || c == ':' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void Append(std::string& text, char c)
{
    if (text.size() < kConectaMaxTexto) text.push_back(c);
}

}  // namespace

int32_t ConectaNumero(std::string_view value)
{
    if (value.empty()) return 0;
    int64_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
        if (n > std::numeric_limits<int32_t>::max()) return 0;
    }
    return static_cast<int32_t>(n);
}

int32_t ConectaCantidad(std::string_view value)
{
    std::string digits(value);
    if (const auto dot = digits.find('.'); dot != std::string::npos) digits.erase(dot, 1);
    return ConectaNumero(digits);
}

std::string ConectaAcuse(int32_t facturaId) { return kConectaAcuse + std::to_string(facturaId); }

void TConectaReader::Feed(std::string_view bytes, const std::function<void(const ConectaCharge&)>& charge)
{
    for (char c : bytes) {
        const bool blank = !Listed(c);
        if (!inValue_) {
            if (c == ':') inValue_ = true;
            else if (!blank || !name_.empty()) Append(name_, blank ? ' ' : c);
            continue;
        }
        if (!blank) {
            Append(value_, c);
            continue;
        }
        if (value_.empty()) continue;
        const bool ended = Apply();
        name_.clear();
        value_.clear();
        inValue_ = false;
        if (ended) {
            const ConectaCharge done = std::move(charge_);
            charge_ = {};
            if (charge) charge(done);
        }
    }
}

bool TConectaReader::Apply()
{
    if (name_ == "FACTURA ID") charge_.FacturaId = ConectaNumero(value_);
    else if (name_ == "CANTIDAD") charge_.Cantidad = ConectaCantidad(value_);
    else if (name_ == "CONCEPTO") charge_.Concepto = value_;
    else if (name_ == "HABITACION") {
        charge_.Habitacion = ConectaNumero(value_);
        return true;
    }
    return false;
}

LL_RECORD ConectaEvento(const ConectaCharge& c, uint16_t fecha, int32_t hora)
{
    LL_RECORD ll{};
    ll.Fecha = fecha;
    ll.Hora = hora;
    ll.Extension = static_cast<uint16_t>(c.Habitacion);
    (void)ll.Numero.SetRaw(std::string_view(c.Concepto).substr(0, 25));  // ASCII only: letters, digits, ",.:"
    ll.Importe = c.Cantidad;
    ll.Origen = kOrigenPayTv;
    return ll;
}

std::string ConectaTexto(const ConectaCharge& c)
{
    return "FACTURA ID " + std::to_string(c.FacturaId) + " CANTIDAD " + std::to_string(c.Cantidad) + " CONCEPTO " + c.Concepto +
           " HABITACION " + std::to_string(c.Habitacion);
}

namespace {

// The charge posted; what its work throws is an internal error of that charge alone (its group
// rolled back as the exception left it), and the link goes on serving.
ConectaPosting PostCatching(const ConectaCharge& c)
{
    try {
        return PostConectaCharge(c);
    } catch (const std::exception& e) {
        DebugLog(std::string("Error interno grabando un cargo CONECTA: ") + e.what());
    } catch (...) {
        DebugLog("Error interno grabando un cargo CONECTA");
    }
    DbReport(DbReportKind::Message, "Error interno: cargo CONECTA no grabado: " + ConectaTexto(c));
    return ConectaPosting::Failed;
}

// A mark of earlier versions, whose fingerprint also took the posting day: the day it was written
// (or the day before, when midnight passed between the posting and the mark).
bool MarcaConDia(const FeedMark& hecha, uint64_t huella)
{
    for (const int32_t d : {int32_t{hecha.Fecha}, int32_t{hecha.Fecha} - 1})
        if (d > 0 && hecha.Huella == LineFingerprint(huella, std::to_string(d))) return true;
    return false;
}

}  // namespace

ConectaPosting PostConectaCharge(const ConectaCharge& c)
{
    LL_RECORD ll = ConectaEvento(c, TodaysDate(), TimeOfDay());
    if (c.Habitacion > std::numeric_limits<uint16_t>::max()) {
        // Kept in 16 bits it would charge another room.
        DebugLog("Cargo CONECTA de una habitación inexistente: " + ConectaTexto(c));
        return ConectaPosting::NotStored;
    }
    if (ll.Extension == 0 || ll.Fecha == 0 || ll.Importe == 0) return ConectaPosting::NotStored;
    // A charge with an id leaves its mark in its group: sent again because its acknowledgement or
    // its commit's answer was lost, on any later day, it is acknowledged and not posted twice.
    const std::string marca = "CONECTA FACTURA ID " + std::to_string(c.FacturaId);
    const uint64_t huella = LineFingerprint(kHuellaVacia, ConectaTexto(c));
    FeedMark hecha;
    int rc = c.FacturaId != 0 ? ReadFeedMark(kMarcaConecta, marca, hecha) : 0;
    if (rc == 0 && hecha.Lineas == 1 && (hecha.Huella == huella || MarcaConDia(hecha, huella))) {
        DebugLog("Cargo CONECTA ya grabado, se contabiliza otra vez: " + ConectaTexto(c));
        return ConectaPosting::Stored;
    }
    if (rc == 0) {
        recordstore::WriteGroup group(DbEngine());
        rc = group.Status();
        if (rc == 0) rc = CargarYGrabarLlamada(ll);
        if (rc == 0 && c.FacturaId != 0) rc = WriteFeedMark(kMarcaConecta, marca, {1, huella});
        if (rc == 0) rc = group.Commit();
    }
    if (rc == 0) return ConectaPosting::Stored;
    DebugLog("Cargo CONECTA no grabado (error " + std::to_string(rc) + "): " + ConectaTexto(c));
    return ConectaPosting::Failed;
}

TConectaLink::End TConectaLink::Run(uint32_t host, uint16_t port)
{
    int32_t s = 0;
    if (TCPSocket(s) != 0) return End::NoSocket;
    socket_.store(s);
    // Closed on every way out, also when the work throws (unless Close took it already).
    struct Release {
        std::atomic<int32_t>& socket;
        ~Release()
        {
            if (const int32_t own = socket.exchange(0); own != 0) TCPClose(own);
        }
    } release{socket_};
    if (closing_.load()) return End::Closed;
    if (TCPConnect(s, port, host) != 0) return closing_.load() ? End::Closed : End::NoConnection;
    TCPTimeouts timeouts = TCPDefaultTimeouts();
    timeouts.Receive = -1;  // silent for hours between films
    (void)TCPSetTimeouts(s, timeouts);

    TThreadDbReporter redirect([](DbReportKind, const std::string& text) { DebugLog(text); });
    const std::unique_ptr<TWorkerConnection> connection = OpenFeedConnection(sinBase_);
    // No connection: nothing read, posted or acknowledged; CONECTA sends it again.
    if (connection->Status() != 0) return End::NoDatabase;
    {
        TConectaReader reader;
        char buffer[4096];
        bool sending = true;
        for (int32_t n; sending && (n = TCPReceive(s, buffer, sizeof buffer)) > 0;) {
            reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), [&](const ConectaCharge& c) {
                // After a failed send nothing more is posted: CONECTA sends again what it has not
                // seen acknowledged.
                if (!sending || PostCatching(c) == ConectaPosting::Failed) return;
                const std::string acuse = ConectaAcuse(c.FacturaId);
                if (TCPSend(s, acuse.data(), static_cast<int32_t>(acuse.size())) != 0) sending = false;
                else ++acknowledged_;
            });
        }
    }
    return End::Closed;
}

TConectaLink::End TConectaLink::Serve(uint32_t host, uint16_t port, const std::function<void(const std::string& motivo)>& fallo,
                                      int32_t esperaMs)
{
    for (bool told = false;; ++restarts_) {
        std::string motivo;  // empty: the work threw
        try {
            if (const End end = Run(host, port); end != End::NoDatabase) return end;
            motivo = sinBase_;
        } catch (const std::exception& e) {
            DebugLog(std::string("Error interno en la conexión con CONECTA: ") + e.what());
        } catch (...) {
            DebugLog("Error interno en la conexión con CONECTA");
        }
        if (!told && fallo) fallo(motivo);
        told = true;
        std::unique_lock lock(waitMutex_);
        if (closed_.wait_for(lock, std::chrono::milliseconds(esperaMs), [this] { return closing_.load(); })) return End::Closed;
    }
}

void TConectaLink::Close()
{
    {
        std::lock_guard lock(waitMutex_);  // a Serve about to wait sees it
        closing_.store(true);
    }
    closed_.notify_all();
    if (const int32_t s = socket_.exchange(0); s != 0) TCPClose(s);
}

}  // namespace feeds
