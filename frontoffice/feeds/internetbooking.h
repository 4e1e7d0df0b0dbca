// What the gateway does with a booking or an authorisation whose tokens passed: the booking checks
// against the agency's online settings and its free allotment, the client, the booking with its
// prices and prepayment, the answer, and the prepayment invoice of an authorisation. Runs on the
// connection's thread, with a connection of the thread's own.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/feeds/internetrequest.h"

class TRedodid;

namespace feeds {

inline constexpr int32_t kIrFaltaApellido = 101;
inline constexpr int32_t kIrFaltaSalida = 103;
inline constexpr int32_t kIrFaltanPersonas = 104;
inline constexpr int32_t kIrFaltaEmail = 105;
inline constexpr int32_t kIrFaltanHabitaciones = 106;
inline constexpr int32_t kIrFaltaTelefono = 107;
inline constexpr int32_t kIrFaltaDni = 112;
inline constexpr int32_t kIrFaltaFax = 113;
inline constexpr int32_t kIrEmailErroneo = 205;
inline constexpr int32_t kIrEntradaPasada = 300;
inline constexpr int32_t kIrSalidaAnterior = 301;
inline constexpr int32_t kIrEstanciaMaxima = 302;
inline constexpr int32_t kIrEstanciaMinima = 306;
inline constexpr int32_t kIrSinDisponibilidad = 400;
inline constexpr int32_t kIrRechazada = 401;

// Room types 1..20 available on every night of the stay (index 0 unused).
using InternetAvailability = std::array<bool, kInternetMaxRoomType + 1>;

// The booking checks in their order (the first failing one sets the result), then the room lines,
// the availability and the walk over the agency's free allotment night by night.
void CheckInternetBooking(TInternetRequest& request, const AgInetRecord& agencia, InternetAvailability& disponible);

// Prepayment of an invoice base: 0 with the "Prepago" flag off; else base × nights to prepay /
// (nights + 1) halves to even, or base × percentage / 100 halves away from zero; the VAT step
// p × (100 + vat) / 100 halves to even. False when an amount leaves 32 bits.
struct Prepayment {
    int32_t Base = 0, Iva = 0, Prepago = 0;  // Prepago with VAT
};
bool CalcPrepago(int64_t base, int64_t iva, int32_t noches, const AgInetRecord& agencia, double ivaPorcentaje, Prepayment& out);
// The same from the booking's current invoice and the prepayment VAT class of the general data today.
bool CalcPrepago(const TRedodid& redodid, const AgInetRecord& agencia, Prepayment& out);

// The client of the request: the one of its document number (CLDNI), whose empty fields take the
// request's values (rewritten when one did); else a new one, numbered and stored under the CLIENTE
// file lock unless `guardar` is false (a price enquiry: number 0). 0, or the record-store code.
[[nodiscard]] int InternetClient(const IR_RECORD& request, const AgInetRecord& agencia, bool guardar, CL_RECORD& cliente);

// What a connection needs beyond the request: the warning hook of the invoice computation (empty:
// the thread's reporter) and the time-out of a saved booking ("Min. temporizador" not 0).
struct InternetHooks {
    std::function<void(const std::string&)> Aviso;
    std::function<void(int32_t localizador, int minutos)> Temporizador;
};

// A booking that passed its checks: client, booking, invoice computation, prepayment, prices of the
// nights and save with the request record in the save's group (request.Recorded; a price enquiry
// stops after the prepayment: nothing saved). A booking's client is stored in the same outer group
// (the CLIENTE lock taken before it): a refused booking stores no client and names no new one. The
// result code: 400 when the save found the allotment taken meanwhile ("No hay cupo"), 401 for any
// other failure. A commit answered as failed is read back: the request record stored with the
// same values is the booking stored (0); when that cannot be read, request.OutcomeUnknown.
int32_t CreateInternetBooking(TInternetRequest& request, const AgInetRecord& agencia, const InternetHooks& hooks,
                              TRedodid& redodid, Prepayment& prepago);

// A booking: a repeat of a request that stored a booking of the agency today or yesterday is
// answered with that booking, nothing stored; else checks, then (result 0) client, booking, prices,
// prepayment, save; answer and the request record's values. The result is in request.Resultado;
// the answer is built unless the outcome could not be found out (request.OutcomeUnknown).
void ProcessInternetBooking(TInternetRequest& request, const AgInetRecord& agencia, const InternetHooks& hooks,
                            std::string& answer);

// An authorisation: applies only to a booking of this agency that a request of this agency with
// result 0 created, that no request authorised yet and that carries a prepayment (ReadBookingRequests);
// then the prepayment invoice (option "Facturas de prepagos"), the header's date at 63 and its
// prepayment, and the request record, in one write group: any failure stores none of them and
// answers 401; a commit answered as failed whose record is stored answers as stored. False when
// it does not apply (kind None, nothing logged or answered) or its outcome could not be found out
// (request.OutcomeUnknown, nothing answered).
bool AuthoriseInternetBooking(TInternetRequest& request, const AgInetRecord& agencia, std::string& answer);

// Either of the above by the request's kind; false when nothing is to be logged or answered.
bool ProcessInternetRequest(TInternetRequest& request, const AgInetRecord& agencia, const InternetHooks& hooks,
                            std::string& answer);

}  // namespace feeds
