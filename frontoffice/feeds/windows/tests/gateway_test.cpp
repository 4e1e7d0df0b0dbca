#include "frontoffice/feeds/windows/gateway.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../../tests/feedstest.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/feeds/internettimeout.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/dates/clock.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/loopbackexchange.h"
#include "platform/classlib/tapplication.h"
#include "platform/qx/qxtcp.h"
#include "resweb/gatewaylink.h"

namespace {

constexpr uint32_t kGwLoopback = 0x7F000001;
constexpr const char* kGwList = "#begin#habitaciones#end#";
// Three nights from 20-12-2026 in one double room; the wire's texts are Windows-1252.
constexpr const char* kGwBooking = "#begin#apellido1=Pe\xF1"
                                   "a#dni=12345678Z#entrada=20122026#noches=3#personas=2#doble=1#end#";
// The same stay for another guest: a request of its own, never taken for a repeat of the one above.
std::string GwBookingFor(const char* nombre) { return "#begin#nombre=" + std::string(nombre) + (kGwBooking + 6); }
constexpr const char* kGwBooked = "#begin#resultado=0#localizador=1#base=30000#iva=3000#total=33000#prepago=16500#end#";
constexpr uint32_t kGwOtherPeer = 0x7F000002;  // agency 8's web server

}  // namespace

class GatewayTest : public FeedsTest {
protected:
    explicit GatewayTest(Store store = Store::Embedded) : FeedsTest(store) {}
    void SetUp() override
    {
        FeedsTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        HT_RECORD ht{};
        ht.Numero = 1;
        ASSERT_TRUE(ht.Descripcion.SetText("Doble"));
        Put("HATIPO", 1, ht);
        ht.Numero = 2;
        ASSERT_TRUE(ht.Descripcion.SetText("Suite Niño"));
        Put("HATIPO", 2, ht);
        Register(kGwLoopback);
    }
    void TearDown() override
    {
        ReleaseHeld();
        gateway_.reset();
        FeedsTest::TearDown();
    }

    void Register(uint32_t address)
    {
        AgInetRecord ag{};
        ag.Agencia = 7;
        ag.IpPermitida = address;
        Put("AGINET", 7, ag);
    }
    // The internet hotel with agency 7's online settings for the loopback.
    void BookingHotel(int16_t dobles = 5, int32_t minutos = 0)
    {
        InternetHotel(dobles);
        AgInetRecord ag = InternetAgency();
        ag.MinutosTemporizador = minutos;
        Put("AGINET", 7, ag);
    }
    // Agency 8 with agency 7's online settings at the second loopback address.
    void RegisterOtherAgency()
    {
        AgInetRecord otra = InternetAgency();
        otra.Agencia = 8;
        otra.IpPermitida = kGwOtherPeer;
        Put("AGINET", 8, otra);
    }
    static EG_RECORD Header(int32_t localizador)
    {
        for (const EG_RECORD& h : StoredInKeyOrder<EG_RECORD>("EGRE"))
            if (h.Localizador == localizador) return h;
        ADD_FAILURE() << "no booking " << localizador;
        return {};
    }
    // Exchanges of all the texts at once, each on a thread of its own; the answers in their order.
    std::vector<std::string> AtOnce(const std::vector<std::string>& requests)
    {
        std::vector<std::string> answers(requests.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < requests.size(); ++i)
            threads.emplace_back([&, i] {
                int32_t s = 0;
                if (TCPSocket(s) != 0 || TCPConnect(s, port_, kGwLoopback) != 0) return;
                TCPSend(s, requests[i].data(), static_cast<int32_t>(requests[i].size()));
                answers[i] = ReadToClose(s);
            });
        for (std::thread& t : threads) t.join();
        return answers;
    }
    static int32_t StoredCount(const char* file) { return DbCatalog().File(file).UsedRecs(); }

    // Starts the gateway on a free port of the loopback.
    void StartGateway(feeds::GatewayLimits limits = {})
    {
        gateway_ = std::make_unique<feeds::TInternetGateway>(log_, limits);
        for (int i = 0; i < 50; ++i) {
            port_ = static_cast<uint16_t>(20000 + (getpid() * 13 + i * 101) % 40000);
            if (gateway_->Start(port_) == 0) return;
        }
        FAIL() << "no free port";
    }

    int32_t Connect()
    {
        int32_t s = 0;
        EXPECT_EQ(TCPSocket(s), 0);
        EXPECT_EQ(TCPConnect(s, port_, kGwLoopback), 0);
        return s;
    }
    static std::string ReadToClose(int32_t s)
    {
        std::string answer;
        char buf[512];
        for (int n; (n = TCPReceive(s, buf, sizeof buf)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
        TCPClose(s);
        return answer;
    }
    std::string Exchange(std::string_view request)
    {
        const int32_t s = Connect();
        TCPSend(s, request.data(), static_cast<int32_t>(request.size()));
        return ReadToClose(s);
    }
    void WaitClients(int n)
    {
        for (int i = 0; i < 500 && gateway_->Clients() != n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(gateway_->Clients(), n);
    }
    bool Logged(const std::string& text) const
    {
        const auto lines = log_.Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.ends_with(" " + text); });
    }
    static std::vector<IR_RECORD> Requests()
    {
        std::vector<IR_RECORD> out;
        OwnCursor ix("IRFECHA");
        for (bool ok = ix->First(); ok; ok = ix->Next()) out.push_back(ix->Rec<IR_RECORD>());
        return out;
    }

    // Process holds every request until ReleaseHeld, as a room that a reception holds would, then
    // refuses it with 100; Held: the agencies of the requests it took, in order.
    void HoldProcess()
    {
        gateway_->Process = [this](feeds::TInternetRequest& request, const AgInetRecord& agencia, std::string& answer) {
            std::unique_lock lock(heldMutex_);
            held_.push_back(int32_t{agencia.Agencia});
            heldGate_.notify_all();
            heldGate_.wait(lock, [this] { return released_; });
            request.Resultado = 100;
            answer = "#begin#resultado=100#end#";
            return true;
        };
    }
    void ReleaseHeld()
    {
        {
            std::lock_guard lock(heldMutex_);
            released_ = true;
        }
        heldGate_.notify_all();
    }
    // Waits (within a generous bound) until Process holds n requests at once or took them.
    void WaitHeld(std::size_t n)
    {
        std::unique_lock lock(heldMutex_);
        EXPECT_TRUE(heldGate_.wait_for(lock, std::chrono::seconds(10), [&] { return held_.size() >= n; }));
    }
    std::vector<int32_t> Held()
    {
        std::lock_guard lock(heldMutex_);
        return held_;
    }
    // Sixteen bookings of the first peer, the first of them held in process and all of them
    // holding a place; their connections.
    std::vector<int32_t> SendSixteenBookings()
    {
        const std::string booking = kGwBooking;
        std::vector<int32_t> sent;
        for (int i = 0; i < 16; ++i) {
            sent.push_back(Connect());
            TCPSend(sent.back(), booking.data(), static_cast<int32_t>(booking.size()));
        }
        WaitHeld(1);
        WaitClients(16);
        return sent;
    }

    feeds::TGatewayLog log_;
    std::unique_ptr<feeds::TInternetGateway> gateway_;
    uint16_t port_ = 0;
    std::mutex heldMutex_;
    std::condition_variable heldGate_;
    bool released_ = false;
    std::vector<int32_t> held_;
};

TEST_F(GatewayTest, RoomTypeListIsAnsweredOnlyToRegisteredPeers)
{
    StartGateway();
    EXPECT_EQ(Exchange(kGwList), "#begin#resultado=0#habitaciones=Doble,Suite Ni\xA4o#end#");
    EXPECT_TRUE(Logged("Esperando conexiones"));
    EXPECT_TRUE(Logged("Conexión establecida 127.0.0.1"));
    EXPECT_TRUE(Requests().empty());

    Register(0x0A000001);
    EXPECT_EQ(Exchange(kGwList), "");
    EXPECT_TRUE(Logged("Intento de conexión desde 127.0.0.1"));
}

TEST_F(GatewayTest, BookingRefusedByItsTokensIsAnsweredAndLoggedWithTheCardMasked)
{
    StartGateway();
    EXPECT_EQ(Exchange("#begin#tarjeta=4111222233334444#codigo=987#color=rojo#end#"), "#begin#resultado=100#end#");
    WaitClients(0);
    const std::vector<IR_RECORD> rs = Requests();
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(+rs[0].Resultado, 100);
    EXPECT_EQ(+rs[0].Fecha, +dates::ClockNow().Day);
    EXPECT_EQ(rs[0].TarjetaNumero.Raw(), "************4444");
    EXPECT_EQ(rs[0].TarjetaCodigo.Raw(), "");
    EXPECT_TRUE(Logged("Conexión terminada 127.0.0.1"));

    // A first byte other than '#': the empty booking request, logged and answered.
    EXPECT_EQ(Exchange("begin#end#"), "#begin#resultado=102#end#");
    WaitClients(0);
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(+Requests()[1].Resultado, 102);
}

TEST_F(GatewayTest, HostileTrafficIsRefusedWithoutWritingAndTheGatewayServesOn)
{
    StartGateway({1500, 16});
    const std::string list = "#begin#resultado=0#habitaciones=Doble,Suite Ni\xA4o#end#";
    struct Case {
        const char* name;
        std::function<std::string()> run;
        const char* answer;
    };
    std::string nul = "#begin#habitaciones=a";
    nul += '\0';
    nul += "#observaciones=" + std::string(300, '\x90') + "#" + std::string(300, 'k') + "#end#";
    const std::vector<Case> cases = {
        {"9000 bytes without end", [&] { return Exchange("#begin#" + std::string(9000, 'a')); }, "#begin#resultado=100#end#"},
        {"closes before end",
         [&] {
             const int32_t s = Connect();
             TCPSend(s, "#begin#nom", 10);
             TCPShutDown(s, 1);
             return ReadToClose(s);
         },
         ""},
        {"silent", [&] { return ReadToClose(Connect()); }, ""},
        {"drips",
         [&] {
             const int32_t s = Connect();
             for (int i = 0; i < 5; ++i) {
                 TCPSend(s, "#", 1);
                 std::this_thread::sleep_for(std::chrono::milliseconds(400));
             }
             return ReadToClose(s);
         },
         ""},
        {"NUL bytes and 300-character tokens", [&] { return Exchange(nul); }, "#begin#resultado=100#end#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.run(), c.answer);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(Exchange(kGwList), list);
        WaitClients(0);
    }
    EXPECT_TRUE(Logged("Petición rechazada 127.0.0.1"));
    EXPECT_TRUE(Requests().empty());
}

// Silent peers hold no place: with every reading place taken by peers that send nothing, a new
// connection takes the place of the oldest, which is closed unanswered; the new one is served.
TEST_F(GatewayTest, ANewConnectionTakesThePlaceOfTheOldestStillSendingWhenAllAreTaken)
{
    StartGateway({60000, 16, 16, 16});
    std::vector<int32_t> held;
    for (int i = 0; i < 16; ++i) {
        held.push_back(Connect());
        WaitClients(i + 1);
    }
    EXPECT_EQ(Exchange(kGwList), "#begin#resultado=0#habitaciones=Doble,Suite Ni\xA4o#end#");
    EXPECT_EQ(ReadToClose(held.front()), "");  // the oldest was given up
    EXPECT_TRUE(Logged("Conexión expulsada por otra nueva"));
    EXPECT_FALSE(Logged("Conexión rechazada 127.0.0.1"));
    for (size_t i = 1; i < held.size(); ++i) TCPClose(held[i]);
    WaitClients(0);
    EXPECT_TRUE(Requests().empty());

    // Sixty silent peers with the usual places: none is given up and requests are served.
    gateway_.reset();
    StartGateway({60000, 16});
    held.clear();
    for (int i = 0; i < 60; ++i) held.push_back(Connect());
    WaitClients(60);
    EXPECT_EQ(Exchange(kGwList), "#begin#resultado=0#habitaciones=Doble,Suite Ni\xA4o#end#");
    for (int32_t s : held) TCPClose(s);
    WaitClients(0);
}

// Sixteen requests being processed take every place: a seventeenth, read whole, is closed
// unanswered and processes nothing; once the places free, requests are served again.
TEST_F(GatewayTest, ARequestReadWhileSixteenAreProcessedIsClosedUnanswered)
{
    StartGateway();
    HoldProcess();
    std::vector<int32_t> held = SendSixteenBookings();
    EXPECT_EQ(Exchange(kGwBooking), "");
    EXPECT_TRUE(Logged("Conexión rechazada 127.0.0.1"));
    ReleaseHeld();
    for (int32_t s : held) EXPECT_EQ(ReadToClose(s), "#begin#resultado=100#end#");
    WaitClients(0);
    EXPECT_EQ(Held().size(), 16u);
    EXPECT_EQ(Requests().size(), 16u);
    EXPECT_EQ(Exchange(kGwList), "#begin#resultado=0#habitaciones=Doble,Suite Ni\xA4o#end#");
}

// One agency's sixteen requests held in process (a reception holding the room they wait for) take
// every place but no other agency's share: the other's room-type list is answered at once, its
// booking is processed meanwhile, before the first agency's other fifteen; only the first
// agency's seventeenth is refused.
TEST_F(GatewayTest, SixteenRequestsOfOneAgencyInProcessRefuseNoOtherAgency)
{
    RegisterOtherAgency();
    StartGateway();
    HoldProcess();
    std::vector<int32_t> held = SendSixteenBookings();
    EXPECT_EQ(ExchangeFrom(kGwOtherPeer, port_, kGwList), "#begin#resultado=0#habitaciones=Doble,Suite Ni\xA4o#end#");
    std::string otherAnswer;
    std::thread other([&] { otherAnswer = ExchangeFrom(kGwOtherPeer, port_, kGwBooking, 20000); });
    WaitClients(17);
    EXPECT_EQ(Exchange(kGwBooking), "");  // the first agency's own excess
    EXPECT_TRUE(Logged("Conexión rechazada 127.0.0.1"));
    EXPECT_FALSE(Logged("Conexión rechazada 127.0.0.2"));
    WaitHeld(2);  // the other agency's booking in process while the first one's is held
    ReleaseHeld();
    other.join();
    EXPECT_EQ(otherAnswer, "#begin#resultado=100#end#");
    for (int32_t s : held) EXPECT_EQ(ReadToClose(s), "#begin#resultado=100#end#");
    WaitClients(0);
    const std::vector<int32_t> order = Held();  // the agencies in the order processed
    ASSERT_EQ(order.size(), 17u);
    EXPECT_EQ(order[0], 7);
    EXPECT_EQ(order[1], 8);
    EXPECT_EQ(std::count(order.begin(), order.end(), 7), 16);
    EXPECT_EQ(Requests().size(), 17u);
}

TEST_F(GatewayTest, ALongAnswerToAPeerThatDoesNotReadHoldsUpNoOtherRequest)
{
    StartGateway();
    // More than the loopback's send and receive buffers together can take.
    const std::string longAnswer = "#begin#resultado=100#" + std::string(16 << 20, 'x') + "#end#";
    std::atomic<int> calls{0};
    gateway_->Process = [&](feeds::TInternetRequest& request, const AgInetRecord&, std::string& answer) {
        request.Resultado = 100;
        answer = calls++ == 0 ? longAnswer : "#begin#resultado=100#end#";
        return true;
    };
    const std::string booking = kGwBooking;
    const int32_t silent = Connect();  // sends its request and reads nothing for now
    TCPSend(silent, booking.data(), static_cast<int32_t>(booking.size()));
    for (int i = 0; i < 500 && calls.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(booking), "#begin#resultado=100#end#");
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(ReadToClose(silent), longAnswer);
    WaitClients(0);
    EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(GatewayTest, ReswebReadsTheRoomTypeList)
{
    StartGateway();
    TGatewayAddress address;
    address.Port = port_;
    std::vector<std::string> lines;
    ExchangeWithGateway(address, kGwList, [&](const std::string& line) { lines.push_back(line); });
    ASSERT_FALSE(lines.empty());
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    EXPECT_EQ(all.find("Error"), std::string::npos) << all;
    EXPECT_NE(all.find("Doble"), std::string::npos) << all;
}

TEST_F(GatewayTest, BookingsAndEnquiriesOverTheLoopbackAreCreatedAnsweredAndLogged)
{
    BookingHotel();
    StartGateway();
    std::vector<feeds::TInternetTimer*> timers;
    gateway_->OnTimer = [&](std::unique_ptr<feeds::TInternetTimer> t) { timers.push_back(t.release()); };

    EXPECT_EQ(Exchange(kGwBooking), kGwBooked);
    EXPECT_EQ(Exchange(GwBookingFor("Eva")),
              "#begin#resultado=0#localizador=2#base=30000#iva=3000#total=33000#prepago=16500#end#");
    EXPECT_EQ(Exchange("#begin#proforma#entrada=20122026#noches=2#doble=1#apellido1=Ruiz#end#"),
              "#begin#resultado=0#localizador=0#base=20000#iva=2000#total=22000#prepago=14666#end#");
    WaitClients(0);
    EXPECT_EQ(StoredCount("ENGRUPO"), 2);
    EXPECT_EQ(StoredCount("CLIENTE"), 1);  // the second booking's document found the first's client
    const std::vector<IR_RECORD> rs = Requests();
    ASSERT_EQ(rs.size(), 3u);
    EXPECT_EQ(+rs[0].Localizador, 1);
    EXPECT_EQ(+rs[1].Localizador, 2);
    EXPECT_EQ(+rs[2].Localizador, 0);
    for (const IR_RECORD& r : rs) {
        EXPECT_EQ(+r.Resultado, 0);
        EXPECT_EQ(+r.Agencia, 7);
    }
    EXPECT_EQ(+rs[1].Cliente, 1);
    EXPECT_EQ(+rs[2].Cliente, 0);
    EXPECT_EQ(+rs[0].Prepago, 16500);
    Application->ProcessMessages();
    EXPECT_TRUE(timers.empty());  // "Min. temporizador" 0

    // An agency with a time-out: the timer is made and started on the main thread.
    AgInetRecord ag = InternetAgency();
    ag.MinutosTemporizador = 5;
    Put("AGINET", 7, ag);
    EXPECT_THAT(Exchange(GwBookingFor("Luis")), ::testing::StartsWith("#begin#resultado=0#localizador=3#"));
    for (int i = 0; i < 200 && timers.empty(); ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(timers.size(), 1u);
    std::unique_ptr<feeds::TInternetTimer> timer(timers[0]);
    EXPECT_EQ(timer->Localizador(), 3);
    EXPECT_EQ(timer->Interval(), 300000);
    EXPECT_TRUE(timer->Running());
}

TEST_F(GatewayTest, TwoRequestsForTheLastRoomGiveOneBookingAndOne400)
{
    BookingHotel(1);
    StartGateway();
    const std::vector<std::string> answers = AtOnce({kGwBooking, GwBookingFor("Eva")});
    EXPECT_THAT(answers, ::testing::UnorderedElementsAre(kGwBooked, "#begin#resultado=400#end#"));
    WaitClients(0);
    EXPECT_EQ(StoredCount("ENGRUPO"), 1);
    std::vector<int32_t> results;
    for (const IR_RECORD& r : Requests()) results.push_back(+r.Resultado);
    EXPECT_THAT(results, ::testing::UnorderedElementsAre(0, 400));
}

// A booking refused after its client was made, by its prepayment or by its save failing on the
// worker's connection, stores neither the booking nor the client; the request names no client.
TEST_F(GatewayTest, ABookingThatFailsIsAnsweredAndLoggedWith401)
{
    BookingHotel();
    AgInetRecord ag = InternetAgency();
    ag.PrepagoNoches = 1000000;  // a prepayment beyond 32 bits
    Put("AGINET", 7, ag);
    ShareFaultsWithWorkers(true);
    StartGateway();
    EXPECT_EQ(Exchange(kGwBooking), "#begin#resultado=401#end#");
    WaitClients(0);
    EXPECT_EQ(StoredCount("ENGRUPO"), 0);
    EXPECT_EQ(StoredCount("CLIENTE"), 0);  // the new client went with the booking's group
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(+Requests()[0].Resultado, 401);
    EXPECT_EQ(+Requests()[0].Cliente, 0);

    // The save's first write fails (the client's add and its commit came before), and so does
    // every write after it, the refusal's record too.
    Put("AGINET", 7, InternetAgency());
    FailNthWrite(3);
    EXPECT_EQ(Exchange(kGwBooking), "#begin#resultado=401#end#");
    WaitClients(0);
    FailNthWrite(0);
    EXPECT_EQ(StoredCount("ENGRUPO"), 0);
    EXPECT_EQ(StoredCount("CLIENTE"), 0);
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Exchange(kGwBooking), kGwBooked);
    WaitClients(0);
    EXPECT_EQ(StoredCount("CLIENTE"), 1);
    ClearMessages();
}

TEST_F(GatewayTest, APriceWarningReachesTheMainThreadAfterTheAnswer)
{
    BookingHotel();
    std::vector<std::string> boxes;
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        boxes.push_back(box.Text);
        return mrOk;
    };
    StartGateway();
    // The suite has no price: the answer comes while the main thread waits here.
    EXPECT_THAT(Exchange("#begin#apellido1=Ruiz#entrada=20122026#noches=1#personas=2#suite ni\xA4o=1#end#"),
                ::testing::StartsWith("#begin#resultado=0#localizador=1#base=0#"));
    EXPECT_TRUE(boxes.empty());
    for (int i = 0; i < 100 && boxes.empty(); ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Application->OnMessageBox = nullptr;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0], ::testing::EndsWith("no tiene precio"));
}

TEST_F(GatewayTest, AnAuthorisationIssuesOnePrepaymentInvoiceForItsOwnAgencysBooking)
{
    BookingHotel();
    SetGeneralOption(37, true);  // "Facturas de prepagos"
    StartGateway();
    ASSERT_EQ(Exchange(kGwBooking), kGwBooked);
    WaitClients(0);
    const std::string autorizacion = "#begin#localizador=1#autorizacion=AUT1#transaccion=TR1#end#";
    const std::string answer = Exchange(autorizacion);
    WaitClients(0);
    ASSERT_EQ(StoredCount("FACTURAS"), 1);
    const FA_RECORD fa = StoredInKeyOrder<FA_RECORD>("FARE")[0];
    EXPECT_EQ(answer, "#begin#resultado=0#factura=" + GetNumeroFactura(fa) + "#base=15000#iva=1500#total=16500#end#");
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(1), 0);
    EXPECT_EQ(+r.GetEgRecord().Confirmacion, +dates::ClockNow().Day);
    EXPECT_EQ(+r.GetEgRecord().Prepago, 16500);
    ASSERT_EQ(Requests().size(), 2u);
    const IR_RECORD logged = Requests()[1];
    EXPECT_EQ(logged.Autorizacion.Raw(), "AUT1");
    EXPECT_EQ(logged.Transaccion.Raw(), "TR1");
    EXPECT_EQ(+logged.FacturaPrepago, +fa.Numero);
    EXPECT_EQ(+logged.Resultado, 0);
    EXPECT_EQ(+logged.Prepago, 16500);

    // Not applying, nothing sent or logged: a second authorisation; a booking without prepayment;
    // another agency's peer.
    EXPECT_EQ(Exchange(autorizacion), "");
    AgInetRecord sinPrepago = InternetAgency();
    sinPrepago.Prepago = 0;
    Put("AGINET", 7, sinPrepago);
    ASSERT_THAT(Exchange(GwBookingFor("Eva")), ::testing::StartsWith("#begin#resultado=0#localizador=2#"));
    EXPECT_EQ(Exchange("#begin#localizador=2#autorizacion=AUT2#end#"), "");
    Put("AGINET", 7, InternetAgency());
    ASSERT_THAT(Exchange(GwBookingFor("Luis")), ::testing::StartsWith("#begin#resultado=0#localizador=3#"));
    AgInetRecord otra = InternetAgency();
    otra.Agencia = 8;
    Register(0);
    Put("AGINET", 8, otra);
    EXPECT_EQ(Exchange("#begin#localizador=3#autorizacion=AUT3#end#"), "");
    WaitClients(0);
    EXPECT_EQ(StoredCount("FACTURAS"), 1);
    EXPECT_EQ(Requests().size(), 4u);

    // Two authorisations of one booking at once: one invoice.
    otra.IpPermitida = 0;
    Put("AGINET", 8, otra);
    Put("AGINET", 7, InternetAgency());
    const std::string doble = "#begin#localizador=3#autorizacion=AUT4#end#";
    EXPECT_THAT(AtOnce({doble, doble}),
                ::testing::UnorderedElementsAre(::testing::StartsWith("#begin#resultado=0#factura="), ""));
    WaitClients(0);
    EXPECT_EQ(StoredCount("FACTURAS"), 2);
}

TEST_F(GatewayTest, TheDebugTraceMasksTheCardAndLeavesOutItsCode)
{
    ASSERT_EQ(SetIniEntry(inikey::debug, "1"), 0);
    StartGateway();
    EXPECT_EQ(Exchange("#begin#tarjeta=4111222233334444#codigo=987#color=rojo#end#"), "#begin#resultado=100#end#");
    WaitClients(0);
    const std::vector<std::string> lines = DebugLines();
    EXPECT_THAT(lines, ::testing::Contains("tarjeta=************4444#"));
    EXPECT_THAT(lines, ::testing::Contains("codigo=#"));
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("4111"), std::string::npos) << l;
        EXPECT_EQ(l.find("987"), std::string::npos) << l;
    }
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].TarjetaNumero.Raw(), "************4444");
}

// Another agency's peer naming a booking, in a refused authorisation with an invented code, an
// authorisation, a refused booking or a price enquiry, changes nothing of it or of its request
// log; the booking's own agency's refused attempt neither; its valid authorisation then applies.
TEST_F(GatewayTest, AnotherAgencyNamingABookingChangesNothingOfItAndItsAgencyThenAuthorisesIt)
{
    BookingHotel();
    SetGeneralOption(37, true);  // "Facturas de prepagos"
    RegisterOtherAgency();
    StartGateway();
    ASSERT_EQ(Exchange(kGwBooking), kGwBooked);
    WaitClients(0);
    const EG_RECORD antes = Header(1);
    const std::vector<IR_RECORD> suyas = Requests();
    ASSERT_EQ(suyas.size(), 1u);
    const std::string enquiry = "#begin#proforma#localizador=1#entrada=20122026#noches=2#doble=1#end#";
    using ::testing::HasSubstr;
    using ::testing::Not;
    const struct {
        uint32_t from;
        std::string request;
        ::testing::Matcher<std::string> answer;
    } cases[] = {
        {kGwOtherPeer, "#begin#localizador=1#autorizacion=FALSA#color=rojo#end#", "#begin#resultado=100#end#"},
        {kGwOtherPeer, "#begin#localizador=1#autorizacion=FALSA#end#", ""},  // not its booking: nothing
        {kGwOtherPeer, "#begin#localizador=1#apellido1=Ruiz#end#", "#begin#resultado=102#end#"},
        {kGwOtherPeer, enquiry, Not(HasSubstr("localizador=1"))},
        {kGwLoopback, "#begin#localizador=1#autorizacion=MALA#color=rojo#end#", "#begin#resultado=100#end#"},
        {kGwLoopback, enquiry, "#begin#resultado=0#localizador=0#base=20000#iva=2000#total=22000#prepago=14666#end#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_THAT(ExchangeFrom(c.from, port_, c.request), c.answer);
    }
    WaitClients(0);
    const EG_RECORD despues = Header(1);
    EXPECT_EQ(std::memcmp(&despues, &antes, sizeof antes), 0);
    EXPECT_EQ(StoredCount("FACTURAS"), 0);
    const std::vector<IR_RECORD> rs = Requests();
    EXPECT_EQ(rs.size(), 6u);  // the not applying authorisation leaves none
    for (std::size_t i = 0; i < rs.size(); ++i)
        if (i == 0) EXPECT_EQ(std::memcmp(&rs[i], &suyas[0], sizeof rs[i]), 0);
        else EXPECT_EQ(+rs[i].Localizador, 0) << i;  // refused or enquiries: no booking named

    EXPECT_THAT(Exchange("#begin#localizador=1#autorizacion=AUT1#end#"), ::testing::StartsWith("#begin#resultado=0#factura="));
    WaitClients(0);
    EXPECT_EQ(StoredCount("FACTURAS"), 1);
    EXPECT_EQ(+Header(1).Confirmacion, +dates::ClockNow().Day);
    EXPECT_EQ(+Header(1).Prepago, 16500);
    EXPECT_EQ(feeds::CancelUnauthorised(1, dates::ClockNow().Day, 0), feeds::TimeoutOutcome::Authorised);
}

// A refused authorisation, the booking's agency's own or another's, locks nothing out: a valid
// one then confirms the booking, and a booking never authorised is cancelled at its time-out.
TEST_F(GatewayTest, ARefusedAuthorisationLocksNothingOutAndTheNeverAuthorisedIsCancelledAtItsTimeOut)
{
    BookingHotel(5, 5);
    RegisterOtherAgency();
    StartGateway();
    std::vector<std::unique_ptr<feeds::TInternetTimer>> timers;
    gateway_->OnTimer = [&](std::unique_ptr<feeds::TInternetTimer> t) { timers.push_back(std::move(t)); };
    ASSERT_EQ(Exchange(kGwBooking), kGwBooked);
    ASSERT_THAT(Exchange(GwBookingFor("Eva")), ::testing::StartsWith("#begin#resultado=0#localizador=2#"));
    for (const char* loc : {"1", "2"}) {
        const std::string refused = std::string("#begin#localizador=") + loc + "#autorizacion=MALA#color=rojo#end#";
        EXPECT_EQ(Exchange(refused), "#begin#resultado=100#end#");
        EXPECT_EQ(ExchangeFrom(kGwOtherPeer, port_, refused), "#begin#resultado=100#end#");
    }
    EXPECT_EQ(Exchange("#begin#localizador=1#autorizacion=AUT1#end#"), "#begin#resultado=0#end#");
    WaitClients(0);
    for (int i = 0; i < 200 && timers.size() < 2; ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(timers.size(), 2u);
    std::sort(timers.begin(), timers.end(), [](const auto& a, const auto& b) { return a->Localizador() < b->Localizador(); });
    for (auto& t : timers) t->Timer();
    EXPECT_EQ(timers[0]->Outcome(), feeds::TimeoutOutcome::Authorised);
    EXPECT_EQ(timers[1]->Outcome(), feeds::TimeoutOutcome::Cancelled);
    EXPECT_EQ(+Header(1).Confirmacion, +dates::ClockNow().Day);
    EXPECT_EQ(+Header(1).Prepago, 16500);
    EXPECT_EQ(+Header(2).Prepago, 0);
    // Cancelled: the nights' quantities zeroed, the booked ones kept.
    for (const ED_RECORD& d : StoredInKeyOrder<ED_RECORD>("EDREFE")) {
        SCOPED_TRACE(+d.Localizador);
        EXPECT_EQ(d.Personas == 0, d.Localizador == 2);
    }
    std::vector<int32_t> cancelaciones;
    for (const IR_RECORD& ir : Requests())
        if (ir.Resultado == 402) cancelaciones.push_back(+ir.Localizador);
    EXPECT_THAT(cancelaciones, ::testing::ElementsAre(2));
}

// One peer opening and holding connections as fast as it can takes no place of another: every
// request of a second registered address is answered within its deadline, none refused.
TEST_F(GatewayTest, AFloodOfHeldConnectionsFromOnePeerShutsOutNoOtherPeer)
{
    RegisterOtherAgency();
    StartGateway();
    std::mutex refusedMutex;
    std::set<std::string> refused;
    log_.SetOnChange([&] {
        for (const std::string& l : log_.Lines())
            if (l.find("rechazada 127.0.0.2") != std::string::npos) {
                std::lock_guard lock(refusedMutex);
                refused.insert(l);
            }
    });
    std::atomic<bool> stop{false};
    std::atomic<int> opened{0};
    std::vector<int32_t> held;
    std::thread flood([&] {
        // Bounded: 800 connections (past every place there is) or the second peer's end.
        for (int i = 0; i < 800 && !stop.load(); ++i) {
            int32_t s = 0;
            if (TCPSocket(s) != 0) break;
            if (TCPConnect(s, port_, kGwLoopback) != 0) {
                TCPClose(s);
                continue;
            }
            held.push_back(s);
            ++opened;
        }
    });
    for (int i = 0; i < 500 && opened.load() < 300; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string list = "#begin#resultado=0#habitaciones=Doble,Suite Ni\xA4o#end#";
    int answered = 0;
    for (int i = 0; i < 30; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::string answer = ExchangeFrom(kGwOtherPeer, port_, kGwList, 5000);
        EXPECT_EQ(answer, list) << i;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << i;
        if (answer == list) ++answered;
    }
    stop = true;
    flood.join();
    EXPECT_GE(opened.load(), 300);
    EXPECT_EQ(answered, 30);
    log_.SetOnChange(nullptr);
    {
        std::lock_guard lock(refusedMutex);
        EXPECT_TRUE(refused.empty()) << *refused.begin();
    }
    for (int32_t s : held) TCPClose(s);
    WaitClients(0);
}

// A card number whose groups are parted by dashes, several characters or a character beyond
// ASCII, in Windows-1252 or UTF-8, in every text key, and the codes under cvn, pin and cod_seg:
// neither the debug log nor the request log keeps a digit of them but the card's last four.
TEST_F(GatewayTest, CardNumbersUnderAnySeparatorInEitherEncodingStayOutOfTheDebugLogAndTheRequestLog)
{
    ASSERT_EQ(SetIniEntry(inikey::debug, "1"), 0);
    StartGateway();
    const struct {
        std::string latin, utf8;
    } separators[] = {
        {"\x96", "\xE2\x80\x93"}, {"\x97", "\xE2\x80\x94"}, {" \x96 ", " \xE2\x80\x93 "}, {" \x97 ", " \xE2\x80\x94 "},
        {" -- ", " -- "},         {"\xA0", "\xC2\xA0"},     {" \xB7 ", " \xC2\xB7 "},     {"\xC4", "\xE2\x94\x80"},
    };
    const char* keys[] = {"apellido1",    "apellido2",   "nombre",        "dni",     "telefono",  "fax",    "email",
                          "autorizacion", "transaccion", "observaciones", "titular", "caducidad", "tarjeta"};
    std::size_t sent = 0;
    for (const auto& sep : separators)
        for (const std::string& enc : {sep.latin, sep.utf8}) {
            std::string r = "#begin#";
            for (const char* key : keys) r += std::string(key) + "=5678" + enc + "9876" + enc + "5678" + enc + "4444#";
            r += "cvn=8765#pin=9876#cod_seg=5678#end#";
            SCOPED_TRACE(r);
            EXPECT_THAT(Exchange(r), ::testing::StartsWith("#begin#resultado="));
            ++sent;
        }
    WaitClients(0);
    bool traced = false;
    for (const std::string& l : DebugLines()) {
        EXPECT_EQ(l.find_first_of("56789"), std::string::npos) << l;
        traced = traced || l.find("4444#") != std::string::npos;
    }
    EXPECT_TRUE(traced);
    const std::vector<IR_RECORD> rs = Requests();
    ASSERT_EQ(rs.size(), sent);
    for (const IR_RECORD& ir : rs) {
        const std::string bytes(reinterpret_cast<const char*>(&ir), sizeof ir);
        for (const char* part : {"567", "678", "987", "876", "765"}) EXPECT_EQ(bytes.find(part), std::string::npos) << part;
        EXPECT_EQ(ir.TarjetaCodigo.Raw(), "");
    }
}

// Card keys written with blanks, tabs or capitals around them: neither the debug log nor the
// request log holds the card number or its security code.
TEST_F(GatewayTest, PaddedCardKeysLeaveNoCardDataInTheDebugLogOrTheRequestLog)
{
    ASSERT_EQ(SetIniEntry(inikey::debug, "1"), 0);
    BookingHotel();
    StartGateway();
    const std::string booking = "apellido1=Ruiz#entrada=20122026#noches=1#personas=1#doble=1#";
    const std::string requests[] = {
        "#begin#tarjeta =4111222233334444#codigo =8642#observaciones=4111 2222 3333 4444#" + booking + "end#",
        "#begin#" + booking + " TARJETA\t=4111222233334444#\tCodigo=8642#end#",
        "#begin#" + booking + "Tarjeta=4111222233334444#codigo=8642#end#",
    };
    for (const std::string& r : requests) {
        SCOPED_TRACE(r);
        EXPECT_THAT(Exchange(r), ::testing::StartsWith("#begin#resultado="));
    }
    WaitClients(0);
    for (const std::string& l : DebugLines()) {
        EXPECT_EQ(l.find("4111"), std::string::npos) << l;
        EXPECT_EQ(l.find("8642"), std::string::npos) << l;
    }
    const std::vector<IR_RECORD> rs = Requests();
    ASSERT_EQ(rs.size(), 3u);
    for (const IR_RECORD& ir : rs) {
        const std::string bytes(reinterpret_cast<const char*>(&ir), sizeof ir);
        EXPECT_EQ(bytes.find("4111"), std::string::npos);
        EXPECT_EQ(bytes.find("8642"), std::string::npos);
        EXPECT_EQ(ir.TarjetaCodigo.Raw(), "");
    }
}

// Card data under each name peers give it (the code's accented in Windows-1252, cvv, cvc2 with
// blanks) and a card number written into any field with any separators: neither the debug log nor
// the request log, nor a booking or client a request made, holds it.
TEST_F(GatewayTest, CardDataUnderAnyNameOrInAnyFieldStaysOutOfTheDebugLogAndTheRequestLog)
{
    ASSERT_EQ(SetIniEntry(inikey::debug, "1"), 0);
    BookingHotel();
    StartGateway();
    const std::string booking = "#begin#apellido1=Ruiz#entrada=20122026#noches=1#personas=1#doble=1#";
    const std::string requests[] = {
        booking + "tarjeta=4111222233334444#c\xF3"
                  "digo=8642#end#",
        booking + "tarjeta=4111222233334444#cvv=8642#end#",
        booking + " CVC2 = 8642#end#",
        booking + "observaciones=tarjeta 4111/2222/3333/4444 cad 12/27#end#",
        booking + "observaciones=4111_2222_3333_4444#nombre=4111 - 2222 - 3333 - 4444#end#",
    };
    for (const std::string& r : requests) {
        SCOPED_TRACE(r);
        EXPECT_THAT(Exchange(r), ::testing::StartsWith("#begin#resultado="));
    }
    WaitClients(0);
    const char* parts[] = {"4111", "2222", "3333", "8642"};
    for (const std::string& l : DebugLines())
        for (const char* p : parts) EXPECT_EQ(l.find(p), std::string::npos) << l;
    ASSERT_EQ(Requests().size(), std::size(requests));
    EXPECT_EQ(StoredCount("ENGRUPO"), 2);  // the two with the card in their remarks were booked
    const auto holds = [&](const auto& records, const char* file) {
        for (const auto& rec : records) {
            const std::string bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
            for (const char* p : parts) EXPECT_EQ(bytes.find(p), std::string::npos) << file << " " << p;
        }
    };
    holds(Requests(), "INTRES");
    holds(StoredInKeyOrder<EG_RECORD>("EGRE"), "ENGRUPO");
    holds(StoredInKeyOrder<CL_RECORD>("CLNUMERO"), "CLIENTE");
}

// What a request's processing throws is caught: its write group rolls back, the detail goes to
// the debug log only, the peer is refused, and the program and the service go on.
TEST_F(GatewayTest, AThrowingRequestLeavesTheProgramAndTheServiceRunning)
{
    BookingHotel();
    StartGateway();
    const std::function<void()> throws[] = {
        [] { throw std::runtime_error("detalle interno 42"); },
        [] { throw std::bad_alloc(); },
        [] { throw 7; },
    };
    for (const auto& lanza : throws) {
        gateway_->Process = [&](feeds::TInternetRequest& request, const AgInetRecord&, std::string&) -> bool {
            recordstore::WriteGroup group(DbEngine());
            EXPECT_TRUE(feeds::AddInternetRequestRecord(request.Record, 0));
            lanza();
            return true;
        };
        EXPECT_EQ(Exchange(kGwBooking), "#begin#resultado=401#end#");
        WaitClients(0);
        EXPECT_EQ(Exchange(kGwList), "#begin#resultado=0#habitaciones=Doble,Suite Ni\xA4o#end#");
    }
    WaitClients(0);
    EXPECT_TRUE(Requests().empty());  // each one's group rolled back
    EXPECT_EQ(StoredCount("ENGRUPO"), 0);
    EXPECT_TRUE(Logged("Error interno en la pasarela"));
    for (const std::string& l : log_.Lines()) EXPECT_EQ(l.find("detalle"), std::string::npos) << l;
    const std::vector<std::string> debug = DebugLines();
    EXPECT_TRUE(std::any_of(debug.begin(), debug.end(),
                            [](const std::string& l) { return l.find("detalle interno 42") != std::string::npos; }));
    EXPECT_TRUE(Messages().empty());
}

// A gateway without a database connection (its file out of place for new connections) refuses
// every request it would process or record with 401, stores nothing and says the client's words
// once in the connection log; the room-type list is answered. Once the database is back, a
// booking is stored.
TEST_F(GatewayTest, WithoutADatabaseConnectionRequestsAreRefusedSaidOnceAndNothingIsStored)
{
    BookingHotel();
    StartGateway();
    ASSERT_TRUE(HideDatabaseFile(true));
    const std::string enquiry = "#begin#proforma#entrada=20122026#noches=2#doble=1#apellido1=Ruiz#end#";
    for (const std::string& r : {std::string(kGwBooking), enquiry, std::string(kGwBooking)}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Exchange(r), "#begin#resultado=401#end#");
    }
    EXPECT_EQ(Exchange(kGwList), "#begin#resultado=0#habitaciones=Doble,Suite Ni\xA4o#end#");
    WaitClients(0);
    ASSERT_TRUE(HideDatabaseFile(false));
    const auto lines = log_.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("No existe la base de datos") != std::string::npos; }),
              1);
    EXPECT_TRUE(Logged("Petición rechazada 127.0.0.1"));
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(StoredCount("ENGRUPO"), 0);
    EXPECT_EQ(StoredCount("CLIENTE"), 0);

    EXPECT_EQ(Exchange(kGwBooking), kGwBooked);
    WaitClients(0);
    EXPECT_EQ(StoredCount("ENGRUPO"), 1);
    EXPECT_EQ(Requests().size(), 1u);
    ClearMessages();
}

// The gateway on both engines.
class GatewayStoresTest : public GatewayTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    GatewayStoresTest() : GatewayTest(GetParam()) {}
    void TearDown() override
    {
        ReleaseClientLock();
        GatewayTest::TearDown();
    }
    // The client numbers' lock held by the second workstation, on a thread of its own, until
    // ReleaseClientLock; false when it could not be taken.
    bool HoldClientLock()
    {
        holder_ = std::thread([this] {
            TWorkerConnection conexion(SecondWorkstationPtr());
            std::optional<FileLock> clientes;
            if (conexion.Status() == 0) clientes.emplace("CLIENTE");
            std::unique_lock lock(holdMutex_);
            tomado_ = clientes && clientes->Locked();
            holding_ = true;
            holdGate_.notify_all();
            holdGate_.wait(lock, [this] { return soltar_; });
        });
        std::unique_lock lock(holdMutex_);
        holdGate_.wait(lock, [this] { return holding_; });
        return tomado_;
    }
    void ReleaseClientLock()
    {
        {
            std::lock_guard lock(holdMutex_);
            soltar_ = true;
        }
        holdGate_.notify_all();
        if (holder_.joinable()) holder_.join();
    }

private:
    std::thread holder_;
    std::mutex holdMutex_;
    std::condition_variable holdGate_;
    bool tomado_ = false, holding_ = false, soltar_ = false;
};

INSTANTIATE_TEST_SUITE_P(Stores, GatewayStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

// While a second workstation holds the client numbers' lock, a web booking waits for it, holding
// up only its own agency's bookings: another agency's price enquiry and room-type list, and the
// agency's own, are answered within a second. Once the lock is let go the booking is answered
// within its bound: stored, or refused with 401 and nothing stored when the wait passed its bound.
TEST_P(GatewayStoresTest, WhileASecondWorkstationHoldsTheClientLockOtherRequestsAreAnswered)
{
    using Clock = std::chrono::steady_clock;
    BookingHotel();
    RegisterOtherAgency();
    StartGateway();
    std::mutex m;
    std::condition_variable cv;
    bool tomado = false, soltar = false;
    Clock::time_point soltado{};
    std::thread otro([&] {
        TWorkerConnection conexion(SecondWorkstationPtr());
        ASSERT_EQ(conexion.Status(), 0);
        std::optional<FileLock> clientes;
        clientes.emplace("CLIENTE");
        std::unique_lock lock(m);
        tomado = clientes->Locked();
        cv.notify_all();
        // Let go when the test is done with the others, at most within the engine's lock bound.
        cv.wait_for(lock, std::chrono::seconds(4), [&] { return soltar; });
        clientes.reset();
        soltado = Clock::now();
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return tomado || soltado != Clock::time_point{}; });
    }
    ASSERT_TRUE(tomado);
    std::string reserva;
    Clock::time_point contestada{};
    std::thread booking([&] {
        reserva = ExchangeFrom(kGwLoopback, port_, kGwBooking, 30000);
        contestada = Clock::now();
    });
    WaitClients(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the booking reaches the lock
    const std::string list = "#begin#resultado=0#habitaciones=Doble,Suite Ni\xA4o#end#";
    const std::string priced = "#begin#resultado=0#localizador=0#base=20000#iva=2000#total=22000#prepago=14666#end#";
    const std::string enquiry = "#begin#proforma#entrada=20122026#noches=2#doble=1#apellido1=Ruiz#end#";
    const struct {
        uint32_t from;
        std::string request, answer;
    } cases[] = {
        {kGwOtherPeer, enquiry, "#begin#resultado=400#end#"},  // no allotment of its own
        {kGwOtherPeer, kGwList, list},
        {kGwLoopback, enquiry, priced},
        {kGwLoopback, kGwList, list},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request + " from " + std::to_string(c.from));
        const auto start = Clock::now();
        EXPECT_EQ(ExchangeFrom(c.from, port_, c.request, 5000), c.answer);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    }
    EXPECT_TRUE(reserva.empty());  // still waiting for the lock
    {
        std::lock_guard lock(m);
        soltar = true;
    }
    cv.notify_all();
    otro.join();
    booking.join();
    EXPECT_LT(contestada - soltado, std::chrono::seconds(15));
    WaitClients(0);
    if (reserva == kGwBooked) {
        EXPECT_GE(contestada, soltado);  // it waited for the lock
        EXPECT_EQ(StoredCount("ENGRUPO"), 1);
        EXPECT_EQ(StoredCount("CLIENTE"), 1);
    } else {
        EXPECT_EQ(reserva, "#begin#resultado=401#end#");
        EXPECT_EQ(StoredCount("ENGRUPO"), 0);
        EXPECT_EQ(StoredCount("CLIENTE"), 0);
    }
    EXPECT_EQ(Requests().size(), 3u);  // the two enquiries and the booking
    ClearMessages();
}

// Held past the bound, the booking is refused within it, stores nothing but its request, and the
// gateway serves on.
TEST_P(GatewayStoresTest, ABookingWhoseClientLockIsHeldPastItsBoundIsRefusedWithinIt)
{
    using Clock = std::chrono::steady_clock;
    ShortenLockBound(1500);
    BookingHotel();
    StartGateway();
    ASSERT_TRUE(HoldClientLock());
    const auto start = Clock::now();
    EXPECT_EQ(ExchangeFrom(kGwLoopback, port_, kGwBooking, 30000), "#begin#resultado=401#end#");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
    EXPECT_EQ(StoredCount("ENGRUPO"), 0);
    EXPECT_EQ(StoredCount("CLIENTE"), 0);
    const std::vector<IR_RECORD> rs = Requests();
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(int32_t{rs[0].Resultado}, 401);
    ReleaseClientLock();
    // Once the lock is free the same booking is stored.
    EXPECT_EQ(ExchangeFrom(kGwLoopback, port_, kGwBooking, 30000), kGwBooked);
    EXPECT_EQ(StoredCount("ENGRUPO"), 1);
    WaitClients(0);
    ClearMessages();
}

// More agencies than the gateway keeps workers wait on the client numbers' lock a second
// workstation holds: each waits on its own, so every one is refused within the lock bound (a
// worker more for each), none a bound later for waiting on another's wait.
TEST_P(GatewayStoresTest, EveryAgencyWaitingOnALockIsAnsweredWithinTheBoundHoweverManyWait)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kBoundMs = 2000;
    ShortenLockBound(kBoundMs);
    BookingHotel();
    constexpr int kAgencias = 7;  // more than twice the workers that took lock-taking requests
    for (int16_t n = 20; n < 20 + kAgencias; ++n) {
        ASSERT_NE(Add(Agency(n)), 0);
        ASSERT_NE(Add(AgencyPricePeriod(n, Day(1, 1, 2026), Day(31, 12, 2027))), 0);
        ASSERT_NE(Add(AgencyPrices(n, Day(31, 12, 2027), {PdEntrada{1, 1, 10000}})), 0);
        for (int i = 0; i < 3; ++i) {
            CQ_RECORD cq = AllotmentNight(n, static_cast<uint16_t>(kInetArrival + i), Day(31, 12, 2026));
            cq.Niveles[0].Cupo[0] = 5;
            ASSERT_NE(Add(cq), 0);
        }
        AgInetRecord ag = InternetAgency();
        ag.Agencia = n;
        ag.IpPermitida = 0x7F000000u + static_cast<uint32_t>(n);
        Put("AGINET", n, ag);
    }
    StartGateway();
    ASSERT_TRUE(HoldClientLock());
    std::vector<std::string> answers(kAgencias);
    std::vector<Clock::duration> took(kAgencias);
    std::vector<std::thread> peers;
    for (int i = 0; i < kAgencias; ++i)
        peers.emplace_back([&, i] {
            const auto start = Clock::now();
            answers[static_cast<std::size_t>(i)] =
                ExchangeFrom(0x7F000000u + static_cast<uint32_t>(20 + i), port_, GwBookingFor("Agencia"), 30000);
            took[static_cast<std::size_t>(i)] = Clock::now() - start;
        });
    for (std::thread& t : peers) t.join();
    ReleaseClientLock();
    for (int i = 0; i < kAgencias; ++i) {
        SCOPED_TRACE("agency " + std::to_string(20 + i));
        EXPECT_EQ(answers[static_cast<std::size_t>(i)], "#begin#resultado=401#end#");
        EXPECT_LT(took[static_cast<std::size_t>(i)], std::chrono::milliseconds(2 * kBoundMs));
    }
    WaitClients(0);
    EXPECT_EQ(StoredCount("ENGRUPO"), 0);
    EXPECT_EQ(StoredCount("CLIENTE"), 0);
    ClearMessages();
}
