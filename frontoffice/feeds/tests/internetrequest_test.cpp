/*
 * Feeds raw request bytes to the Internet request reader and checks what comes out: its state, the
 * result code, the kind of request, the filled record and the trace of tokens. Most tests build a
 * reader with the same three room types, feed it the whole request at once and then look only at
 * its public fields; others feed it in pieces to show that the split does not matter. Card numbers
 * and security codes are looked for both in the joined trace and in the bytes of the record. The
 * last tests check the answer texts, the number parser and the texts of the result codes, which
 * need no reader.
 */
#include "frontoffice/feeds/internetrequest.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/helpers/gatewayresults.h"
#include "libraries/dates/datepicture.h"

using feeds::InternetKind;
using feeds::TInternetRequest;

namespace {

// Room types as HATIPO stores them (code page 850: 0xA5 is 'Ñ').
std::vector<feeds::InternetRoomType> IrTipos() { return {{1, "Doble"}, {2, "Suite NI\xA5O"}, {4, "Individual"}}; }

// Room names are themselves request keys ("doble=2"), so the reader is given the room types before
// the first byte. The count that Feed returns is dropped here; tests that need it call Feed
// themselves or ask BytesRead.
TInternetRequest IrRead(std::string_view bytes)
{
    TInternetRequest r(IrTipos());
    r.Feed(bytes);
    return r;
}

// Gives the day number in which the record holds its dates, so an expected date can be compared
// with the stored field directly.
uint16_t IrDay(const char* ddmmaaaa) { return dates::UnEditDate(ddmmaaaa, "DDMMAAAA"); }

}  // namespace

TEST(InternetRequest, TokensGiveTheResultsKindsAndFieldsOfTheProtocol)
{
    struct Case {
        const char* request;
        int32_t result;
        InternetKind kind;
        const char* salida;  // expected departure, "" unset
    };
    // Order matters in several rows. Three nights from 01022027 give a departure of 04022027, but
    // "noches" sent before "entrada" has no arrival to count from, so the departure stays unset
    // and the result is still 0. Of "habitaciones" and "autorizacion" the later one sets the kind.
    // Result 100 stands for a broken shape: a token before "begin", an unknown key or an empty
    // token.
    const std::vector<Case> cases = {
        {"#begin#ENTRADA=01022027#Salida=05022027#end#", 0, InternetKind::Booking, "05022027"},
        {"#apellido1=x#begin#end#", 100, InternetKind::Booking, ""},
        {"#begin#color=rojo#end#", 100, InternetKind::Booking, ""},
        {"#begin#noches=3#entrada=01022027#end#", 0, InternetKind::Booking, ""},
        {"#begin#entrada=01022027#noches=3#end#", 0, InternetKind::Booking, "04022027"},
        {"#begin#entrada=01022027#noches=tres#end#", 207, InternetKind::Booking, ""},
        {"#begin#entrada=31022027#end#", 202, InternetKind::Booking, ""},
        {"#begin#salida=x#end#", 203, InternetKind::Booking, ""},
        {"#begin#personas=dos#end#", 204, InternetKind::Booking, ""},
        {"#begin#ninos=#end#", 303, InternetKind::Booking, ""},
        {"#begin#servicios=4#end#", 304, InternetKind::Booking, ""},
        {"#begin#servopt=-1#end#", 305, InternetKind::Booking, ""},
        {"#begin#doble=x#end#", 206, InternetKind::Booking, ""},
        // The first bad value wins; later tokens, even unknown keys, are ignored.
        {"#begin#servicios=9#color=rojo#personas=x#end#", 304, InternetKind::Booking, ""},
        {"#begin#habitaciones=#end#", 0, InternetKind::RoomTypeList, ""},
        {"#begin#habitaciones#autorizacion=A1#end#", 0, InternetKind::Authorisation, ""},
        {"#begin#autorizacion=A1#habitaciones#end#", 0, InternetKind::RoomTypeList, ""},
        {"#begin##end#", 100, InternetKind::Booking, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const TInternetRequest r = IrRead(c.request);
        // A bad value does not stop the reading: the rows with an error code also reach Ended,
        // because the tokens after the error are still consumed up to "end".
        EXPECT_EQ(r.GetState(), TInternetRequest::State::Ended);
        EXPECT_EQ(+r.Resultado, c.result);
        EXPECT_EQ(r.Kind, c.kind);
        // An unset departure is stored as 0, so the empty text in the table maps to 0. The unary
        // plus hands EXPECT_EQ a plain value instead of a reference to the record's field.
        EXPECT_EQ(+r.Record.Salida, *c.salida ? IrDay(c.salida) : 0);
    }
}

TEST(InternetRequest, ValuesFillTheRequestRecord)
{
    // The literals are split after \xED because a hex escape takes in every hex digit that
    // follows, and the "a" would become part of it. The values also show what is tolerated: " +3 "
    // with blanks and a sign is 3, "DOBLE" matches "Doble" in any case, and "proforma", "servinc"
    // and "detalle" work as flags without a value.
    const TInternetRequest r = IrRead("#begin#Apellido1=Garc\xED"
                                      "a#nombre=Ana=Mar\xED"
                                      "a#dni=123#personas= +3 #ninos=1#servicios=2#servopt=3"
                                      "#DOBLE=2#suite ni\xA5o=1#email=a@b.es#proforma#servinc#detalle#localizador=77#end#");
    EXPECT_EQ(+r.Resultado, 0);
    EXPECT_EQ(r.Record.Apellido1.Raw(), "Garc\xA1"
                                        "a");  // Windows-1252 'í' stored as code page 850
    // Raw gives the stored code page 850 bytes and Text the readable form, so checking both covers
    // the conversion on the way in and on the way out.
    EXPECT_EQ(r.Record.Apellido1.Text(), "García");
    EXPECT_EQ(r.Record.Nombre.Text(), "AnaMaría");  // the second '=' is dropped
    EXPECT_EQ(r.Record.Documento.Raw(), "123");
    EXPECT_EQ(+r.Record.Personas, 3);
    EXPECT_EQ(+r.Record.Ninos, 1);
    EXPECT_EQ(+r.Record.Regimen, 2);
    EXPECT_EQ(+r.Record.ComidaEntradaSalida, 3);
    // Rooms is indexed here with 1 for "Doble" and 2 for "Suite NIÑO", the codes those types have
    // in IrTipos.
    EXPECT_EQ(r.Rooms[1], 2);
    EXPECT_EQ(r.Rooms[2], 1);
    EXPECT_EQ(+r.Record.SoloPrecio, 1);
    EXPECT_EQ(+r.Record.ServiciosIncluidos, 1);
    EXPECT_TRUE(r.Detalle);
    EXPECT_EQ(+r.Record.Localizador, 77);

    TInternetRequest lines = IrRead("#begin#individual=3#doble=1#end#");
    feeds::FillRoomLines(lines);
    EXPECT_EQ(+lines.Record.Lineas[0].Tipo, 1);
    EXPECT_EQ(+lines.Record.Lineas[0].Habitaciones, 1);
    EXPECT_EQ(+lines.Record.Lineas[1].Tipo, 4);
    EXPECT_EQ(+lines.Record.Lineas[1].Habitaciones, 3);
    EXPECT_EQ(+lines.Record.Lineas[2].Tipo, 0);

    // "ñ" in Windows-1252 (0xF1) is stored as code page 850 "ñ" (0xA4).
    EXPECT_EQ(IrRead("#begin#apellido2=Ib\xF1"
                     "ez#end#")
                  .Record.Apellido2.Raw(),
              "Ib\xA4"
              "ez");
}

TEST(InternetRequest, BoardPlanAndMealMustFit)
{
    struct Case {
        int32_t servicios, servopt, result;
    };
    // The rule is a table of pairs, not a comparison of sizes: meal 3 fits plan 2 but not plan 3,
    // while meal 2 fits plan 3 but not plan 1. No plan with no meal is accepted, and plan 0 with
    // meal 1 is refused. A misfit gives 305, the same code as an unreadable "servopt".
    for (const Case& c : std::vector<Case>{{2, 3, 0}, {3, 3, 305}, {0, 1, 305}, {1, 2, 305}, {3, 2, 0}, {0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.servicios) + "/" + std::to_string(c.servopt));
        EXPECT_EQ(feeds::BoardPlanResult(c.servicios, c.servopt), c.result);
    }
}

TEST(InternetRequest, ReadingStopsAfterEndAndAtTheBound)
{
    const std::string request = "#begin#nombre=x#end#";
    TInternetRequest r(IrTipos());
    // Feed returns the bytes it consumed, not the bytes it was given: 20 for the request, with the
    // 16 after "end#" left unread.
    EXPECT_EQ(r.Feed(request + "apellido1=never#"), request.size());
    EXPECT_EQ(r.Record.Apellido1.Raw(), "");

    // Fed a byte at a time, the same.
    TInternetRequest drip(IrTipos());
    // Each view covers only the loop variable, so the reader has to take the byte in during the
    // call. Feeding goes on for three bytes after the end, and BytesRead must not count them.
    for (char c : request + "#x#") drip.Feed(std::string_view(&c, 1));
    EXPECT_EQ(drip.BytesRead(), request.size());
    EXPECT_EQ(drip.Record.Nombre.Raw(), "x");

    // First byte not '#': one byte read, an empty booking request.
    TInternetRequest bare(IrTipos());
    EXPECT_EQ(bare.Feed("begin#end#"), 1u);
    EXPECT_EQ(bare.GetState(), TInternetRequest::State::NotFramed);
    EXPECT_EQ(bare.Kind, InternetKind::Booking);
    // A request that does not open with '#' has its own code, 102, apart from the 100 of a framed
    // request with a bad token.
    EXPECT_EQ(bare.Resultado, 102);

    // 8,192 bytes are read, the next one is refused.
    TInternetRequest big(IrTipos());
    const std::string longer = "#begin#" + std::string(9000, 'a');
    // The input is 9,007 bytes with no '#' after "begin", so the token never closes and only the
    // bound can stop the reading.
    EXPECT_EQ(big.Feed(longer), feeds::kInternetRequestMax);
    EXPECT_EQ(big.GetState(), TInternetRequest::State::TooLong);
    std::string exact = "#begin#observaciones=";
    // The prefix is 21 bytes and "#end#" is 5, so 8,192 - 21 - 5 = 8,166 fillers make the request
    // exactly as long as the bound. Its last '#' is the last byte allowed, and the request still
    // counts as ended.
    exact += std::string(feeds::kInternetRequestMax - exact.size() - 5, 'b') + "#end#";
    EXPECT_EQ(IrRead(exact).GetState(), TInternetRequest::State::Ended);
}

TEST(InternetRequest, HowTheBytesArriveChangesNothing)
{
    std::string atBound = "#begin#observaciones=";
    // Here 21 + 8,170 bytes come before the '#' that closes the token, so that '#' is byte 8,192
    // and "end#" falls beyond the bound. The limit is met just between two tokens.
    atBound += std::string(feeds::kInternetRequestMax - atBound.size() - 1, '=') + "#end#";
    const std::string requests[] = {
        "#begin#nombre=Ana=Mar==ia#apellido1==Ruiz=#=#==#end#",
        "#begin#apellido1=" + std::string(300, 'z') + "=" + std::string(300, 'y') + "#observaciones" + std::string(400, 'k') +
            "#end#",
        "#begin##nombre=x##end#tras#",
        atBound,
        "#begin#" + std::string(9000, 'a'),
    };
    for (const std::string& request : requests) {
        SCOPED_TRACE(request.substr(0, 40));
        TInternetRequest whole(IrTipos());
        const std::size_t read = whole.Feed(request);
        // Sizes 1, 2 and 7 cut keys, values and runs of '=' or '#' in different places; 4,096 is
        // half the bound, so there a piece ends exactly on it.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{4096}}) {
            TInternetRequest parts(IrTipos());
            // Stops once the reader is done, as a caller reading a connection would; substr
            // shortens the last piece by itself.
            for (std::size_t at = 0; at < request.size() && !parts.Done(); at += chunk)
                parts.Feed(std::string_view(request).substr(at, chunk));
            EXPECT_EQ(parts.BytesRead(), read) << chunk;
            EXPECT_EQ(parts.GetState(), whole.GetState()) << chunk;
            EXPECT_EQ(parts.Trace(), whole.Trace()) << chunk;
            // Comparing bytes and not fields also covers what lies behind the end of each text, so
            // remains of a longer value that was cut would show up.
            EXPECT_EQ(std::memcmp(&parts.Record, &whole.Record, sizeof whole.Record), 0) << chunk;
            EXPECT_EQ(parts.Resultado, whole.Resultado) << chunk;
        }
    }
    // Each '=' starts the value and stays out of both parts; the trace keeps the token as sent.
    const TInternetRequest r = IrRead("#begin#nombre=Ana=Mar==ia#end#");
    EXPECT_EQ(r.Record.Nombre.Raw(), "AnaMaria");
    // Entry 0 is "begin#": the opening '#' is not traced, and each token keeps the '#' that closes
    // it. Joining the entries therefore gives the request back without its first byte.
    EXPECT_EQ(r.Trace()[1], "nombre=Ana=Mar==ia#");
}

TEST(InternetRequest, HostileBytesStayInsideTheirFields)
{
    std::string nul = "#begin#nombre=a";
    // The zero byte is appended on its own because a string built from a literal ends at the first
    // one.
    nul += '\0';
    nul += "b\x01\xFF#apellido1=" + std::string(300, 'z') + "#observaciones=" + std::string(300, '\x80') + "#" +
           std::string(300, 'K') + "=1#end#";
    const TInternetRequest r = IrRead(nul);
    EXPECT_EQ(r.GetState(), TInternetRequest::State::Ended);
    EXPECT_EQ(+r.Resultado, 100);                  // the 300-character key is no key
    EXPECT_EQ(r.Record.Nombre.Raw(), "a b \x98");  // control bytes as blanks, 0xFF ('ÿ') in code page 850
    // Values longer than their field are cut, not refused: this one keeps 30 of its 300
    // characters.
    EXPECT_EQ(r.Record.Apellido1.Raw(), std::string(30, 'z'));
    EXPECT_EQ(r.Record.Observaciones.Raw().size(), 150u);
    // The field has room for its 150 characters and a closing zero after them, which the cut must
    // not overwrite.
    EXPECT_EQ(r.Record.Observaciones.Chars[150], '\0');
    for (const std::string& t : r.Trace()) EXPECT_EQ(t.find('\0'), std::string::npos) << t;
}

TEST(InternetRequest, CardDataIsMaskedAndTheSecurityCodeNeverKept)
{
    const TInternetRequest r = IrRead("#begin#tarjeta=4111222233334444#codigo=987#titular=ANA#end#");
    EXPECT_EQ(r.Record.TarjetaNumero.Raw(), "************4444");
    EXPECT_EQ(r.Record.TarjetaCodigo.Raw(), "");
    EXPECT_EQ(r.Record.TarjetaTitular.Raw(), "ANA");
    std::string trace;
    for (const std::string& t : r.Trace()) trace += t;
    // The security code loses its value but keeps its key and '=', so the trace still shows that
    // it was sent.
    EXPECT_EQ(trace, "begin#tarjeta=************4444#codigo=#titular=ANA#end#");
    IR_RECORD ir = r.Record;
    // The reader leaves this field empty, so a digit is put in by hand to show that
    // StampRequestRecord clears it too, whatever the record held before.
    ir.TarjetaCodigo.Chars[0] = '9';
    feeds::StampRequestRecord(ir, 9000, 123456, 100);
    EXPECT_EQ(+ir.Fecha, 9000);
    EXPECT_EQ(+ir.Hora, 123456);
    EXPECT_EQ(+ir.Resultado, 100);
    EXPECT_EQ(ir.TarjetaCodigo.Raw(), "");
}

// Whatever blanks, control bytes or capitals surround the card keys, and whatever key carries a
// card number, the trace shows no card number and no security code.
TEST(InternetRequest, TheTraceMasksPaddedCardKeysAndEveryLongRunOfDigits)
{
    // Length decides what is masked outside the card keys: runs of 9 and 11 digits, such as
    // telephones and locators, stay, while 15 and 16 digits keep only the last four. "37 1449
    // 635398 431" becomes "** **** *****8 431": the blanks stay and 8431 is counted across the
    // groups. Control bytes show as '?' in the trace, and the expected texts are UTF-8, so a key
    // sent in UTF-8 appears as two characters per accent.
    const struct {
        const char* request;
        const char* trace;
    } cases[] = {
        {"#begin#tarjeta =4111222233334444#codigo =987#end#", "begin#tarjeta =************4444#codigo =#end#"},
        {"#begin# TARJETA\t=4111222233334444#\tCodigo=987#end#", "begin# TARJETA?=************4444#?Codigo=#end#"},
        {"#begin#observaciones=tarjeta 4111 2222 3333 4444 cvv 987#end#",
         "begin#observaciones=tarjeta **** **** **** 4444 cvv 987#end#"},
        {"#begin#4111-2222-3333-4444=1#end#", "begin#****-****-****-4444=1#end#"},
        {"#begin#telefono=600111222#localizador=12345678901#end#", "begin#telefono=600111222#localizador=12345678901#end#"},
        // Security codes under the names peers give them: accented in Windows-1252 or UTF-8, cvv,
        // cvc, cvv2, any case, blanks and punctuation around and inside.
        {"#begin#c\xF3"
         "digo=8642#end#",
         "begin#c\u00f3digo=#end#"},
        {"#begin#C\xD3"
         "DIGO =8642#end#",
         "begin#C\u00d3DIGO =#end#"},
        {"#begin#c\xC3\xB3"
         "digo=8642#end#",
         "begin#c\u00c3\u00b3digo=#end#"},
        {"#begin#cvv=8642#CVC=8642# Cvv2 =8642#end#", "begin#cvv=#CVC=# Cvv2 =#end#"},
        {"#begin#cod. seguridad=8642#end#", "begin#cod. seguridad=#end#"},
        {"#begin#numero_tarjeta=4111222233334444#Card Number=4111222233334444#end#",
         "begin#numero_tarjeta=************4444#Card Number=************4444#end#"},
        // A card number in any field, whatever stands between its groups.
        {"#begin#observaciones=tarjeta 4111/2222/3333/4444 cad 12/27#end#",
         "begin#observaciones=tarjeta ****/****/****/4444 cad 12/27#end#"},
        {"#begin#observaciones=4111_2222_3333_4444#end#", "begin#observaciones=****_****_****_4444#end#"},
        {"#begin#observaciones=9876=5987=6598=1234#end#", "begin#observaciones=****=****=****=1234#end#"},
        {"#begin#nombre=4111 - 2222 - 3333 - 4444#end#", "begin#nombre=**** - **** - **** - 4444#end#"},
        {"#begin#observaciones=4111\xA0"
         "2222\xA0"
         "3333\xA0"
         "4444#end#",
         "begin#observaciones=****\u00a0****\u00a0****\u00a04444#end#"},
        {"#begin#apellido2=37 1449 635398 431#end#", "begin#apellido2=** **** *****8 431#end#"},  // 15 digits
        {"#begin#telefono=+34 600 111 222#end#", "begin#telefono=+34 600 111 222#end#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const TInternetRequest r = IrRead(c.request);
        std::string trace;
        for (const std::string& t : r.Trace()) trace += t;
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(r.Record.TarjetaCodigo.Raw(), "");
        // The request record keeps no card number either.
        const std::string bytes(reinterpret_cast<const char*>(&r.Record), sizeof r.Record);
        for (const char* part : {"4111", "2222", "3333", "8642", "1449"}) EXPECT_EQ(bytes.find(part), std::string::npos) << part;
    }
    // A card number written with blanks keeps its last four digits in the record.
    EXPECT_EQ(IrRead("#begin#tarjeta=4111 2222 3333 4444#end#").Record.TarjetaNumero.Raw(), "************4444");
}

// A card number whose groups are parted by dashes, several characters or a character beyond
// ASCII, in Windows-1252 or UTF-8, under each key: neither the trace nor the request record keeps a
// digit of it but the last four; the keys cvn, pin and cod_seg keep no value.
TEST(InternetRequest, EverySeparatorInEitherEncodingUnderEveryKeyIsMasked)
{
    const struct {
        const char* name;
        std::string latin, utf8;
    } separators[] = {
        {"en dash", "\x96", "\xE2\x80\x93"},
        {"em dash", "\x97", "\xE2\x80\x94"},
        {"blank en dash blank", " \x96 ", " \xE2\x80\x93 "},
        {"blank em dash blank", " \x97 ", " \xE2\x80\x94 "},
        {"two hyphens", " -- ", " -- "},
        {"hyphen pair", " - - ", " - - "},
        {"no-break space", "\xA0", "\xC2\xA0"},
        {"middle dot", " \xB7 ", " \xC2\xB7 "},
        {"box line", "\xC4", "\xE2\x94\x80"},
        {"slash", "/", "/"},
        {"tab", "\t", "\t"},
        {"equals", "=", "="},
    };
    const char* keys[] = {"apellido1", "apellido2",      "nombre",    "dni",          "telefono",    "fax",
                          "email",     "titular",        "caducidad", "autorizacion", "transaccion", "observaciones",
                          "tarjeta",   "numero tarjeta", "notas"};
    for (const auto& sep : separators)
        for (const bool utf8 : {false, true})
            for (const char* key : keys) {
                SCOPED_TRACE(std::string(sep.name) + (utf8 ? " UTF-8 " : " Latin ") + key);
                const std::string& enc = utf8 ? sep.utf8 : sep.latin;
                // The digits 5 to 9 occur only in the groups to be masked and in the security
                // codes, never in the last group or in the keys. One such digit anywhere in the
                // trace therefore proves a leak.
                const std::string card = "5678" + enc + "9876" + enc + "5678" + enc + "4444";
                const TInternetRequest r =
                    IrRead("#begin#" + std::string(key) + "=" + card + "#cvn=8765#pin=9876#cod_seg=5678#end#");
                std::string trace;
                for (const std::string& t : r.Trace()) trace += t;
                EXPECT_EQ(trace.find_first_of("56789"), std::string::npos) << trace;
                // The last group must be there, followed at once by the closing '#': masking must
                // neither take too much nor lose the end of the token.
                EXPECT_NE(trace.find("4444#"), std::string::npos) << trace;
                EXPECT_NE(trace.find("#cvn=#pin=#cod_seg=#end#"), std::string::npos) << trace;
                const std::string bytes(reinterpret_cast<const char*>(&r.Record), sizeof r.Record);
                // Groups of three also find a group that was cut. Between them they cover 5678,
                // 9876 and 8765; single digits could match a byte of a numeric field by chance.
                for (const char* part : {"567", "678", "987", "876", "765"})
                    EXPECT_EQ(bytes.find(part), std::string::npos) << part;
            }
}

// Keys that name a security code and keys that do not.
TEST(InternetRequest, SecurityCodeKeys)
{
    // "pin" counts only as a word of its own, so "opinion" and "pinto" are ordinary keys.
    // "pin_tarjeta" names both a code and a card, and the code wins: its value is dropped whole
    // instead of keeping four digits.
    const struct {
        const char* key;
        feeds::CardKey kind;
    } cases[] = {
        {"cvn", feeds::CardKey::SecurityCode},
        {"CVN2", feeds::CardKey::SecurityCode},
        {"pin", feeds::CardKey::SecurityCode},
        {" PIN ", feeds::CardKey::SecurityCode},
        {"pin_tarjeta", feeds::CardKey::SecurityCode},
        {"cod_seg", feeds::CardKey::SecurityCode},
        {"COD-SEG", feeds::CardKey::SecurityCode},
        {"opinion", feeds::CardKey::None},
        {"pinto", feeds::CardKey::None},
        {"tarjeta", feeds::CardKey::Number},
    };
    for (const auto& c : cases) EXPECT_EQ(feeds::CardKeyOf(c.key), c.kind) << c.key;
}

TEST(InternetRequest, AnswersOfTheKinds)
{
    EXPECT_EQ(feeds::RoomTypeListAnswer(IrTipos()), "#begin#resultado=0#habitaciones=Doble,Suite NI\xA5O,Individual#end#");
    // With no room types the key is still sent, with an empty value.
    EXPECT_EQ(feeds::RoomTypeListAnswer({}), "#begin#resultado=0#habitaciones=#end#");
    EXPECT_EQ(feeds::RefusalAnswer(100), "#begin#resultado=100#end#");
    // The total is worked out from base and tax, 1000 + 100 = 1100, and a prepayment of 0 is left
    // out of the answer.
    EXPECT_EQ(feeds::BookingAnswer({12, 1000, 100, 0}), "#begin#resultado=0#localizador=12#base=1000#iva=100#total=1100#end#");
    // A prepayment other than 0 follows the total, and the detail goes in just before "#end#". The
    // detail brings its own leading '#' but no closing one.
    EXPECT_EQ(feeds::BookingAnswer({0, 10, 1, 5}, "#detalle#fecha=01022027"),
              "#begin#resultado=0#localizador=0#base=10#iva=1#total=11#prepago=5#detalle#fecha=01022027#end#");
    int32_t n = 0;
    // One above the largest 32-bit value is refused instead of wrapping round, while the smallest
    // value below still fits. Blanks are accepted around a number but not inside it.
    EXPECT_FALSE(feeds::ParseWholeNumber("2147483648", n));
    EXPECT_TRUE(feeds::ParseWholeNumber("-2147483648", n));
    EXPECT_EQ(n, INT32_MIN);
    EXPECT_FALSE(feeds::ParseWholeNumber("1 2", n));
}

TEST(InternetRequest, EveryCodeTheGatewaySetsHasItsText)
{
    // The list is written by hand, so a code added to the gateway is checked only once it is added
    // here.
    for (int32_t code :
         {feeds::kIrCorrecto, feeds::kIrClaveErronea, feeds::kIrFaltaEntrada, feeds::kIrEntradaErronea, feeds::kIrSalidaErronea,
          feeds::kIrPersonasErronea, feeds::kIrHabitacionesErronea, feeds::kIrNochesErroneo, feeds::kIrNinosErroneo,
          feeds::kIrServiciosErroneo, feeds::kIrServOptErroneo, feeds::kIrSinAutorizar})
        EXPECT_NE(GatewayResultText(code), "") << code;
    EXPECT_EQ(GatewayResultText(feeds::kIrSinAutorizar), "Demasiado tiempo sin autorizar");
    // A code without a text gives an empty string, which is what makes the check in the loop
    // meaningful.
    EXPECT_EQ(GatewayResultText(1), "");
}
