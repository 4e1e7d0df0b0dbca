/*
 * Checks the path from a raw ticket line to the stored records: first the field readers alone,
 * then whole lines of each layout through ProcessTicketLine. The feed is driven without Pass, so
 * its accounts come from the DEFCENT settings and each ticket is stored at once instead of in a
 * batch. Each case must add the same number of LLAMADAS events and extras, with matching amount,
 * account and text. The debug log is compared at the end, so a line that is dropped or logged by
 * mistake also fails the test.
 */
#include "frontoffice/feeds/tpvticket.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "feedstest.h"
#include "frontoffice/feeds/tpvfeed.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/testkit/builders.h"

using feeds::TTpvFeed;

namespace {

// Golden lines written column by column from the layouts' field tables.
// "Zorvel 2000", short (49): room 1-5, date 6-15 MM-DD-AAAA, time 16-23, amount 24-33, line
// 34-35, ticket 36-44.
constexpr const char* kZorvelCorta = "0001206-01-200312:30:00000000075003T00012345     ";
// "Zorvel 2000", long (94): the same common fields, amounts 1-5 at 45, 55, 65, 75, 85 (10 each);
// the short amount's columns are not read.
constexpr const char* kZorvelLarga =
    "0001206-01-200312:30:00000000999903T0001234500000007500000000000-00000120000000000000000000000";
// "FrontRest" (133): room 1-11, ticket 18-32, date 45-54 DD/MM/AAAA, time 63-70, line 88-93,
// amount 94-113 and the second amount 114-133, both with a decimal comma.
constexpr const char* kFrontRest = "00000000012      MESA 4 TK 00123            01/06/2003        12:30:00                 "
                                   "000007                12,5                1,05";
// "Cargos manuales" (44): room 1-5, date 6-15, time 16-23, line 24-25, ticket 26-34, amount 35-44.
constexpr const char* kManual = "0001206-01-200312:30:0004MAN0000010000000750";
// "Vectron": "9200", seven characters, then key,value; pairs.
constexpr const char* kVectron = "92001234567101,'12';111,'7.5';2,'010603';3,'12:30:00';";

// Times count hundredths of a second from midnight: 4320000 for twelve hours plus 180000 for
// thirty minutes makes 4500000.
constexpr int32_t kDoceTreinta = 12 * 360000 + 30 * 6000;

// The fields of an expected event that differ between cases; date, room and origin are the same in
// all of them and are filled in by the test.
struct Evento {
    int32_t importe;
    uint16_t cuenta;
    const char* texto;
    uint16_t linea = 0;
    int32_t hora = kDoceTreinta;
};

}  // namespace

TEST(TpvReaders, NumberFieldsFollowTheirReadingRules)
{
    struct Case {
        const char* field;
        int64_t digitos, comaDecimal;
    };
    // The first reader drops the comma and joins the digits, so "12,5" is 125. The second keeps
    // two decimals, so "12,5" is 1250, the same as "12,50".
    const std::vector<Case> cases = {
        {"12,5", 125, 1250},    {"12,50", 1250, 1250},
        {"-3,25", -325, -325},  {"  1.234 ", 1234, 1234},                // no comma: digits only
        {"12,5   ", 125, 1250},                                          // trailing blanks go before the padding
        {"7-", -7, -7},                                                  // a minus anywhere
        {"abc", 0, 0},          {"9999999999", 9999999999, 9999999999},  // beyond 32 bits, read whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(feeds::LeerDigitos(c.field), c.digitos);
        EXPECT_EQ(feeds::LeerComaDecimal(c.field), c.comaDecimal);
    }
    // The 45 seconds add 4500 hundredths.
    EXPECT_EQ(feeds::LeerHora("12:30:45"), kDoceTreinta + 4500);
    EXPECT_EQ(feeds::LeerHora("12:3"), 12 * 360000 + 3 * 6000);  // a short field: what is there
    // Columns count from 1, so column 4 of "12345" is the 4. A field that runs past the end of the
    // line is cut short, and one that starts past it is empty.
    EXPECT_EQ(feeds::Columnas("12345", 4, 8), "45");
    EXPECT_EQ(feeds::Columnas("12345", 6, 8), "");
}

// A ticket text from the file is stored without control bytes: each becomes a blank.
TEST(TpvReaders, ATicketsControlBytesAreStoredAsBlanks)
{
    feeds::TpvTicket t;
    t.TicketText = "MESA\t4\r\n";
    EXPECT_EQ(feeds::EventoTicket(t).Numero.Raw(), "Ticket MESA 4  ");
}

class TpvTicketTest : public FeedsTest {
protected:
    void SetUp() override
    {
        // Room 12 is the room in all the sample lines; with it occupied, the charge finds a stay,
        // and the extra must carry its locator, 5001.
        FeedsTest::SetUp();
        Occupied(12, 5001);
    }
    // The feed reads DEFCENT again for each line, so a new type takes effect on a feed that
    // already exists.
    void Tipo(int32_t tipo)
    {
        DC_RECORD dc{};
        dc.TipoTpv = tipo;
        dc.CuentaTpv = 4100;
        // The configured file's slots: 0 and 1 the account at 62, 2..5 those at 64..70.
        for (int k = 0; k < 5; ++k) dc.CuentasTpv[k] = static_cast<int16_t>(61 + k);
        Configure(dc);
    }
};

TEST_F(TpvTicketTest, EachLayoutsExampleLinePostsItsExactEventsAndExtras)
{
    struct Case {
        const char* name;
        int32_t tipo;
        std::string line;
        std::vector<Evento> eventos;
    };
    // In the long Zorvel line, amount 1 is 750 and goes to slot 1, account 61; amount 3 is -1200
    // and goes to slot 3, account 63. The 9999 in the short amount's columns must not appear
    // anywhere.
    const std::vector<Case> cases = {
        {"Vectron", feeds::kTpvVectron, kVectron, {{750, 4100, "Ticket T.P.V."}}},
        {"Vectron refund",
         feeds::kTpvVectron,
         "92001234567101,'12';111,'-3.25';2,'010603';3,'12:30:00';",
         {{-325, 4100, "Ticket T.P.V."}}},
        {"Vectron without the last semicolon loses the time",
         feeds::kTpvVectron,
         "92001234567101,'12';111,'7.5';2,'010603';3,'12:30:00'",
         {{750, 4100, "Ticket T.P.V.", 0, 0}}},
        {"Zorvel of 49 characters: one ticket on slot 0", feeds::kTpvZorvel, kZorvelCorta, {{750, 61, "Ticket T00012345", 3}}},
        {"Zorvel of 94 characters: one ticket per non-zero amount",
         feeds::kTpvZorvel,
         kZorvelLarga,
         {{750, 61, "Ticket T00012345", 3}, {-1200, 63, "Ticket T00012345", 3}}},
        {"FrontRest: slot 1, the second amount not posted",
         feeds::kTpvFrontRest,
         kFrontRest,
         {{1250, 61, "Ticket MESA 4 TK 00123", 7}}},
        {"FrontRest of 113 characters is ignored", feeds::kTpvFrontRest, std::string(kFrontRest).substr(0, 113), {}},
        {"Cargos manuales: slot 0", feeds::kTpvManual, kManual, {{750, 61, "Ticket MAN000001", 4}}},
    };
    // One feed serves all the cases, so its repeat check runs across them: two neighbouring cases
    // with the same line would make the second post nothing.
    TTpvFeed feed((pos_ / "TICKETS.TXT").string(), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tipo(c.tipo);
        // Records pile up from case to case, so each case looks only at those added after these
        // counts.
        const std::size_t antes = Llamadas().size(), extrasAntes = Extras().size();
        feed.ProcessTicketLine(c.line);
        const std::vector<LL_RECORD> ll = Llamadas();
        const std::vector<FX_RECORD> fx = Extras();
        ASSERT_EQ(ll.size(), antes + c.eventos.size());
        ASSERT_EQ(fx.size(), extrasAntes + c.eventos.size());
        for (std::size_t i = 0; i < c.eventos.size(); ++i) {
            const Evento& e = c.eventos[i];
            LL_RECORD esperado{};
            // The sample lines write this same day in different orders: 06-01-2003 with the month
            // first, 01/06/2003 and 010603 with the day first.
            esperado.Fecha = Day(1, 6, 2003);
            esperado.Hora = e.hora;
            esperado.Extension = 12;
            esperado.Pasos = e.cuenta;
            ASSERT_TRUE(esperado.Numero.SetText(e.texto));
            esperado.Linea = e.linea;
            // Zero means that the extra was charged and nothing is left to be charged by hand.
            esperado.NoCargada = 0;
            esperado.Importe = e.importe;
            esperado.Origen = kOrigenTpv;
            const LL_RECORD& got = ll[antes + i];
            // Comparing the bytes also catches a wrong value in a field that no case lists. The
            // first nine bytes are left out of the comparison.
            EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&esperado) + 9, reinterpret_cast<const char*>(&got) + 9,
                                  sizeof esperado - 9),
                      0)
                << "event " << i << ": " << got.Numero.Text() << " " << +got.Importe << " " << +got.Pasos << " " << +got.Hora
                << " " << +got.Linea << " " << +got.Fecha;
            const FX_RECORD& extra = fx[extrasAntes + i];
            EXPECT_EQ(+extra.FX_LOCALIZADOR, 5001);
            EXPECT_EQ(+extra.FX_IMPORTE, e.importe);
            EXPECT_EQ(+extra.FX_CUENTA, e.cuenta);
            EXPECT_EQ(extra.FX_CONCEPTO.Text(), e.texto);
        }
    }
    // The only entry is the FrontRest line that is too short. The Vectron line that lost its time
    // is posted without one, since a zero hour does not stop a ticket.
    EXPECT_THAT(DebugLines(), ::testing::ElementsAre("Ticket TPV no cargado (línea sin formato de ticket): " +
                                                     std::string(kFrontRest).substr(0, 113)));
}
