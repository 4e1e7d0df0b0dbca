/*
 * Reads a gateway request as a stream of "#key=value#" tokens into an IR_RECORD, stores such
 * records and builds the text answers. Feed cuts the bytes at each '#', AddToToken gathers key,
 * value and raw token, and EndToken writes a masked trace line before ApplyToken stores the value.
 * Resultado is shared by these steps: the first failing code stays, and later tokens are traced
 * but no longer change the record. Tokens count only after "begin", and "noches" needs "entrada"
 * before it. The masking helpers keep card digits out of the trace and the stored texts.
 */
#include "frontoffice/feeds/internetrequest.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/foundation/texthelpers.h"
#include "libraries/dates/clock.h"
#include "libraries/dates/datepicture.h"
#include "libraries/settings/codepage.h"

namespace feeds {

// The order is fixed by the switch in ApplyToken, which works on the position plus one: "entrada"
// at index 4 is case 5. A key inserted in the middle would send every later value to the wrong
// field.
const std::array<const char*, 26> InternetRequestKeys{
    "apellido1", "apellido2",    "nombre",        "dni",          "entrada",     "salida",   "telefono", "fax",     "servicios",
    "servopt",   "email",        "observaciones", "personas",     "ninos",       "proforma", "tarjeta",  "titular", "caducidad",
    "codigo",    "habitaciones", "localizador",   "autorizacion", "transaccion", "noches",   "detalle",  "servinc",
};

namespace {

// A text of the request as stored: code page 850, a card number written into it masked before and
// after the conversion, as in the trace, and no control byte (BlankControls).
template <std::size_t N> void PutText(ZStr<N>& field, std::string_view value)
{
    // The cut to N comes last, because a number cut first could have too few digits left to be
    // taken for a card number and would then be stored unmasked.
    const std::string cp = MaskDigitRuns(BlankControls(InternetValueCp850(MaskDigitRuns(value))));
    (void)field.SetRaw(std::string_view(cp).substr(0, N));
}

// Bytes of a token as the debug log shows them.
std::string Printable(std::string_view bytes)
{
    std::string s(bytes);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return Cp1252ToUtf8(s);
}

// A key's text as UTF-8: as it came when it is UTF-8 with a character beyond ASCII (as some peers
// send), else read as Windows-1252.
std::string KeyUtf8(std::string_view key)
{
    bool multibyte = false;
    for (std::size_t pos = 0; pos < key.size();) {
        const std::size_t at = pos;
        // One malformed sequence makes the whole key Windows-1252: in "c\xF3digo" the byte F3
        // followed by 'd' is not UTF-8, so it is read as "código".
        if (NextCodePoint(key, pos) == U'\uFFFD') return Cp1252ToUtf8(key);
        multibyte = multibyte || pos - at > 1;
    }
    return multibyte ? std::string(key) : Cp1252ToUtf8(key);
}

// The letters and digits of a key, lowered and without accents: "Código ", "CVV2" and "cod_igo"
// read "codigo", "cvv2" and "codigo".
std::string FoldedKey(std::string_view key)
{
    const std::string utf8 = KeyUtf8(key);
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c = NextCodePoint(utf8, pos);
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) {
            out += static_cast<char>(c);
            continue;
        }
        // Latin-1 letters with accents, either case, as their base letter.
        static constexpr struct {
            char32_t from, to;
            char letter;
        } kAcentos[] = {{U'\u00C0', U'\u00C5', 'a'}, {U'\u00E0', U'\u00E5', 'a'}, {U'\u00C8', U'\u00CB', 'e'},
                        {U'\u00E8', U'\u00EB', 'e'}, {U'\u00CC', U'\u00CF', 'i'}, {U'\u00EC', U'\u00EF', 'i'},
                        {U'\u00D2', U'\u00D6', 'o'}, {U'\u00F2', U'\u00F6', 'o'}, {U'\u00D9', U'\u00DC', 'u'},
                        {U'\u00F9', U'\u00FC', 'u'}, {U'\u00D1', U'\u00D1', 'n'}, {U'\u00F1', U'\u00F1', 'n'},
                        {U'\u00C7', U'\u00C7', 'c'}, {U'\u00E7', U'\u00E7', 'c'}};
        // A character in none of the ranges adds nothing, so blanks, punctuation and other scripts
        // vanish from the folded key.
        for (const auto& a : kAcentos)
            if (c >= a.from && c <= a.to) out += a.letter;
    }
    return out;
}

// The key holds the word "pin" in any case ("pin", "PIN tarjeta", "card_pin").
bool NamesPin(std::string_view key)
{
    std::string word;
    // The loop goes one step past the end with a blank, so the last word is closed and compared
    // too. Whole words are compared: "card_pin" matches at its end, "shopping" does not.
    for (std::size_t i = 0; i <= key.size(); ++i) {
        const char c = i < key.size() ? key[i] : ' ';
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            // Setting bit 0x20 lowers an ASCII letter and leaves a digit as it is, since digits
            // already have that bit.
            word += static_cast<char>(c | 0x20);
            continue;
        }
        if (word == "pin") return true;
        word.clear();
    }
    return false;
}

// Where the character at `at` ends when it may stand between two digits of one number: neither
// letter nor digit nor the '=' between a key and its value; a character of UTF-8 whole, any other
// byte beyond ASCII alone. `at` when it may not.
std::size_t SeparatorEnd(std::string_view s, std::size_t at)
{
    const auto c = static_cast<unsigned char>(s[at]);
    if (c < 0x80) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return alnum || c == '=' ? at : at + 1;
    }
    std::size_t pos = at;
    const char32_t cp = NextCodePoint(s, pos);
    // A byte that starts no valid UTF-8 sequence, such as a lone Windows-1252 dash (0x96), counts
    // as a separator one byte long.
    if (cp == U'\uFFFD') return at + 1;
    // Accented Latin letters end a number as plain letters do; the signs × and ÷ lie inside the
    // same range but are no letters.
    const bool latinLetter = cp >= U'\u00C0' && cp <= U'\u024F' && cp != U'\u00D7' && cp != U'\u00F7';
    return latinLetter ? at : pos;
}

// A token as sent with the digit runs of its value masked, where every '=' after the first is
// one more character that may stand between two groups of a number.
std::string MaskTokenValue(std::string_view token)
{
    const std::size_t eq = token.find('=');
    if (eq == std::string_view::npos) return std::string(token);
    std::string value(token.substr(eq + 1));
    // MaskDigitRuns stops at '=', so it runs on a copy with '-' in its place. It changes bytes in
    // place and keeps the length, which lets the asterisks be copied back by position while the
    // real '=' signs stay.
    std::string parted = value;
    for (char& c : parted)
        if (c == '=') c = '-';
    parted = MaskDigitRuns(parted);
    for (std::size_t i = 0; i < value.size(); ++i)
        if (parted[i] == '*') value[i] = '*';
    return std::string(token.substr(0, eq + 1)) + value;
}

// Gives 0 for a date that cannot be read, the value ApplyToken refuses and the booking checks take
// as a missing date.
uint16_t ReadDate(std::string_view value)
{
    const uint16_t day = dates::UnEditDate(value, "DDMMAAAA");
    return day == 65535 ? 0 : day;
}

}  // namespace

// Accepts blanks around the number and one sign directly before the digits: " +12 " gives 12,
// while "", "-", "- 5" and "1 2" fail. On failure `out` keeps its earlier value.
bool ParseWholeNumber(std::string_view text, int32_t& out)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Tested after each digit, so v cannot overflow 64 bits however long the text is.
        // 2147483648 itself must pass here because it is valid with a minus sign; the range check
        // below refuses it without one.
        if (v > int64_t{1} << 31) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Any byte of 128 or more makes the value Windows-1252, with no test for UTF-8 as keys have; plain
// ASCII is returned unchanged.
std::string InternetValueCp850(std::string_view value)
{
    const bool high = std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; });
    return high ? Utf8ToCp850(Cp1252ToUtf8(value)) : std::string(value);
}

std::string MaskCardNumber(std::string_view number)
{
    std::string s(number);
    // Written as i + 4 because size() - 4 would wrap round for texts under four bytes. "12345"
    // becomes "*2345"; four characters or fewer stay as they are.
    for (std::size_t i = 0; i + 4 < s.size(); ++i) s[i] = '*';
    return s;
}

// Goes through UTF-8 so that accented letters of code page 850 are lowered too. Both sides of a
// comparison with a room type's description must pass through here.
std::string LowerKey(std::string_view key) { return Utf8ToCp850(LowerCase(Cp850ToUtf8(key))); }

// A servopt above 0 needs servicios of at least 2, and servopt 3 needs exactly 2: servicios 3 with
// servopt 1 passes, 3 with 3 fails. It is checked once the whole request is read, as the two
// tokens may come in either order.
int32_t BoardPlanResult(int32_t servicios, int32_t servopt)
{
    if (servopt > 0 && servicios < 2) return kIrServOptErroneo;
    if (servopt == 3 && servicios != 2) return kIrServOptErroneo;
    return kIrCorrecto;
}

// Packs the room counts into the record's lines by ascending type, skipping zeros: one room of
// type 2 and three of type 5 give lines (2, 1) and (5, 3). Each call starts again at the first
// line, so a repeated call with the same Rooms writes the same lines. Types beyond the last line
// are left out.
void FillRoomLines(TInternetRequest& request)
{
    std::size_t line = 0;
    for (int tipo = 1; tipo <= kInternetMaxRoomType && line < std::size(request.Record.Lineas); ++tipo) {
        if (request.Rooms[tipo] == 0) continue;
        IrLinea& l = request.Record.Lineas[line++];
        l.Tipo = static_cast<uint8_t>(tipo);
        l.Habitaciones = static_cast<int16_t>(request.Rooms[tipo]);
    }
}

// Searches for parts of words in the folded key, so accents or separators do not hide them. "pin"
// is looked for in the raw key instead: folding removes the word limits, and "shopping" would
// match.
CardKey CardKeyOf(std::string_view key)
{
    const std::string k = FoldedKey(key);
    const auto names = [&k](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&k](const char* w) { return k.find(w) != std::string::npos; });
    };
    // A key naming both (the card's code) is its code.
    if (names({"codigo", "codseg", "cvv", "cvc", "cvn", "cv2", "csc", "seguridad", "security"}) || NamesPin(key))
        return CardKey::SecurityCode;
    if (names({"tarj", "card"})) return CardKey::Number;
    return CardKey::None;
}

// Collects the positions of the digits that form one number, allowing a few separators between
// them, then masks all but the last four if there are enough. Separators stay and the length never
// changes, which MaskTokenValue relies on.
std::string MaskDigitRuns(std::string_view text)
{
    std::string s(text);
    const auto digit = [&s](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    std::vector<std::size_t> digits;
    for (std::size_t i = 0; i < s.size();) {
        if (!digit(i)) {
            ++i;
            continue;
        }
        digits.assign(1, i);
        std::size_t j = i + 1;
        while (j < s.size()) {
            if (digit(j)) {
                digits.push_back(j++);
                continue;
            }
            // Looks ahead over at most kCardSeparatorMax separators, counted as characters and not
            // bytes. The number goes on only if a digit follows; otherwise j stays before the
            // separators and the scan resumes there.
            std::size_t k = j;
            for (std::size_t chars = 0; chars < kCardSeparatorMax && k < s.size(); ++chars) {
                const std::size_t next = SeparatorEnd(s, k);
                if (next == k) break;
                k = next;
            }
            if (k == j || !digit(k)) break;
            digits.push_back(k);
            j = k + 1;
        }
        if (digits.size() >= kCardDigitsMin)
            for (std::size_t k = 0; k + 4 < digits.size(); ++k) s[digits[k]] = '*';
        i = j;
    }
    return s;
}

void StampRequestRecord(IR_RECORD& ir, uint16_t day, int32_t time, int32_t result)
{
    ir.Fecha = day;
    ir.Hora = time;
    ir.Resultado = result;
    // Cleared at stamping whatever the caller put there, so no record stamped here carries a
    // security code.
    std::memset(&ir.TarjetaCodigo, 0, sizeof ir.TarjetaCodigo);
}

TInternetRequest::TInternetRequest(std::vector<InternetRoomType> tipos) : tipos_(std::move(tipos)) {}

// Can be called with pieces cut anywhere, since the open token and the state last between calls.
// Returns the bytes used, fewer than given when the request ended or grew too long; the rest is
// left to the caller.
std::size_t TInternetRequest::Feed(std::string_view bytes)
{
    std::size_t taken = 0;
    while (taken < bytes.size() && !Done()) {
        // The count includes the '#' signs. Each run is clipped to what remains, so read_ meets
        // the limit exactly and never passes it.
        if (read_ == kInternetRequestMax) {
            state_ = State::TooLong;
            break;
        }
        if (state_ == State::Start) {
            ++read_;
            state_ = bytes[taken++] == '#' ? State::Tokens : State::NotFramed;
            if (state_ == State::NotFramed) Resultado = kIrFaltaEntrada;  // an empty booking request
            continue;
        }
        // The bytes up to the next '#', within what may still be read, go to the token at once.
        const std::string_view rest = bytes.substr(taken, kInternetRequestMax - read_);
        // Without a '#' the whole rest joins the open token, which a later call may finish.
        const std::size_t end = rest.find('#');
        const std::string_view run = rest.substr(0, end);
        AddToToken(run);
        taken += run.size();
        read_ += run.size();
        if (end != std::string_view::npos) {
            ++taken;
            ++read_;
            EndToken();
        }
    }
    return taken;
}

// Key, value and raw token are each cut at kInternetTextMax; the excess is dropped but still
// counts towards the request's size. "a=b=c" gives key "a", value "bc" and the raw token whole.
// valueMode_ outlasts the call because a token may arrive in several pieces.
void TInternetRequest::AddToToken(std::string_view run)
{
    const auto add = [](std::string& to, std::string_view part) {
        if (to.size() < kInternetTextMax) to.append(part.substr(0, kInternetTextMax - to.size()));
    };
    add(token_, run);
    // Every '=' starts the value and is kept in neither part.
    for (std::size_t eq = run.find('='); eq != std::string_view::npos; eq = run.find('=')) {
        add(valueMode_ ? value_ : key_, run.substr(0, eq));
        valueMode_ = true;
        run.remove_prefix(eq + 1);
    }
    add(valueMode_ ? value_ : key_, run);
}

// The trace line is made before the token is applied, so unknown and refused tokens show up in it
// too. A security code is traced with its key alone.
void TInternetRequest::EndToken()
{
    std::string line;
    switch (CardKeyOf(key_)) {
    case CardKey::Number: line = key_ + "=" + MaskCardNumber(value_); break;
    case CardKey::SecurityCode: line = key_ + "="; break;
    case CardKey::None: line = MaskTokenValue(token_); break;
    }
    // Masked as the bytes came (a UTF-8 dash is one character) and again as shown.
    trace_.push_back(MaskDigitRuns(Printable(MaskDigitRuns(line))) + "#");
    ApplyToken(key_, value_);
    key_.clear();
    value_.clear();
    token_.clear();
    valueMode_ = false;
}

void TInternetRequest::SetResult(int32_t code)
{
    if (Resultado == kIrCorrecto) Resultado = code;
}

void TInternetRequest::ApplyToken(std::string_view rawKey, std::string_view value)
{
    const std::string key = LowerKey(rawKey);
    if (key == "begin") {
        Begun = true;
        return;
    }
    // Before "begin" even "end" is an error and does not finish the request.
    if (!Begun) {
        SetResult(kIrClaveErronea);
        return;
    }
    // Stands before the test of Resultado so that a request already refused still reaches its end.
    if (key == "end") {
        state_ = State::Ended;
        return;
    }
    if (Resultado != kIrCorrecto) return;
    // Room types come before the fixed keys, so a type described with the same word as a fixed key
    // takes the token. Negative counts are kept here and refused by the booking checks.
    for (const InternetRoomType& t : tipos_) {
        if (LowerKey(t.Descripcion) != key) continue;
        int32_t n = 0;
        if (!ParseWholeNumber(value, n)) SetResult(kIrHabitacionesErronea);
        else if (t.Numero >= 1 && t.Numero <= kInternetMaxRoomType) Rooms[t.Numero] = n;
        return;
    }
    const auto* k = std::find(InternetRequestKeys.begin(), InternetRequestKeys.end(), key);
    if (k == InternetRequestKeys.end()) {
        SetResult(kIrClaveErronea);
        return;
    }
    IR_RECORD& ir = Record;
    int32_t n = 0;
    const bool whole = ParseWholeNumber(value, n);
    switch (k - InternetRequestKeys.begin() + 1) {
    case 1: PutText(ir.Apellido1, value); break;
    case 2: PutText(ir.Apellido2, value); break;
    case 3: PutText(ir.Nombre, value); break;
    case 4: PutText(ir.Documento, value); break;
    case 5:
        ir.Llegada = ReadDate(value);
        // Remembers that an arrival was read, which "noches" needs to work out the departure.
        Entrada = ir.Llegada != 0;
        if (!Entrada) SetResult(kIrEntradaErronea);
        break;
    case 6:
        ir.Salida = ReadDate(value);
        if (ir.Salida == 0) SetResult(kIrSalidaErronea);
        break;
    case 7: PutText(ir.Telefono, value); break;
    case 8: PutText(ir.Fax, value); break;
    case 9:
        if (whole && n >= 0 && n <= 3) ir.Regimen = n;
        else SetResult(kIrServiciosErroneo);
        break;
    case 10:
        if (whole && n >= 0 && n <= 3) ir.ComidaEntradaSalida = n;
        else SetResult(kIrServOptErroneo);
        break;
    case 11: PutText(ir.EMail, value); break;
    case 12: PutText(ir.Observaciones, value); break;
    case 13:
        // Only the number's form is checked here; negative or too large counts are refused by the
        // booking checks, as for "ninos".
        if (whole) ir.Personas = n;
        else SetResult(kIrPersonasErronea);
        break;
    case 14:
        if (whole) ir.Ninos = n;
        else SetResult(kIrNinosErroneo);
        break;
    // The key alone sets the flag and its value is not looked at; the same goes for "detalle" and
    // "servinc".
    case 15: ir.SoloPrecio = 1; break;
    case 16: {
        // Masked whole, then its last 16 characters: the last four digits stay whatever stands
        // between the groups.
        const std::string masked = MaskCardNumber(InternetValueCp850(value));
        (void)ir.TarjetaNumero.SetRaw(std::string_view(masked).substr(masked.size() > 16 ? masked.size() - 16 : 0));
        break;
    }
    case 17: PutText(ir.TarjetaTitular, value); break;
    case 18: PutText(ir.TarjetaCaducidad, value); break;
    case 19: break;  // the security code is never kept
    case 20: Kind = InternetKind::RoomTypeList; break;
    case 21:
        // A value that is no number sets no result; the locator keeps what it had.
        if (whole) ir.Localizador = n;
        break;
    case 22:
        PutText(ir.Autorizacion, value);
        Kind = InternetKind::Authorisation;
        break;
    case 23: PutText(ir.Transaccion, value); break;
    case 24:
        if (!whole) {
            SetResult(kIrNochesErroneo);
        } else if (Entrada) {
            // Arrival day plus nights: day 40000 with 3 nights leaves on day 40003. The sum is
            // made in 64 bits because n may be near the 32-bit limit, and it must avoid 0 (no
            // date) and 65535 (unreadable date). Without an earlier "entrada" the nights are
            // ignored.
            const int64_t salida = int64_t{ir.Llegada} + n;
            if (salida < 1 || salida > 65534) SetResult(kIrNochesErroneo);
            else ir.Salida = static_cast<uint16_t>(salida);
        }
        break;
    case 25: Detalle = true; break;
    case 26: ir.ServiciosIncluidos = 1; break;
    default: break;
    }
}

// Works on its own copy, so the caller's record keeps its locator and stamp. The booking code
// calls it from inside the save, which stores this record together with the booking.
bool AddInternetRequestRecord(IR_RECORD ir, int32_t result)
{
    const dates::DateTime now = dates::ClockNow();
    StampRequestRecord(ir, now.Day, now.Time, result);
    // A refused request or a price enquiry has no booking, so its record must not name one.
    if (result != kIrCorrecto || ir.SoloPrecio != 0) ir.Localizador = 0;
    ir.Estado = ' ';
    ir.Sello = 0;
    TDbFile& f = DbCatalog().File("INTRES");
    // Copied byte for byte, so IR_RECORD must have exactly the layout of the INTRES file.
    std::memcpy(f.Buffer(), &ir, sizeof ir);
    return f.AddRec();
}

std::vector<InternetRoomType> ReadInternetRoomTypes()
{
    std::vector<InternetRoomType> tipos;
    OwnTable t("HATIPO");
    for (bool more = t->First(); more; more = t->Next()) {
        const HT_RECORD& ht = t->Rec<HT_RECORD>();
        tipos.push_back({ht.Numero, ht.Descripcion.Raw()});
    }
    return tipos;
}

std::string RoomTypeListAnswer(const std::vector<InternetRoomType>& tipos)
{
    std::string a = "#begin#resultado=0#habitaciones=";
    for (std::size_t i = 0; i < tipos.size(); ++i) {
        if (i > 0) a += ',';
        a += tipos[i].Descripcion;
    }
    return a + "#end#";
}

std::string RefusalAnswer(int32_t result) { return "#begin#resultado=" + std::to_string(result) + "#end#"; }

// The total is added in 64 bits, as two 32-bit amounts may exceed 32 bits together. Base 100 and
// VAT 10 give "#base=100#iva=10#total=110"; the prepayment is left out when 0, and `detalle`
// brings its own leading '#'.
std::string BookingAnswer(const BookingAmounts& a, std::string_view detalle)
{
    std::string s = "#begin#resultado=0#localizador=" + std::to_string(a.Localizador);
    s += "#base=" + std::to_string(a.Base) + "#iva=" + std::to_string(a.Iva);
    s += "#total=" + std::to_string(int64_t{a.Base} + a.Iva);
    if (a.Prepago != 0) s += "#prepago=" + std::to_string(a.Prepago);
    s += detalle;
    return s + "#end#";
}

}  // namespace feeds
