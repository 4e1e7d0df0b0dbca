/*
 * Sends peer request texts through the internet booking functions and checks the answer text, the
 * result code and what was left in the database. A text is parsed into a request object, checked
 * against the agency's settings and the hotel's availability, then priced and, unless it is an
 * enquiry, saved with its client and its request record. The early tests pin check order, rounding
 * and exact answers on one engine. The later ones run on two engines and inject failing writes,
 * failing reads and lost commits to show that a booking or authorisation is stored whole or not at
 * all. Injected faults are switched off before stored data is checked.
 */
#include "frontoffice/feeds/internetbooking.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "feedstest.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtemp.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/countingengine.h"

namespace {

// A booking of agency 7 for three nights from 20-12-2026: one double room, two persons.
constexpr const char* kWebBooking =
    "#begin#apellido1=Pe\xF1"
    "a#nombre=Ana#dni=12345678Z#email=ana@correo.es#entrada=20122026#noches=3#personas=2#doble=1#end#";
// The same guest for two nights: another request, not a repeat of the one above.
constexpr const char* kWebBookingDosNoches =
    "#begin#apellido1=Pe\xF1"
    "a#nombre=Ana#dni=12345678Z#email=ana@correo.es#entrada=20122026#noches=2#personas=2#doble=1#end#";

// The body goes in without '#' at either end, since the frame supplies both; a text with a broken
// frame has to be written out by hand, as the "first byte not '#'" case does.
std::string WebRequest(std::string_view body) { return "#begin#" + std::string(body) + "#end#"; }

// The room types are read from the database on each call, so the hotel must be set up first: it is
// their names that make a field such as doble=1 a room count. The text is fed in one piece, and
// nothing is checked or stored here.
feeds::TInternetRequest ReadWebRequest(std::string_view text)
{
    feeds::TInternetRequest rq(feeds::ReadInternetRoomTypes());
    rq.Feed(text);
    return rq;
}

std::vector<CL_RECORD> WebClients() { return StoredInKeyOrder<CL_RECORD>("CLNUMERO"); }
// Key order is what lets the tests pick records by position: with locators 1 and 2 stored,
// WebBookings()[1] is the second booking.
std::vector<EG_RECORD> WebBookings() { return StoredInKeyOrder<EG_RECORD>("EGRE"); }

}  // namespace

// Gives each test the internet hotel and its own copy of agency 7's settings, so a test may change
// agencia_ without touching another one.
class InternetBookingTest : public FeedsTest {
protected:
    explicit InternetBookingTest(Store store = Store::Embedded) : FeedsTest(store) {}
    void SetUp() override
    {
        FeedsTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so without
        // this test the hotel would be built on a database that was never opened.
        if (HasFatalFailure() || IsSkipped()) return;
        InternetHotel();
        agencia_ = InternetAgency();
    }

    // Runs one request from text to answer. The request object dies with the call, so its record
    // is kept in last_ and its result code handed out through resultado when asked for. The check
    // is an EXPECT because a fatal assertion cannot stand in a function that returns a value.
    std::string Book(std::string_view text, int32_t* resultado = nullptr)
    {
        feeds::TInternetRequest rq = ReadWebRequest(text);
        std::string answer;
        EXPECT_TRUE(feeds::ProcessInternetRequest(rq, agencia_, hooks_, answer));
        last_ = rq.Record;
        if (resultado) *resultado = rq.Resultado;
        return answer;
    }

    AgInetRecord agencia_{};
    feeds::InternetHooks hooks_;
    // The request record of the latest Book call, as the processing left it; a new call overwrites
    // it.
    IR_RECORD last_{};
};

// Several texts break more than one rule, and the expected code tells which check comes first: a
// request with neither surname nor persons must give 101, not 104.
TEST_F(InternetBookingTest, ChecksRunInTheirOrderAndTheFirstFailingOneWins)
{
    struct Case {
        const char* name;
        std::string text;
        int32_t result;
        // Changes the case's own copy of the agency's settings; null leaves them as InternetAgency
        // gives them.
        std::function<void(AgInetRecord&)> settings = nullptr;
    };
    // A request that passes, kept without '#' at its ends so that cases can append further fields.
    // The literal is split after \xF1 because a hex escape swallows the hex digits that follow it,
    // and the "a" would become part of the number.
    const std::string full = "apellido1=Pe\xF1"
                             "a#personas=2#doble=1#entrada=20122026#noches=3";
    // Limits are tried on both sides: three nights pass with a maximum stay of 3 and give 302 with
    // 2. The allotment covers two weeks from 20-12-2026, so its last night is 02-01-2027; two
    // nights from that date need the 3rd as well and give 400. Six doubles against an allotment of
    // five also give 400.
    const std::vector<Case> cases = {
        {"no arrival, whatever else is wrong", WebRequest("salida=25122026#personas=0"), 102,
         [](AgInetRecord& a) { a.EstanciaMaxima = 0; }},
        {"first byte not '#'", "begin#" + full + "#end#", 102},
        {"no departure",
         WebRequest("apellido1=Pe\xF1"
                    "a#entrada=20122026"),
         103},
        {"arrival on the business date",
         WebRequest("apellido1=Pe\xF1"
                    "a#personas=2#doble=1#entrada=14122026#noches=2"),
         300},
        {"departure before arrival",
         WebRequest("apellido1=Pe\xF1"
                    "a#entrada=20122026#salida=19122026"),
         301},
        {"nights equal to the maximum stay", WebRequest(full), 0, [](AgInetRecord& a) { a.EstanciaMaxima = 3; }},
        {"one night over the maximum stay", WebRequest(full), 302, [](AgInetRecord& a) { a.EstanciaMaxima = 2; }},
        {"maximum stay 0", WebRequest(full), 302, [](AgInetRecord& a) { a.EstanciaMaxima = 0; }},
        {"detail enquiry: only dates and maximum stay", WebRequest("detalle#proforma#entrada=20122026#noches=3#email=x"), 0},
        {"enquiry without detail still needs rooms", WebRequest("proforma#entrada=20122026#noches=3"), 106},
        {"no surname before no persons", WebRequest("doble=1#entrada=20122026#noches=3"), 101},
        {"no persons",
         WebRequest("apellido1=Pe\xF1"
                    "a#doble=1#entrada=20122026#noches=3"),
         104},
        {"e-mail required", WebRequest(full), 105, [](AgInetRecord& a) { a.CamposObligatorios[10] = 1; }},
        {"no rooms",
         WebRequest("apellido1=Pe\xF1"
                    "a#personas=2#entrada=20122026#noches=3"),
         106},
        {"a negative room count",
         WebRequest("apellido1=Pe\xF1"
                    "a#personas=2#doble=-1#entrada=20122026#noches=3"),
         206},
        {"telephone required", WebRequest(full), 107, [](AgInetRecord& a) { a.CamposObligatorios[6] = 1; }},
        {"document required", WebRequest(full), 112, [](AgInetRecord& a) { a.CamposObligatorios[3] = 1; }},
        {"fax required", WebRequest(full), 113, [](AgInetRecord& a) { a.CamposObligatorios[7] = 1; }},
        {"e-mail without @", WebRequest(full + "#email=ana.correo.es"), 205},
        {"more children than persons", WebRequest(full + "#ninos=3"), 303},
        {"a meal without half board", WebRequest(full + "#servicios=1#servopt=1"), 305},
        {"one night without a free double",
         WebRequest("apellido1=Pe\xF1"
                    "a#personas=2#doble=1#entrada=02012027#noches=2"),
         400},
        {"more doubles than free",
         WebRequest("apellido1=Pe\xF1"
                    "a#personas=2#doble=6#entrada=20122026#noches=2"),
         400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each case, so that a required field or a maximum stay set by one does
        // not decide the result of the next.
        AgInetRecord ag = InternetAgency();
        if (c.settings) c.settings(ag);
        feeds::TInternetRequest rq = ReadWebRequest(c.text);
        feeds::InternetAvailability disponible{};
        feeds::CheckInternetBooking(rq, ag, disponible);
        EXPECT_EQ(rq.Resultado, c.result);
    }
}

TEST_F(InternetBookingTest, MinimumStayRefusesABookingAndEmptiesAnEnquirysAvailability)
{
    SetGeneralOption(109, true);  // "Usar estancia mínima en pasarela"
    AP_RECORD ap{};
    ap.Estado = ' ';
    ap.Agencia = kInetAgency;
    ap.Anyo = Day(1, 1, 2026);
    // The array is indexed by days since 1 January: 20-12-2026 is day 354 of the year, so the
    // minimum of 4 nights goes to index 353. The other days keep the 0 of the initialisation.
    ap.EstanciaMinima[kInetArrival - ap.Anyo] = 4;
    {
        OwnCursor ix("APAGFE");
        ix->Rec<AP_RECORD>() = ap;
        ASSERT_TRUE(ix->Add());
    }
    // The record was added directly through a cursor, so calendars cached earlier must be dropped
    // before the minimum is looked up. The two assertions that follow prove the setup took hold;
    // without them a 306 that fails to appear could be blamed on the wrong code.
    ClearCalendarCaches();
    ASSERT_EQ(GetTarifaDia(kInetAgency, kInetArrival), 4);
    ASSERT_TRUE(OptUsarEstanciaMinimaEnPasarela());
    feeds::InternetAvailability disponible{};
    feeds::TInternetRequest booking = ReadWebRequest(kWebBooking);
    feeds::CheckInternetBooking(booking, agencia_, disponible);
    // The booking has 3 nights where the arrival day asks for 4.
    EXPECT_EQ(booking.Resultado, 306);

    // The same three nights as an enquiry: the short stay is no error here, but shows as room type
    // 1 not being available.
    feeds::TInternetRequest enquiry = ReadWebRequest("#begin#proforma#detalle#doble=1#entrada=20122026#noches=3#end#");
    feeds::CheckInternetBooking(enquiry, agencia_, disponible);
    EXPECT_EQ(enquiry.Resultado, 0);
    EXPECT_FALSE(disponible[1]);
    std::string answer;
    feeds::ProcessInternetBooking(enquiry, agencia_, hooks_, answer);
    // The requested double is still priced: 3 x 10000 = 30000, plus 10 % VAT. The availability
    // shows in the detail, where the dates from arrival to departure carry neither rooms nor
    // meals.
    EXPECT_EQ(answer, "#begin#resultado=0#localizador=0#base=30000#iva=3000#total=33000#prepago=16500"
                      "#detalle#fecha=20122026#fecha=21122026#fecha=22122026#fecha=23122026#end#");
}

TEST_F(InternetBookingTest, ABookingIsCreatedWithItsClientPricesAndPrepayment)
{
    // The prepayment is 2 nights over the stay's nights plus one: 30000 x 2 / 4 = 15000, and 16500
    // with 10 % VAT.
    EXPECT_EQ(Book(kWebBooking), "#begin#resultado=0#localizador=1#base=30000#iva=3000#total=33000#prepago=16500#end#");
    // Fatal, because the next line takes element 0, which an empty vector does not have.
    ASSERT_EQ(WebBookings().size(), 1u);
    const EG_RECORD h = WebBookings()[0];
    EXPECT_EQ(+h.Localizador, 1);
    EXPECT_EQ(+h.Agencia, kInetAgency);
    EXPECT_EQ(h.Nombre.Text(), GetNombreClienteNum(1));
    EXPECT_EQ(+h.Llegada, kInetArrival);
    EXPECT_EQ(+h.Salida, kInetArrival + 3);
    EXPECT_EQ(h.TipoTarifa, 'P');
    EXPECT_EQ(+h.Cupo, 1);
    EXPECT_EQ(h.Documento.Text(), "12345678Z");
    EXPECT_EQ(+h.Cliente, 1);
    EXPECT_EQ(+h.Prepago, 16500);
    EXPECT_EQ(h.FormaPago, 'O');
    EXPECT_EQ(h.Titular, 'C');
    EXPECT_EQ(+h.Intermediario, 12);
    EXPECT_EQ(+h.PrepagoPedido, 1);
    EXPECT_EQ(+h.Marcas, 2u);
    int noches = 0;
    for (const ED_RECORD& d : StoredInKeyOrder<ED_RECORD>("EDREFE"))
        if (d.Fecha < h.Salida) {
            ++noches;
            EXPECT_EQ(+d.Conceptos[0].Codigo, 1);
            EXPECT_EQ(+d.Conceptos[0].Precio, 10000);
        }
    EXPECT_EQ(noches, 3);
    EXPECT_EQ(+last_.Localizador, 1);
    EXPECT_EQ(+last_.Cliente, 1);
    EXPECT_EQ(+last_.Agencia, kInetAgency);
    EXPECT_EQ(+last_.Intermediario, 12);
    EXPECT_EQ(+last_.Total, 33000);
    EXPECT_EQ(+last_.Prepago, 16500);
    // Booking only asks for the prepayment; no invoice is stored until it is authorised.
    EXPECT_EQ(DbCatalog().File("FACTURAS").UsedRecs(), 0);

    ASSERT_EQ(WebClients().size(), 1u);
    const CL_RECORD cl = WebClients()[0];
    // The request carries ñ as the single byte F1, while Text() gives it back in the encoding of
    // this source's literals.
    EXPECT_EQ(cl.Apellido1.Text(), "Peña");
    EXPECT_EQ(cl.EMail.Text(), "ana@correo.es");
    EXPECT_EQ(+cl.Procedencia, 3);

    // The same document again: the stored client, its empty telephone filled.
    EXPECT_THAT(Book("#begin#apellido1=Pe\xF1"
                     "a#dni=12345678Z#telefono=600111222#entrada=21122026#noches=2#personas=1#doble=1#end#"),
                ::testing::StartsWith("#begin#resultado=0#localizador=2#"));
    ASSERT_EQ(WebClients().size(), 1u);
    EXPECT_EQ(WebClients()[0].Telefono.Text(), "600111222");
    // Position 1 is the new booking, locator 2: it must point to client 1, who was found by the
    // document.
    EXPECT_EQ(+WebBookings()[1].Cliente, 1);
}

// A tab, CR or LF sent in a name, a document or the remarks never reaches a client or a booking:
// each is stored as a blank (a name with a line break used to be stored as sent).
TEST_F(InternetBookingTest, ControlBytesOfTheRequestsTextsAreStoredAsBlanks)
{
    EXPECT_THAT(Book("#begin#apellido1=Ruiz\tGil#apellido2=L\xF3pez\r\nSanz#nombre=Ana\nMar\xED"
                     "a#dni=1234\t5678Z#telefono=600\r111#observaciones=Llegada\ttarde\r\n#"
                     "entrada=20122026#noches=3#personas=2#doble=1#end#"),
                ::testing::StartsWith("#begin#resultado=0#localizador=1#"));
    ASSERT_EQ(WebClients().size(), 1u);
    const CL_RECORD cl = WebClients()[0];
    EXPECT_EQ(cl.Apellido1.Text(), "Ruiz Gil");
    // Each control byte becomes one blank and blanks are not merged or trimmed: CR LF gives two
    // here, and also two at the end of the remarks.
    EXPECT_EQ(cl.Apellido2.Text(), "López  Sanz");
    EXPECT_EQ(cl.Nombre.Text(), "Ana María");
    EXPECT_EQ(cl.Documento.Text(), "1234 5678Z");
    EXPECT_EQ(cl.Telefono.Text(), "600 111");
    ASSERT_EQ(WebBookings().size(), 1u);
    const EG_RECORD h = WebBookings()[0];
    EXPECT_EQ(h.Documento.Text(), "1234 5678Z");
    EXPECT_EQ(h.ObsRecepcion.Text(), "Llegada tarde  ");
    EXPECT_EQ(h.Nombre.Text(), GetNombreClienteNum(1));
    // Looks at the stored bytes themselves, because the comparison before it would also hold if
    // client and booking shared the same control byte.
    EXPECT_FALSE(HasControls(h.Nombre.Raw()));
    EXPECT_FALSE(HasControls(last_.Apellido2.Raw()));  // the request record as stored
}

TEST_F(InternetBookingTest, APriceEnquiryStoresNoBookingAndNoNewClient)
{
    // A known client with document 999 and an empty name, the one thing the first enquiry is able
    // to fill in.
    ASSERT_NE(Add(Client(40, "Peña", "", "999")), 0);
    EXPECT_EQ(Book("#begin#proforma#apellido1=Pe\xF1"
                   "a#nombre=Eva#dni=999#entrada=20122026#noches=3#doble=1#end#"),
              "#begin#resultado=0#localizador=0#base=30000#iva=3000#total=33000#prepago=16500#end#");
    // Document 555 belongs to nobody, so this enquiry must leave client 0 in its record. The
    // figures show rounding in two steps: 20000 x 2 / 3 gives 13333, and 10 % VAT on that gives
    // 14666.3, stored as 14666.
    EXPECT_EQ(Book("#begin#proforma#apellido1=Ruiz#dni=555#entrada=20122026#noches=2#doble=1#end#"),
              "#begin#resultado=0#localizador=0#base=20000#iva=2000#total=22000#prepago=14666#end#");
    EXPECT_EQ(+last_.Cliente, 0);
    ASSERT_EQ(WebClients().size(), 1u);
    EXPECT_EQ(WebClients()[0].Nombre.Text(), "Eva");  // the known client's empty name filled
    EXPECT_TRUE(WebBookings().empty());
    // Pricing an enquiry must not leave records of its days behind either.
    EXPECT_EQ(DbCatalog().File("ENDIA").UsedRecs(), 0);
}

TEST_F(InternetBookingTest, TheDetailListsTheAvailableTypesPricedAndTheMealsOfEveryDate)
{
    const std::string answer = Book("#begin#proforma#detalle#entrada=20122026#noches=2#end#");
    // No rooms were asked for, so the totals are 0 and no prepayment is named. The suite is
    // missing although two are allotted, because the agency has no price for it. The departure
    // date lists meals but no room, since no night is spent on it.
    EXPECT_EQ(answer, "#begin#resultado=0#localizador=0#base=0#iva=0#total=0#detalle"
                      "#fecha=20122026,Doble=10000,desayuno=900,almuerzo=1500,cena=2000"
                      "#fecha=21122026,Doble=10000,desayuno=900,almuerzo=1500,cena=2000"
                      "#fecha=22122026,desayuno=900,almuerzo=1500,cena=2000#end#");
}

TEST_F(InternetBookingTest, PrepaymentRoundsAsTheRulesSayAndNeverWraps)
{
    struct Case {
        const char* name;
        // Wider than the 32-bit amounts, so that a base that does not fit can be passed in and
        // seen to be refused rather than cut.
        int64_t base;
        int32_t noches, prepagoNoches, porcentaje;
        double iva;
        bool ok;
        int32_t prepago;
    };
    // The nights rule gives base x nights asked / (nights + 1): 5 x 1 / 2 = 2.5, rounded to 2. The
    // percentage rule turns the same 2.5 into 3. VAT is a second rounding on the rounded amount:
    // 15 becomes 16.5 and then 16. The refusals exceed 2147483647: 30000 x 1000000 / 4 is
    // 7500000000, and 2000000000 with 21 % is 2420000000. The last base is refused for its own
    // size, although 10 % of it would fit.
    const Case cases[] = {
        {"2 of 3 nights: 30000 x 2 / 4", 30000, 3, 2, 0, 0, true, 15000},
        {"with 10 % VAT", 30000, 3, 2, 0, 10, true, 16500},
        {"nights rule: 2.5 to even", 5, 1, 1, 0, 0, true, 2},
        {"nights rule: 3.5 to even", 7, 1, 1, 0, 0, true, 4},
        {"percentage: 2.5 away from zero", 5, 1, 0, 50, 0, true, 3},
        {"percentage: -2.5 away from zero", -5, 1, 0, 50, 0, true, -3},
        {"VAT step: 27.5 to even", 25, 1, 0, 100, 10, true, 28},
        {"VAT step: 16.5 to even", 15, 1, 0, 100, 10, true, 16},
        {"a prepayment beyond 32 bits", 30000, 3, 1000000, 0, 0, false, 0},
        {"VAT beyond 32 bits", 2000000000, 1, 0, 100, 21, false, 0},
        {"a base beyond 32 bits", int64_t{1} << 31, 1, 0, 10, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgInetRecord ag = InternetAgency();
        // Both rules are set in each case, because the agency's default of 2 nights would
        // otherwise mix into the percentage cases.
        ag.PrepagoNoches = c.prepagoNoches;
        ag.PrepagoPorcentaje = c.porcentaje;
        feeds::Prepayment p;
        EXPECT_EQ(feeds::CalcPrepago(c.base, 0, c.noches, ag, c.iva, p), c.ok);
        // On a refusal only the return value is checked; the amount is not part of what these
        // cases promise.
        if (c.ok) { EXPECT_EQ(p.Prepago, c.prepago); }
    }
    AgInetRecord off = InternetAgency();
    // An agency without prepayments is no error: the call succeeds with an amount of 0.
    off.Prepago = 0;
    feeds::Prepayment p;
    EXPECT_TRUE(feeds::CalcPrepago(30000, 3000, 3, off, 10, p));
    EXPECT_EQ(p.Prepago, 0);

    // An agency whose prepayment would overflow refuses the booking and stores none.
    agencia_.PrepagoNoches = 1000000;
    int32_t resultado = 0;
    EXPECT_EQ(Book(kWebBooking, &resultado), "#begin#resultado=401#end#");
    EXPECT_EQ(resultado, 401);
    EXPECT_TRUE(WebBookings().empty());
}

TEST_F(InternetBookingTest, AFailedSaveIsRefusedWith401AndLeavesNoBooking)
{
    // The first 19 characters reach up to the '#' behind the 0, so the whole result code is
    // compared and not just its first digit.
    ASSERT_EQ(Book(kWebBooking).substr(0, 19), "#begin#resultado=0#");  // the client is stored
    ClearMessages();
    FailNthWrite(1);
    int32_t resultado = 0;
    // The two-night request is needed here: sending the first one again would count as a repeat
    // and be answered with the stored booking, without a save that could fail.
    EXPECT_EQ(Book(kWebBookingDosNoches, &resultado), "#begin#resultado=401#end#");
    FailNthWrite(0);
    EXPECT_EQ(WebBookings().size(), 1u);
    // The client was stored by the earlier booking, so the failed save does not take him out of
    // the request record, unlike a client who was new in it.
    EXPECT_EQ(+last_.Cliente, 1);
    ClearMessages();
}

// The client's search by document failing to read is no client yet: the booking is refused and
// the client is not stored a second time.
TEST_F(InternetBookingTest, AClientWhoseSearchFailsToReadIsNotStoredTwice)
{
    ASSERT_EQ(Book(kWebBooking).substr(0, 19), "#begin#resultado=0#");
    FailNthRead(1, "CLIENTE");
    int32_t resultado = 0;
    // The answer is kept in a variable so that the read fault can be lifted before the checks,
    // which read the clients themselves.
    const std::string answer = Book(kWebBookingDosNoches, &resultado);
    FailNthRead(0);
    EXPECT_EQ(answer, "#begin#resultado=401#end#");
    EXPECT_EQ(WebClients().size(), 1u);
    EXPECT_EQ(WebBookings().size(), 1u);
    ClearMessages();
}

TEST_F(InternetBookingTest, ABookingAtAnotherWorkstationTakingTheLastRoomGives400)
{
    SetGeneralOption(88, true);  // "No permitir sobrepasar cupo"
    AgInetRecord ag = agencia_;
    // Five doubles are the whole allotment, so a single room booked elsewhere is enough to make
    // the save fail.
    feeds::TInternetRequest rq = ReadWebRequest("#begin#apellido1=Pe\xF1"
                                                "a#entrada=20122026#noches=2#personas=2#doble=5#end#");
    feeds::InternetAvailability disponible{};
    feeds::CheckInternetBooking(rq, ag, disponible);
    ASSERT_EQ(rq.Resultado, 0);
    // Between the check and the save the reception of another workstation books a double.
    bool saved = false;
    // The other workstation works on a thread with a connection of its own. Joining at once makes
    // its booking complete before the test goes on, and makes it sound to read saved from here.
    std::thread([&] {
        TWorkerConnection connection(SecondWorkstationPtr());
        TRedodid other;
        EG_RECORD h = Booking(0, kInetArrival, kInetArrival + 1);
        h.Agencia = kInetAgency;
        h.Cupo = 1;
        other.LoadEgRecord(h);
        other.Base().Clear();
        other.Base().personas = 1;
        other.Base().SetHabitaciones(1, 1);
        saved = other.ApplyRedodidBase() && other.Save();
    }).join();
    ASSERT_TRUE(saved);
    TRedodid r;
    feeds::Prepayment pp;
    // The save is called directly, without repeating the check that passed earlier, so the 400 has
    // to come from the save itself. The single booking left is the other workstation's.
    EXPECT_EQ(feeds::CreateInternetBooking(rq, ag, hooks_, r, pp), 400);
    EXPECT_EQ(WebBookings().size(), 1u);
    ClearMessages();
}

// The groups of a booking or an authorisation with their request record, on both engines.
class InternetBookingStoresTest : public InternetBookingTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    // The store must be known when the base is constructed. GetParam is static, so it can be used
    // here although the base that provides it is constructed later.
    InternetBookingStoresTest() : InternetBookingTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Stores, InternetBookingStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

// A booking stores its new client and the request record that created it inside its own save's
// group: a write that fails anywhere leaves none of them, answered 401, and the request names no
// client; the first run that fails nothing stores all three.
TEST_P(InternetBookingStoresTest, ABookingItsClientAndItsRequestRecordAreStoredTogetherOrNotAtAll)
{
    // Round n makes the nth write fail. A failed round must leave nothing, so the next starts from
    // the same state, and the first n beyond the last write of the save ends the loop. The limit
    // of 200 stops a save that never succeeds.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 200);
        feeds::TInternetRequest rq = ReadWebRequest(kWebBooking);
        std::string answer;
        FailNthWrite(n);
        // A refusal is still an answer to send, so the call returns true with 401 as well.
        ASSERT_TRUE(feeds::ProcessInternetRequest(rq, agencia_, hooks_, answer));
        FailNthWrite(0);
        const int32_t registros = DbCatalog().File("INTRES").UsedRecs();
        const int32_t clientes = DbCatalog().File("CLIENTE").UsedRecs();
        if (rq.Resultado == 0) {
            EXPECT_TRUE(rq.Recorded);
            EXPECT_EQ(WebBookings().size(), 1u);
            ASSERT_EQ(registros, 1);
            // Locator 1 also shows that the failed rounds before this one used up no number.
            EXPECT_EQ(+StoredInKeyOrder<IR_RECORD>("IRRE")[0].Localizador, 1);
            EXPECT_EQ(clientes, 1);
            EXPECT_EQ(+StoredInKeyOrder<IR_RECORD>("IRRE")[0].Cliente, 1);
            // At least three rounds must have failed first, as there are three records to write:
            // client, booking and request record. A smaller n would mean that a write escaped the
            // fault.
            EXPECT_GT(n, 3);
            // Its repeat gets the same booking back.
            EXPECT_EQ(Book(kWebBooking), answer);
            EXPECT_EQ(WebBookings().size(), 1u);
            break;
        }
        EXPECT_EQ(answer, "#begin#resultado=401#end#");
        EXPECT_FALSE(rq.Recorded);
        EXPECT_TRUE(WebBookings().empty());
        EXPECT_EQ(registros, 0);
        EXPECT_EQ(clientes, 0);
        EXPECT_EQ(+rq.Record.Cliente, 0);
    }
    ClearMessages();
}

// While "I.V.A. sobre facturas" was never chosen, a booking or an enquiry that would carry a price
// is refused, logged with the reason, and stores nothing; one without a price is answered; with
// "Sin I.V.A." chosen the hotel books without VAT.
TEST_P(InternetBookingStoresTest, APricedBookingIsRefusedWhileTheInvoicesVatWasNeverChosen)
{
    const struct {
        uint8_t elegida;
        const char* peticion;
        const char* respuesta;  // its start
        // Stands for the expected bookings, clients and request records alike. The cases share one
        // database and the counts are totals, so the case that stores must come last.
        size_t reservas;
    } casos[] = {
        {0, kWebBooking, "#begin#resultado=401#end#", 0},
        {0, "#begin#proforma#apellido1=Ruiz#dni=555#entrada=20122026#noches=2#doble=1#end#", "#begin#resultado=401#end#", 0},
        {0, "#begin#proforma#detalle#entrada=20122026#noches=2#end#",
         "#begin#resultado=0#localizador=0#base=0#iva=0#total=0#detalle#", 0},
        {1, kWebBooking, "#begin#resultado=0#localizador=1#base=30000#iva=0#total=30000#prepago=15000#end#", 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.peticion);
        GD_RECORD gd = DatosGenerales();
        // The VAT class is 0 in all four cases; only the chosen flag tells "never chosen" from a
        // deliberate choice of no VAT.
        gd.ClaseIvaFactura = 0;
        gd.IvaFacturaElegida = caso.elegida;
        Put("GENDAT", 1, gd);
        // The log keeps growing from case to case, so only lines behind this position are searched
        // for the reason.
        const size_t lineas = DebugLines().size();
        EXPECT_THAT(Book(caso.peticion), ::testing::StartsWith(caso.respuesta));
        EXPECT_EQ(WebBookings().size(), caso.reservas);
        EXPECT_EQ(WebClients().size(), caso.reservas);
        EXPECT_EQ(DbCatalog().File("INTRES").UsedRecs(), static_cast<int32_t>(caso.reservas));
        const std::vector<std::string> debug = DebugLines();
        const bool rechazada = std::string_view(caso.respuesta).starts_with("#begin#resultado=401");
        EXPECT_EQ(std::count_if(debug.begin() + static_cast<std::ptrdiff_t>(lineas), debug.end(),
                                [](const std::string& l) { return l.find(kTextoIvaSinElegir) != std::string::npos; }),
                  rechazada ? 1 : 0);
    }
    ClearMessages();
}

// The prepayment invoice, the booking's save and the authorisation's request record are one
// group: a write that fails anywhere, also in the save after the invoice was stored, leaves no
// invoice, the booking and the request log as they were, answered 401; a later authorisation
// then applies.
TEST_P(InternetBookingStoresTest, AnAuthorisationThatFailsAnywhereLeavesNoInvoiceAndChangesNothing)
{
    SetGeneralOption(37, true);  // "Facturas de prepagos"
    ASSERT_EQ(Book(kWebBooking).substr(0, 19), "#begin#resultado=0#");
    // The booking before any attempt; each failed round is compared with it byte by byte, so a
    // change in any of its fields would show.
    const EG_RECORD antes = WebBookings()[0];
    // Counts the failed rounds in which an invoice write had reached the engine. It must end above
    // 0, or the sweep would never have tested taking back an invoice already written.
    int trasLaFactura = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 400);
        feeds::TInternetRequest rq = ReadWebRequest("#begin#localizador=1#autorizacion=AUT1#transaccion=TR1#end#");
        std::string answer;
        // Clears the recorded writes, so that those found after this round belong to it alone.
        EngineCounts().Reset();
        FailNthWrite(n);
        const bool aplica = feeds::AuthoriseInternetBooking(rq, agencia_, answer);
        FailNthWrite(0);
        // True says that the authorisation applies to the booking, not that it was stored: a
        // failed save also returns true, with 401 in the answer.
        ASSERT_TRUE(aplica);
        if (rq.Resultado == 0) {
            EXPECT_TRUE(rq.Recorded);
            EXPECT_THAT(answer, ::testing::StartsWith("#begin#resultado=0#factura="));
            EXPECT_EQ(DbCatalog().File("FACTURAS").UsedRecs(), 1);
            const std::vector<IR_RECORD> log = StoredInKeyOrder<IR_RECORD>("IRRE");
            // One record from the booking and one from the authorisation; the failed rounds added
            // none.
            ASSERT_EQ(log.size(), 2u);
            EXPECT_EQ(log[1].Autorizacion.Raw(), "AUT1");
            EXPECT_EQ(+log[1].Localizador, 1);
            EXPECT_EQ(+WebBookings()[0].Confirmacion, +TodaysDate());
            break;
        }
        if (!EngineCounts().Writes("FACTURAS").empty()) ++trasLaFactura;
        EXPECT_EQ(answer, "#begin#resultado=401#end#");
        EXPECT_FALSE(rq.Recorded);
        EXPECT_EQ(DbCatalog().File("FACTURAS").UsedRecs(), 0);
        EXPECT_EQ(DbCatalog().File("INTRES").UsedRecs(), 1);
        const EG_RECORD h = WebBookings()[0];
        EXPECT_EQ(std::memcmp(&h, &antes, sizeof h), 0);
    }
    EXPECT_GT(trasLaFactura, 0);
    ClearMessages();
}

// A booking whose commit was done but answered as failed (the server lost) is found stored: it is
// answered with its locator, or, when that cannot be read, not answered at all; either way the
// peer's repeat of the request gets that booking back and stores no second one.
TEST_P(InternetBookingStoresTest, ABookingWhoseCommitAnswerWasLostIsStoredOnceAndItsRepeatGetsItBack)
{
    const struct {
        const char* name;
        std::string text;
        // 0 lets the reads succeed. With 2, the repeat check gets its read and the one that looks
        // for the booking after the lost commit fails.
        int leer;  // the INTRES read that fails after the lost commit (the repeat check reads first)
        std::string answer;
    } cases[] = {
        {"not read back", kWebBooking, 2, ""},
        {"read back", kWebBookingDosNoches, 0,
         "#begin#resultado=0#localizador=2#base=20000#iva=2000#total=22000#prepago=14666#end#"},
    };
    // What the repeat of the first case must get: that booking was stored although its sender
    // never had an answer.
    const std::string primera = "#begin#resultado=0#localizador=1#base=30000#iva=3000#total=33000#prepago=16500#end#";
    std::size_t reservas = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases work on the same database and each adds one booking, which is why the second
        // expects locator 2.
        ++reservas;
        feeds::TInternetRequest rq = ReadWebRequest(c.text);
        std::string answer;
        LoseNextCommit();
        FailNthRead(c.leer, "INTRES");
        const bool logged = feeds::ProcessInternetRequest(rq, agencia_, hooks_, answer);
        // Ends the lost connection, and the next line the read fault, so that the checks see the
        // real stored state.
        FailNthWrite(0);
        FailNthRead(0);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(logged, !c.answer.empty());
        // No answer goes with a false return and this flag: the request may have been stored, so
        // neither success nor refusal can be claimed.
        EXPECT_EQ(rq.OutcomeUnknown, c.answer.empty());
        EXPECT_EQ(WebBookings().size(), reservas);
        EXPECT_EQ(DbCatalog().File("INTRES").UsedRecs(), static_cast<int32_t>(reservas));
        // The peer sends it again.
        EXPECT_EQ(Book(c.text), c.answer.empty() ? primera : c.answer);
        EXPECT_EQ(WebBookings().size(), reservas);
        EXPECT_EQ(DbCatalog().File("INTRES").UsedRecs(), static_cast<int32_t>(reservas));
        EXPECT_EQ(WebClients().size(), 1u);
    }
    ClearMessages();
}

// An authorisation whose commit answer was lost is answered with its invoice; its repeat does not
// apply and issues no second invoice.
TEST_P(InternetBookingStoresTest, AnAuthorisationWhoseCommitAnswerWasLostIsAnsweredWithItsInvoice)
{
    SetGeneralOption(37, true);  // "Facturas de prepagos"
    ASSERT_EQ(Book(kWebBooking).substr(0, 19), "#begin#resultado=0#");
    const char* const kAutorizacion = "#begin#localizador=1#autorizacion=AUT1#transaccion=TR1#end#";
    feeds::TInternetRequest rq = ReadWebRequest(kAutorizacion);
    std::string answer;
    LoseNextCommit();
    EXPECT_TRUE(feeds::AuthoriseInternetBooking(rq, agencia_, answer));
    FailNthWrite(0);
    EXPECT_THAT(answer, ::testing::StartsWith("#begin#resultado=0#factura="));
    EXPECT_TRUE(rq.Recorded);
    feeds::TInternetRequest repeticion = ReadWebRequest(kAutorizacion);
    // Emptied because the first answer is still in it; otherwise the check for an unanswered
    // repeat would find the old text.
    answer.clear();
    EXPECT_FALSE(feeds::AuthoriseInternetBooking(repeticion, agencia_, answer));
    EXPECT_EQ(answer, "");
    EXPECT_EQ(DbCatalog().File("FACTURAS").UsedRecs(), 1);
    // The booking's request and the authorisation's; the repeat is not logged.
    EXPECT_EQ(DbCatalog().File("INTRES").UsedRecs(), 2);
    ClearMessages();
}
