// The four point-of-sale ticket layouts ("Vectron", "Zorvel 2000", "FrontRest", "Cargos manuales"),
// their number readers and the LLAMADAS event a ticket becomes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "frontoffice/client/records/llamadas.h"

namespace feeds {

// Point-of-sale types of DEFCENT.
inline constexpr int32_t kTpvVectron = 1;
inline constexpr int32_t kTpvZorvel = 2;
inline constexpr int32_t kTpvFrontRest = 3;
inline constexpr int32_t kTpvManual = 4;

// One ticket as read; numbers in 64 bits until they are checked against the event's fields.
struct TpvTicket {
    int64_t Room = 0;
    int64_t Amount = 0;  // hundredths, negative for a refund
    uint16_t Date = 0;
    int32_t Time = 0;  // hundredths of a second since midnight
    int32_t Account = 0;
    int64_t LineNumber = 0;
    std::string TicketText;  // bytes as they stand in the file
};

// Columns from..to (1-based, inclusive) of a line; what lies beyond its end is left out.
std::string_view Columnas(std::string_view line, int from, int to);
// Every decimal digit of the field joined; negative when a minus sign occurs anywhere; 0 without digits.
int64_t LeerDigitos(std::string_view field);
// Digits, or with a comma the whole part and the decimals (blanks cut, padded to two) joined.
int64_t LeerComaDecimal(std::string_view field);
// "hh?mm?ss" in hundredths of a second.
int32_t LeerHora(std::string_view field);

// "Vectron": key,value; pairs after the first 11 characters of a line starting "9200". False
// for any other line. `cuentaTpv` is the account every applied pair sets.
bool ParseVectron(std::string_view line, int32_t cuentaTpv, TpvTicket& t);
// "Zorvel 2000": the fields all tickets of a line share.
void ParseZorvel(std::string_view line, TpvTicket& t);
// Whether a "Zorvel 2000" line carries five amount columns.
bool IsZorvelLarga(std::string_view line);
// Amount k (1..5) of a long line, or the single amount (k = 0) of a short one.
int64_t ZorvelImporte(std::string_view line, int k);
// "FrontRest": false for a line shorter than 114 characters.
bool ParseFrontRest(std::string_view line, TpvTicket& t);
// "Cargos manuales".
void ParseManual(std::string_view line, TpvTicket& t);

// Whether the ticket's numbers fit the event's fields (room 1..65535, a 32-bit amount).
bool TicketEnRango(const TpvTicket& t);
// The point-of-sale event of a ticket that fits: "Ticket " and its text, or "Ticket T.P.V.".
LL_RECORD EventoTicket(const TpvTicket& t);

}  // namespace feeds
