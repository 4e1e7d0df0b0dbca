/*
 * Runs TPayLink against a fake payment service on loopback and checks the 256-byte request, the
 * reading of the reply and what is left in the card record after a failure. A test tells the fake
 * how to answer, feeds a swipe through CharsRead or lets the swipe hook do it, and Transact then
 * makes the whole exchange in one call. The fake serves from its own thread, so its answer and the
 * last request are shared under a mutex. The last tests cover the result texts, the card mask and
 * the workstation's global instance.
 */
#include "frontoffice/redodidtion/paylink.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "frontoffice/foundation/serialport.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/texts.h"
#include "redodidtest.h"

namespace {

// A card as the reader delivers it: track 1 between '%' and '?', track 2 between ';' and '?'.
constexpr std::string_view kTrack1 = "B4000123412341234^GARCIA/ANA^2512101000";
// After '=' come year and month, 2512 for December 2025; the request sends them the other way
// round.
constexpr std::string_view kTrack2 = "4000123412341234=25121010000000000";
const std::string kSwipe = "%" + std::string(kTrack1) + "?;" + std::string(kTrack2) + "?";

// A PayLink service on loopback that takes one connection at a time: it reads the 256-byte
// request whole and answers with the reply it was given, or closes at once (empty reply), or
// stays silent until the client hangs up.
class FakePayLink {
public:
    enum class Mode { Reply, Close, Silent };

    // Port 0 lets the system pick a free port, which getsockname then reads back. The thread
    // starts last, when the socket already listens, so a client can connect as soon as the
    // constructor returns.
    FakePayLink()
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 4) != 0)
            throw std::runtime_error("fake PayLink: no listening socket");
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakePayLink()
    {
        ::shutdown(listen_, SHUT_RDWR);  // wakes the blocked accept
        // Joined before the close, because Serve still uses the descriptor until its accept fails.
        thread_.join();
        ::close(listen_);
    }

    // Holds for each connection from now on, until the next call; Serve copies it after it has
    // read a request.
    void Answer(Mode mode, std::string reply = {})
    {
        std::lock_guard lock(m_);
        mode_ = mode;
        reply_ = std::move(reply);
    }
    uint16_t Port() const { return port_; }
    int Connections() const { return connections_.load(); }
    std::string Request() const
    {
        std::lock_guard lock(m_);
        return request_;
    }

private:
    void Serve()
    {
        for (;;) {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) return;
            std::string request;
            char buffer[256];
            while (request.size() < 256) {
                // Asks for just the bytes still wanting, so a request that comes in pieces is put
                // together and never grows past 256.
                const ssize_t n = ::recv(fd, buffer, sizeof buffer - request.size(), 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            Mode mode;
            std::string reply;
            {
                std::lock_guard lock(m_);
                // Stored before the reply goes out, so a client that has its reply finds its
                // request in Request; the connection count below is raised before the reply for
                // the same reason.
                request_ = request;
                mode = mode_;
                reply = reply_;
            }
            ++connections_;
            // Without MSG_NOSIGNAL a client that has already hung up could end the test process by
            // SIGPIPE.
            if (mode == Mode::Reply) (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            if (mode == Mode::Silent)
                while (::recv(fd, buffer, sizeof buffer, 0) > 0) {}  // until the client gives up and closes
            ::close(fd);
        }
    }

    int listen_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex m_;
    Mode mode_ = Mode::Reply;
    std::string reply_;
    std::string request_;
    std::atomic<int> connections_{0};
};

// A reply of the service, columns numbered from 1.
std::string Reply(std::string_view code, char approved = 'A')
{
    std::string r(256, ' ');
    auto put = [&r](int column, std::string_view text) { r.replace(static_cast<std::size_t>(column - 1), text.size(), text); };
    put(9, "COMERCIO 0012345");
    // Eleven characters for a field of ten: the date put at column 39 replaces the final E, so the
    // order of these two matters.
    put(29, "RESP1-ABCDE");
    put(39, "14122026");
    put(47, "0930");
    r[50] = approved;
    put(52, code);
    put(62, "AUT123");
    put(72, "PL-0042");
    put(82, "SYS-0099");
    put(102, "4000123412341234");
    put(122, "2512");
    put(126, "RESTO DE LA RESPUESTA");
    return r;
}

// Columns first to last, both included and counted from 1: Cols(rq, 29, 30) takes the two
// characters at offset 28.
std::string Cols(const std::string& message, int first, int last)
{
    return message.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

class PayLinkTest : public RedodidTest {
protected:
    void TearDown() override
    {
        // The hook outlives the test, and one of them captures a local by reference, so it must
        // not stay set.
        SetReadCreditCardHook(nullptr);
        RedodidTest::TearDown();
    }
    // A sale of 45,00 on invoice 123 of series C, against the fake service.
    void Sale(TPayLink& pl)
    {
        pl.Importe = 4500;
        pl.Operacion = 'V';
        pl.NumFactura = 123;
        pl.Serie = 'C';
        pl.Transact(0x7F000001, service.Port());
    }
    FakePayLink service;
};

// The columns run on without gaps: command 1..8, card 9..28, expiry 29..32, track 1 33..112, track
// 2 113..152, amount 153..162, then the invoice text and blanks up to 256. The tracks go without
// their '%', ';' and '?'.
TEST_F(PayLinkTest, TheRequestCarriesTheCardTheAmountAndTheInvoiceInTheirColumns)
{
    TPayLink pl;
    pl.CharsRead(kSwipe);
    ASSERT_TRUE(pl.CardComplete());
    service.Answer(FakePayLink::Mode::Reply, Reply("000"));
    Sale(pl);

    const std::string rq = service.Request();
    ASSERT_EQ(rq.size(), 256u);
    EXPECT_EQ(Cols(rq, 1, 8), "#KVTPV#V");
    EXPECT_EQ(Cols(rq, 9, 28), "4000123412341234    ");
    EXPECT_EQ(Cols(rq, 29, 30), "12");  // month: third and fourth characters after '='
    EXPECT_EQ(Cols(rq, 31, 32), "25");  // year: first and second
    EXPECT_EQ(Cols(rq, 33, 112), std::string(kTrack1) + std::string(80 - kTrack1.size(), ' '));
    EXPECT_EQ(Cols(rq, 113, 152), std::string(kTrack2) + std::string(40 - kTrack2.size(), ' '));
    // A short amount leaves the rest of its ten columns blank.
    EXPECT_EQ(Cols(rq, 153, 162), "4500      ");
    const std::string factura = "Factura " + FormatNumeroFactura(123, 'C');
    EXPECT_EQ(Cols(rq, 163, 162 + static_cast<int>(factura.size())), factura);
    EXPECT_EQ(rq.substr(162 + factura.size()), std::string(256 - 162 - factura.size(), ' '));
    EXPECT_EQ(rq.find('\0'), std::string::npos);  // no byte is sent as 0
}

// The amount loses its sign and fills its ten columns exactly. With no '=' in track 2 there is no
// expiry to find, so columns 29..32 stay blank and the card field takes 20 of the 24 characters.
TEST_F(PayLinkTest, ARefundSendsTheAbsoluteAmountAndACardWithoutSeparatorItsFirstTwentyCharacters)
{
    TPayLink pl;
    pl.CharsRead(";123456789012345678901234?");
    pl.Importe = -1234567890;
    pl.Operacion = 'D';
    const std::string rq = pl.BuildRequest();
    EXPECT_EQ(rq[7], 'D');
    EXPECT_EQ(Cols(rq, 9, 28), "12345678901234567890");
    EXPECT_EQ(Cols(rq, 29, 32), "    ");
    EXPECT_EQ(Cols(rq, 153, 162), "1234567890");
}

TEST_F(PayLinkTest, RepliesGiveTheirResults)
{
    struct Case {
        const char* name;
        FakePayLink::Mode mode;
        std::string reply;
        int32_t resultado;
        std::string codigo;
    };
    // Blanks inside the code are skipped, so " 1 0 1" gives 101, while CodigoRespuesta keeps the
    // first three characters as they came. The result -1 stands for an answer that can't be used:
    // the short reply holds a readable 000 in columns 52..54 and still gives -1 and an empty code.
    const Case cases[] = {
        {"approved", FakePayLink::Mode::Reply, Reply("000"), 0, "000"},
        {"refused", FakePayLink::Mode::Reply, Reply("190       ", ' '), 190, "190"},
        {"code with blanks", FakePayLink::Mode::Reply, Reply(" 1 0 1"), 101, " 1 "},
        // An unreadable code is never taken for a success.
        {"unreadable code", FakePayLink::Mode::Reply, Reply("OK"), -1, "OK "},
        {"closed without reply", FakePayLink::Mode::Close, "", -1, ""},
        // Part of a reply is refused whole.
        {"short reply", FakePayLink::Mode::Reply, Reply("000").substr(0, 100), -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPayLink pl;
        pl.CharsRead(kSwipe);
        service.Answer(c.mode, c.reply);
        Sale(pl);
        EXPECT_EQ(pl.Resultado, c.resultado);
        EXPECT_EQ(pl.Tarjeta.CodigoRespuesta.Raw(), c.codigo);
    }
}

TEST_F(PayLinkTest, AnApprovedReplyFillsTheCardRecordWithTheCardNumberMasked)
{
    TPayLink pl;
    pl.CharsRead(kSwipe);
    service.Answer(FakePayLink::Mode::Reply, Reply("000"));
    Sale(pl);
    ASSERT_EQ(pl.Resultado, 0);
    const FJ_RECORD& fj = pl.Tarjeta;
    EXPECT_EQ(+fj.Factura, 123);
    EXPECT_EQ(fj.Serie, 'C');
    EXPECT_EQ(fj.Operacion, 'V');
    EXPECT_EQ(+fj.Importe, 4500);
    EXPECT_EQ(+fj.Fecha, Day(14, 12, 2026));
    // The reply's 0930 in hundredths of a second: 9 * 360000 + 30 * 6000 = 3420000.
    EXPECT_EQ(+fj.Hora, 9 * 360000 + 30 * 6000);
    EXPECT_EQ(fj.Aprobada, 'A');
    EXPECT_EQ(fj.Comercio.Raw(), "COMERCIO 0012345    ");
    EXPECT_EQ(fj.Respuesta1.Raw(), "RESP1-ABCD");
    EXPECT_EQ(fj.Autorizacion.Raw(), "AUT123    ");
    EXPECT_EQ(fj.OperacionPayLink.Raw(), "PL-0042   ");
    EXPECT_EQ(fj.OperacionSistema.Raw(), "SYS-0099  ");
    EXPECT_EQ(fj.Tarjeta.Raw(), "************1234    ");
    EXPECT_EQ(fj.Caducidad.Raw(), "2512");
    EXPECT_EQ(fj.Respuesta2.Raw(), "RESTO DE LA RESPUESTA" + std::string(19, ' '));
    EXPECT_EQ(pl.TextoResultado(), "Venta aprobada");
}

// An approved sale comes first so that the record holds something to lose: the second sale must
// empty it, or a failed payment would carry the data of the approved one.
TEST_F(PayLinkTest, ASilentServiceTimesOutWithResultMinusOne)
{
    TPayLink pl;
    pl.Timeouts.Receive = 200;  // the service never answers: only the time-out ends the wait
    pl.CharsRead(kSwipe);
    service.Answer(FakePayLink::Mode::Reply, Reply("000"));
    Sale(pl);
    ASSERT_EQ(+pl.Tarjeta.Factura, 123);
    service.Answer(FakePayLink::Mode::Silent);
    Sale(pl);  // the same card again, without Reset
    EXPECT_EQ(pl.Resultado, -1);
    EXPECT_EQ(+pl.Tarjeta.Factura, 0);  // regression: the earlier approval was left in the record
    EXPECT_EQ(pl.TextoResultado(), "El servicio PayLink no responde");
}

TEST_F(PayLinkTest, NoServiceGivesTheConnectionFailureAndSendsNothing)
{
    TPayLink pl;
    pl.CharsRead(kSwipe);
    pl.Transact(0x7F000001, 1);  // nothing listens on port 1
    // A refusal is positive too (190), so the number alone doesn't show a failed connection; the
    // text does.
    EXPECT_GT(pl.Resultado, 0);
    EXPECT_THAT(pl.TextoResultado(), testing::StartsWith("No se puede conectar con el servicio PayLink"));
}

// No case swipes before the sale, so Transact turns to the hook; an empty hook counts as a cancel.
// Code 999 comes from the client itself, as no connection is made.
TEST_F(PayLinkTest, ACancelledSwipeChargesNothing)
{
    struct Case {
        const char* name;
        std::function<void(TPayLink&)> dialog;
    };
    const Case cases[] = {
        {"no dialog", nullptr},
        {"cancelled", [](TPayLink& pl) { pl.CancelSwipe(); }},
        // Cancel pressed while the swipe ends: the cancel holds.
        {"cancelled as the card completes",
         [](TPayLink& pl) {
             pl.CharsRead(kSwipe);
             pl.CancelSwipe();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetReadCreditCardHook(c.dialog);
        TPayLink pl;
        Sale(pl);
        EXPECT_EQ(pl.Resultado, TPayLink::kCancelada);
        EXPECT_EQ(pl.Tarjeta.CodigoRespuesta.Raw(), "999");
        EXPECT_EQ(+pl.Tarjeta.Factura, 0);  // the caller stores nothing
        EXPECT_EQ(pl.TextoResultado(), "Operación cancelada");
    }
    EXPECT_EQ(service.Connections(), 0);
}

// A swipe made after a cancelled operation is charged by the next one.
TEST_F(PayLinkTest, ACancelCountsOnlyForItsOwnOperation)
{
    SetReadCreditCardHook([](TPayLink& pl) { pl.CancelSwipe(); });
    service.Answer(FakePayLink::Mode::Reply, Reply("000"));
    TPayLink pl;
    Sale(pl);
    ASSERT_EQ(pl.Resultado, TPayLink::kCancelada);
    // The hook that cancels is still set: this sale goes through because a complete card needs no
    // dialog and the earlier cancel has been dropped.
    pl.CharsRead(kSwipe);
    Sale(pl);
    EXPECT_EQ(pl.Resultado, 0);
    EXPECT_EQ(service.Connections(), 1);
}

TEST_F(PayLinkTest, ASwipeDuringTheDialogIsChargedAndAnEarlierSwipeNeedsNoDialog)
{
    int dialogs = 0;
    SetReadCreditCardHook([&dialogs](TPayLink& pl) {
        ++dialogs;
        pl.CharsRead(kSwipe);
    });
    service.Answer(FakePayLink::Mode::Reply, Reply("000"));
    TPayLink pl;
    Sale(pl);
    EXPECT_EQ(pl.Resultado, 0);
    EXPECT_EQ(dialogs, 1);

    pl.Reset();
    pl.CharsRead(kSwipe);  // swiped before the operation
    Sale(pl);
    EXPECT_EQ(pl.Resultado, 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(service.Connections(), 2);
}

// A stripe may arrive in pieces: each CharsRead goes on where the last one stopped, and the event
// fires once, at the '?' that ends track 2.
TEST_F(PayLinkTest, TheStripeCompletesOnTheEndOfTrackTwoOnly)
{
    TPayLink pl;
    int events = 0;
    pl.SetOnTarjetaLeida([&](TPayLink* sender) {
        EXPECT_EQ(sender, &pl);
        ++events;
    });
    pl.CharsRead("%" + std::string(100, 'X') + "?");  // '?' of track 1, 20 characters too many
    EXPECT_FALSE(pl.CardComplete());
    EXPECT_EQ(events, 0);
    pl.CharsRead(";" + std::string(kTrack2));
    EXPECT_FALSE(pl.CardComplete());
    pl.CharsRead("?");
    EXPECT_TRUE(pl.CardComplete());
    EXPECT_EQ(events, 1);
    const std::string rq = pl.BuildRequest();
    EXPECT_EQ(Cols(rq, 33, 112), std::string(80, 'X'));
    pl.CharsRead("%");  // a new card starts
    EXPECT_FALSE(pl.CardComplete());
    pl.Reset();
    // Reset blanks columns 9..152, that is card, expiry and both tracks: 152 - 9 + 1 = 144.
    EXPECT_EQ(Cols(pl.BuildRequest(), 9, 152), std::string(144, ' '));
}

// With the debug key at 1 the exchange is copied to the localdata folder, the request to
// paylink.in and the reply to paylink.out. The copies keep their 256 bytes and their columns, so
// they can still be read by position with the card data masked or removed.
TEST_F(PayLinkTest, DebugCopiesHoldNoTrackDataAndAMaskedCardNumber)
{
    const std::filesystem::path folder = DataDir() / "local";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(SetIniEntry(inikey::localdata, folder.string() + "/"), 0);
    ASSERT_EQ(SetIniEntry(inikey::debug, "1"), 0);
    TPayLink pl;
    pl.CharsRead(kSwipe);
    service.Answer(FakePayLink::Mode::Reply, Reply("000"));
    Sale(pl);
    ASSERT_EQ(pl.Resultado, 0);
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::string in = read(folder / "paylink.in");
    const std::string out = read(folder / "paylink.out");
    ASSERT_EQ(in.size(), 256u);
    ASSERT_EQ(out.size(), 256u);
    for (const std::string& copy : {in, out}) {
        EXPECT_EQ(copy.find("4000123412341234"), std::string::npos);
        EXPECT_EQ(copy.find("GARCIA"), std::string::npos);
        EXPECT_EQ(copy.find("=2512"), std::string::npos);
    }
    EXPECT_EQ(Cols(in, 1, 28), "#KVTPV#V************1234    ");
    EXPECT_EQ(Cols(in, 153, 162), "4500      ");
    EXPECT_EQ(Cols(out, 102, 121), "************1234    ");
    EXPECT_EQ(Cols(out, 52, 54), "000");
    (void)DeleteIniEntry(inikey::debug);
}

// "9991234" reads as 999. A code not in the table, the empty one included, gives the unknown
// error, whose text ends in a blank.
TEST(PayLinkTexts, ResponseCodesAreComparedOnTheirFirstThreeCharacters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"000", "Venta aprobada"},
        {"101", "Tarjeta caducada"},
        {"102", "Tarjeta en lista negra"},
        {"107", "Llamar al emisor de la tarjeta"},
        {"180", "Tarjeta no soportada"},
        {"190", "Denegada por varios motivos"},
        {"191", "Denegada: No se tiene acceso al centro autorizador"},
        {"202", "Tarjeta en lista negra"},
        {"644", "Error de formato de petición"},
        {"904", "Error de formato"},
        {"909", "No se tiene acceso al centro autorizador"},
        {"999", "Operación cancelada"},
        {"9991234", "Operación cancelada"},
        {"123", "Error desconocido "},
        {"", "Error desconocido "},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(TPayLink::GetTexto(code), text);
    }
}

// Trailing blanks keep their place and don't count among the last four; a number of just four
// digits or an empty one comes back unchanged.
TEST(PayLinkTexts, CardNumbersKeepTheirLastFourDigits)
{
    EXPECT_EQ(TPayLink::MaskCardNumber("4000123412341234    "), "************1234    ");
    EXPECT_EQ(TPayLink::MaskCardNumber("1234"), "1234");
    EXPECT_EQ(TPayLink::MaskCardNumber(""), "");
}

// The setting decides whether there is an instance, not the device: with 9 set it exists although
// its port isn't open. After StopPayLink, GlobalPayLink gives null again.
TEST_F(PayLinkTest, TheWorkstationHasAnInstanceOnlyWithACardReaderConfigured)
{
    StartPayLink();
    EXPECT_EQ(GlobalPayLink(), nullptr);
    // Port 9 is outside 1..8: the reader stays on COM1, here a device that does not exist.
    TSerialPort::SetComDevice(1, (DataDir() / "nodevice").string());
    ASSERT_EQ(SetIniInt(inikey::lectortarjeta, 9), 0);
    StartPayLink();
    EXPECT_NE(GlobalPayLink(), nullptr);
    EXPECT_FALSE(GlobalPayLink()->Reader().IsOpen());
    StopPayLink();
    EXPECT_EQ(GlobalPayLink(), nullptr);
    // The device name is set for the class, not for one reader, so it is cleared for later tests.
    TSerialPort::SetComDevice(1, "");
}

}  // namespace
