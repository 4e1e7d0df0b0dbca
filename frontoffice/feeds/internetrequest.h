// The internet-booking protocol: one request read from a connection's bytes ("#begin#…#end#"),
// its kind, result code and request record, and the answers of its kinds.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/records/intres.h"

namespace feeds {

inline constexpr std::size_t kInternetTextMax = 255;      // key and value, each
inline constexpr std::size_t kInternetRequestMax = 8192;  // bytes up to the '#' that ends "end"
inline constexpr uint16_t kInternetDefaultPort = 2101;
inline constexpr int kInternetMaxRoomType = 20;

// Result codes the protocol sets itself.
inline constexpr int32_t kIrCorrecto = 0;
inline constexpr int32_t kIrClaveErronea = 100;
inline constexpr int32_t kIrFaltaEntrada = 102;
inline constexpr int32_t kIrEntradaErronea = 202;
inline constexpr int32_t kIrSalidaErronea = 203;
inline constexpr int32_t kIrPersonasErronea = 204;
inline constexpr int32_t kIrHabitacionesErronea = 206;
inline constexpr int32_t kIrNochesErroneo = 207;
inline constexpr int32_t kIrNinosErroneo = 303;
inline constexpr int32_t kIrServiciosErroneo = 304;
inline constexpr int32_t kIrServOptErroneo = 305;
inline constexpr int32_t kIrSinAutorizar = 402;

extern const std::array<const char*, 26> InternetRequestKeys;

enum class InternetKind : int { None = 0, RoomTypeList = 1, Booking = 2, Authorisation = 3 };

// A room type as HATIPO holds it: number and description in code page 850, in table order.
struct InternetRoomType {
    int32_t Numero = 0;
    std::string Descripcion;
};

// One request, fed with the connection's bytes as they arrive.
class TInternetRequest {
public:
    enum class State { Start, Tokens, Ended, NotFramed, TooLong };

    explicit TInternetRequest(std::vector<InternetRoomType> tipos);

    // Reads bytes until the request ends; returns how many were taken. Nothing after the '#'
    // that ends "end" is taken; a first byte other than '#' takes that byte and ends the reading
    // (an empty booking request, result 102); more than kInternetRequestMax bytes end it as TooLong.
    std::size_t Feed(std::string_view bytes);
    bool Done() const { return state_ == State::Ended || state_ == State::NotFramed || state_ == State::TooLong; }
    State GetState() const { return state_; }
    std::size_t BytesRead() const { return read_; }

    // Applies one token's key and value (raw bytes as received).
    void ApplyToken(std::string_view key, std::string_view value);

    // Each token read, as the debug trace writes it: the value of a key naming a card masked to
    // its last four characters, of one naming a security code left out (CardKeyOf), any run of 12
    // or more digits masked whatever its key (MaskDigitRuns), other bytes shown as Windows-1252
    // with control bytes as '?'.
    const std::vector<std::string>& Trace() const { return trace_; }

    InternetKind Kind = InternetKind::Booking;
    int32_t Resultado = kIrCorrecto;
    bool Begun = false;
    bool Detalle = false;
    bool Entrada = false;                                   // "entrada" seen with a valid date
    std::array<int32_t, kInternetMaxRoomType + 1> Rooms{};  // rooms wanted per type 1..20
    IR_RECORD Record{};                                     // the request's values
    bool Recorded = false;                                  // its record was stored with the booking or authorisation it made
    // Its booking or authorisation may have been stored, or not, and what is stored could not be
    // read: nothing is answered or logged, and the peer's repeat finds out.
    bool OutcomeUnknown = false;

private:
    // Bytes of the token being read, none of them '#'.
    void AddToToken(std::string_view run);
    void EndToken();
    void SetResult(int32_t code);

    std::vector<InternetRoomType> tipos_;
    State state_ = State::Start;
    std::size_t read_ = 0;
    bool valueMode_ = false;
    std::string key_, value_, token_;
    std::vector<std::string> trace_;
};

// Whole number: decimal, blanks around it, a leading sign; false when none or beyond 32 bits.
bool ParseWholeNumber(std::string_view text, int32_t& out);
// A value's bytes as stored: Windows-1252 converted to code page 850 when it holds a byte from 128 up.
std::string InternetValueCp850(std::string_view value);
// The card number with all but its last four characters as '*'.
std::string MaskCardNumber(std::string_view number);
// The key as compared: letters of code page 850 lowered.
std::string LowerKey(std::string_view key);
// Board plan and arrival/departure meal that do not fit together: 305, else 0.
int32_t BoardPlanResult(int32_t servicios, int32_t servopt);
// The request's room counts into the record's ten lines, types in order.
void FillRoomLines(TInternetRequest& request);
// Date, time and result of a record about to be added to INTRES; the security code never stays.
void StampRequestRecord(IR_RECORD& ir, uint16_t day, int32_t time, int32_t result);

// Adds the request record to INTRES at the clock's day and time with `result`: a refused request
// or a price enquiry names no booking (locator 0); the security code never stays. False when the
// add failed (reported by the cursor).
[[nodiscard]] bool AddInternetRequestRecord(IR_RECORD record, int32_t result);
// What a key names, in any spelling a peer uses: its letters and digits read in Windows-1252 (or
// UTF-8), lowered and without accents, hold "codigo", "codseg", "cvv", "cvc", "cvn", "cv2", "csc",
// "seguridad" or "security", or the key has the word "pin" (a security code), or else "tarj" or
// "card" (a card number).
enum class CardKey { None, Number, SecurityCode };
CardKey CardKeyOf(std::string_view key);

// Digits a card number has at least, as written anywhere.
inline constexpr std::size_t kCardDigitsMin = 12;
// Characters that may stand between two groups of one card number.
inline constexpr std::size_t kCardSeparatorMax = 5;
// The digits of every run of kCardDigitsMin or more as '*' but the last four; up to
// kCardSeparatorMax characters that are neither letters, digits nor '=' between two digits belong
// to the run ("4111/2222", "4111 -- 2222", an en dash in Windows-1252 or UTF-8); a character of
// UTF-8 counts as one, any other byte beyond ASCII as one.
std::string MaskDigitRuns(std::string_view text);

// Room types in HATIPO's order, descriptions as stored.
std::vector<InternetRoomType> ReadInternetRoomTypes();

// Answers.
std::string RoomTypeListAnswer(const std::vector<InternetRoomType>& tipos);
std::string RefusalAnswer(int32_t result);
struct BookingAmounts {
    int32_t Localizador = 0, Base = 0, Iva = 0, Prepago = 0;
};
// "#begin#resultado=0#localizador=…#base=…#iva=…#total=…[#prepago=…]" + detail + "#end#".
std::string BookingAnswer(const BookingAmounts& a, std::string_view detalle = {});

}  // namespace feeds
