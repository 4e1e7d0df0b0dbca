/*
 * Turns a line of a ticket file into a TpvTicket and a ticket into an LL_RECORD. The column
 * layouts cut their fields with Columnas, the Vectron one walks its pairs, and the number readers
 * rest on Unidades. Parsers write only the fields their layout carries, so the rest of the
 * caller's ticket stays as it was. TicketEnRango has to pass before EventoTicket, whose casts
 * would otherwise wrap.
 */
#include "frontoffice/feeds/tpvticket.h"

#include <algorithm>
#include <limits>

#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/centralita.h"

namespace feeds {

namespace {

// Far beyond any field; digits past it no longer grow the number, which stays out of range.
constexpr int64_t kTope = 1'000'000'000'000'000;

// Skips whatever is not a digit, so "1.234" gives 1234. The limit is tested before a digit is
// added, so the result stays below ten times kTope and the hundredfold in ImporteVectron still
// fits 64 bits.
int64_t Unidades(std::string_view field)
{
    int64_t n = 0;
    for (char c : field)
        if (c >= '0' && c <= '9' && n < kTope) n = n * 10 + (c - '0');
    return n;
}

// A Vectron amount: whole units, a point, the hundredths; a leading minus makes it negative.
int64_t ImporteVectron(std::string_view value)
{
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    // Kept apart because the number loses it: "-0.50" has a whole part of 0 and must still give
    // -50.
    const bool negativo = !value.empty() && value.front() == '-';
    const std::size_t punto = value.find('.');
    int64_t importe = Unidades(value.substr(0, punto)) * 100;
    if (punto != std::string_view::npos) {
        // "3.5" gives "50" and "3." gives "00"; decimals past the second are cut, not rounded.
        std::string centimos(value.substr(punto + 1, 2));
        centimos.resize(2, '0');
        importe += Unidades(centimos);
    }
    return negativo ? -importe : importe;
}

void AplicarVectron(const std::string& key, const std::string& value, int32_t cuentaTpv, TpvTicket& t)
{
    if (key == "101") t.Room = LeerDigitos(value);
    else if (key == "111") t.Amount = ImporteVectron(value);
    else if (key == "2") t.Date = UnEditDate(value, "DDMMAA");
    else if (key == "3") t.Time = LeerHora(value);
    t.Account = cuentaTpv;
}

// Columns 1-23 of "Zorvel 2000" and "Cargos manuales": room, date, time.
void HabitacionFechaHora(std::string_view line, TpvTicket& t)
{
    t.Room = LeerDigitos(Columnas(line, 1, 5));
    t.Date = UnEditDate(Columnas(line, 6, 15), "MM-DD-AAAA");
    t.Time = LeerHora(Columnas(line, 16, 23));
}

}  // namespace

std::string_view Columnas(std::string_view line, int from, int to)
{
    // substr throws when it starts past the end, so such columns come back empty; "ABCDE" with 4
    // to 9 gives "DE".
    if (from < 1 || to < from || static_cast<std::size_t>(from) > line.size()) return {};
    return line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

int64_t LeerDigitos(std::string_view field)
{
    const int64_t n = Unidades(field);
    return field.find('-') != std::string_view::npos ? -n : n;
}

int64_t LeerComaDecimal(std::string_view field)
{
    const std::size_t coma = field.find(',');
    if (coma == std::string_view::npos) return LeerDigitos(field);
    // With its blank left on, "5 " would pass for two decimals and "12,5 " would read 125 instead
    // of 1250.
    std::string_view decimales = field.substr(coma + 1);
    while (!decimales.empty() && decimales.back() == ' ') decimales.remove_suffix(1);
    std::string unido = std::string(field.substr(0, coma)) + std::string(decimales);
    if (decimales.size() < 2) unido.append(2 - decimales.size(), '0');
    return LeerDigitos(unido);
}

int32_t LeerHora(std::string_view field)
{
    // Pairs start at columns 1, 4 and 7, whatever separates them, and a missing pair counts 0:
    // "10:30:15" gives 3600000 + 180000 + 1500 = 3781500.
    const auto parte = [&](int from) { return static_cast<int32_t>(Unidades(Columnas(field, from, from + 1))); };
    return parte(1) * 360000 + parte(4) * 6000 + parte(7) * 100;
}

bool ParseVectron(std::string_view line, int32_t cuentaTpv, TpvTicket& t)
{
    if (!line.starts_with("9200")) return false;
    std::string key, value;
    bool enValor = false;
    for (char c : line.substr(std::min<std::size_t>(11, line.size()))) {
        // A pair takes effect only at its semicolon, so text after the last one is dropped:
        // "101,'205';111,12.50;" sets Room 205 and Amount 1250.
        if (c == ',') enValor = !enValor;
        else if (c == '\'') continue;
        else if (c == ';') {
            AplicarVectron(key, value, cuentaTpv, t);
            key.clear();
            value.clear();
            enValor = false;
        } else (enValor ? value : key) += c;
    }
    return true;
}

// Leaves Amount alone; the caller fetches it with ZorvelImporte, once for a short line or per
// column for a long one.
void ParseZorvel(std::string_view line, TpvTicket& t)
{
    HabitacionFechaHora(line, t);
    t.LineNumber = LeerDigitos(Columnas(line, 34, 35));
    t.TicketText = std::string(Columnas(line, 36, 44));
}

bool IsZorvelLarga(std::string_view line) { return line.size() >= 50; }

int64_t ZorvelImporte(std::string_view line, int k)
{
    if (k == 0) return LeerDigitos(Columnas(line, 24, 33));
    // k = 1 reads columns 45 to 54 and k = 5 reads 85 to 94; a column wholly past the line's end
    // gives 0.
    const int from = 45 + (k - 1) * 10;
    return LeerDigitos(Columnas(line, from, from + 9));
}

bool ParseFrontRest(std::string_view line, TpvTicket& t)
{
    // Tested before the first write, so a refused line leaves the ticket untouched.
    if (line.size() < 114) return false;
    t.Room = LeerDigitos(Columnas(line, 1, 11));
    t.TicketText = std::string(Columnas(line, 18, 32));
    t.Date = UnEditDate(Columnas(line, 45, 54), "DD/MM/AAAA");
    t.Time = LeerHora(Columnas(line, 63, 70));
    t.LineNumber = LeerDigitos(Columnas(line, 88, 93));
    t.Amount = LeerComaDecimal(Columnas(line, 94, 113));
    // Columns 114-133 hold a second amount in the same form; it is not posted.
    (void)LeerComaDecimal(Columnas(line, 114, 133));
    return true;
}

void ParseManual(std::string_view line, TpvTicket& t)
{
    HabitacionFechaHora(line, t);
    t.LineNumber = LeerDigitos(Columnas(line, 24, 25));
    t.TicketText = std::string(Columnas(line, 26, 34));
    t.Amount = LeerDigitos(Columnas(line, 35, 44));
}

bool TicketEnRango(const TpvTicket& t)
{
    // Without this test EventoTicket's cast would turn room 70000 into 4464. LineNumber is not
    // tested, since it is clamped there.
    return t.Room >= 0 && t.Room <= std::numeric_limits<uint16_t>::max() && t.Amount >= std::numeric_limits<int32_t>::min() &&
           t.Amount <= std::numeric_limits<int32_t>::max();
}

LL_RECORD EventoTicket(const TpvTicket& t)
{
    LL_RECORD ll{};
    ll.Fecha = t.Date;
    ll.Hora = t.Time;
    ll.Extension = static_cast<uint16_t>(t.Room);
    ll.Pasos = static_cast<uint16_t>(t.Account);
    // "Ticket " takes 7 of the 25 characters kept below, which leaves 18 for the text.
    const std::string texto = t.TicketText.empty() ? std::string("Ticket T.P.V.") : "Ticket " + t.TicketText;
    (void)ll.Numero.SetRaw(BlankControls(std::string_view(texto).substr(0, 25)));  // code page 850 as in the file
    ll.Linea = static_cast<uint16_t>(std::clamp<int64_t>(t.LineNumber, 0, std::numeric_limits<uint16_t>::max()));
    ll.Importe = static_cast<int32_t>(t.Amount);
    ll.Origen = kOrigenTpv;
    return ll;
}

}  // namespace feeds
