// TPayLink: charges a guest's card through the PayLink service (TCP, one 256-byte request and one
// 256-byte reply per operation). A magnetic-stripe reader on a serial port delivers the card's
// tracks; the result of an operation is a card-payment record (FJ_RECORD, file FACTTARJ).
//
// Threads: the reader's characters arrive on the main thread (the port's poll timer); Transact
// runs on the invoice's print thread. The tracks and the card-complete flag are shared between
// the two and kept under a lock; the card-read event is called on the main thread.
//
// Track data stays in memory: it never reaches a file or the debug log. The debug copies of the
// request and the reply (settings key `debug`) carry no tracks and a masked card number.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "frontoffice/client/records/facttarj.h"
#include "platform/qx/qxtcp.h"

class TSerialPort;
class TPayLink;

// Shows the swipe dialog ("Leer tarjeta de crédito") modally until the card is complete
// (`TPayLink::CardComplete`) or the operator cancels; called by Transact on its own thread, so the
// hook shows the dialog on the main thread and waits for it. A window folder sets it at start
// (`SetReadCreditCardHook`); without a hook a missing card counts as a cancelled swipe.
using TReadCreditCardHook = std::function<void(TPayLink& payLink)>;
void SetReadCreditCardHook(TReadCreditCardHook hook);

class TPayLink {  // one per workstation with a card reader
public:
    static constexpr int32_t kTrackLength = 80;
    static constexpr int32_t kMessageLength = 256;
    static constexpr int32_t kCancelada = 999;  // result and response code of a cancelled swipe

    TPayLink();
    ~TPayLink();
    TPayLink(const TPayLink&) = delete;
    TPayLink& operator=(const TPayLink&) = delete;

    int32_t Importe = 0;     // amount of the operation, >= 0 (the absolute value is sent)
    char Operacion = 'V';    // 'V' sale, 'D' refund, 'T' test
    int32_t NumFactura = 0;  // invoice the operation belongs to
    char Serie = ' ';        // that invoice's series letter
    int32_t Resultado = 0;   // 0 success; socket error, -1, or the numeric response code
    FJ_RECORD Tarjeta{};     // card record of the last operation
    // Card-read event (empty = none), called on the main thread with this object. Another thread
    // sets or clears it through SetOnTarjetaLeida.
    std::function<void(TPayLink*)> OnTarjetaLeida;

    // Time-outs of the service's socket (the reply is read whole within Receive).
    TCPTimeouts Timeouts{10000, 10000, 60000};

    // Sets the card-read event under the object's lock (callable from any thread).
    void SetOnTarjetaLeida(std::function<void(TPayLink*)> handler);
    void ClearOnTarjetaLeida() { SetOnTarjetaLeida(nullptr); }

    // Opens the reader on COM<port> (1..8: character mode); another port leaves the reader in line
    // mode, in which no card is ever completed. False when the port cannot be opened.
    bool OpenPort(int32_t port);
    TSerialPort& Reader() { return *reader_; }

    // Clears both tracks and the card record; card complete := false; track 1, position 1.
    void Reset();
    // One operation with Importe, Operacion, NumFactura and Serie: result in Resultado and
    // Tarjeta. A card not yet read shows the swipe dialog first; a cancelled swipe sends nothing
    // (Resultado 999, response "999", invoice number 0). The service is GENDAT's address and port.
    void Transact();
    // Same, against the service at address:port (IPv4 numbered as TCPIpNum gives it).
    void Transact(uint32_t address, uint16_t port);

    // Takes stripe characters: '%' starts track 1 (and a new card), ';' track 2, '?' ends the
    // current track (the end of track 2 completes the card and raises the card-read event); other
    // characters are kept up to 80 per track. Called by the reader; tests call it directly.
    void CharsRead(std::string_view chars);
    bool CardComplete() const { return complete_.load(); }
    // The swipe dialog's cancel button: a Transact waiting for the card gives up.
    void CancelSwipe() { cancelled_.store(true); }
    bool SwipeCancelled() const { return cancelled_.load(); }

    // The 256 bytes of the request for the tracks held; the 256 bytes of a reply into Tarjeta and
    // Resultado (the card number kept masked to its last four digits).
    std::string BuildRequest() const;
    void ParseReply(const char* reply);

    // What Resultado means, for the caller's message: the response text, "El servicio PayLink no
    // responde" (-1) or the connection's failure.
    std::string TextoResultado() const;
    // Text of a response code, compared on its first three characters; "Error desconocido " else.
    static std::string GetTexto(std::string_view codigo);
    // A card number with all but its last four characters replaced by '*'.
    static std::string MaskCardNumber(std::string_view number);

private:
    void OnReaderChars();
    std::string ComposeRequest(bool masked) const;
    static void WriteDebugCopy(const char* name, const std::string& text);

    std::unique_ptr<TSerialPort> reader_;
    mutable std::mutex m_;  // tracks, position, OnTarjetaLeida
    char track1_[kTrackLength]{};
    char track2_[kTrackLength]{};
    int32_t track_ = 1;
    int32_t position_ = 1;
    std::atomic<bool> complete_{false};
    std::atomic<bool> cancelled_{false};
    bool fromService_ = false;  // Resultado came from a reply or a cancelled swipe
};

// The workstation's instance; nullptr when no reader is configured (settings key `lectortarjeta`
// 0 or missing). StartPayLink creates it and opens its port (main thread, after the settings are
// read); StopPayLink frees it at program end.
TPayLink* GlobalPayLink();
void StartPayLink();
void StopPayLink();
