#include "frontoffice/feeds/windows/gateway.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../../tests/feedstest.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/intres.h"
#include "libraries/dates/clock.h"
#include "platform/qx/qxtcp.h"
#include "resweb/gatewaylink.h"

namespace {

constexpr uint32_t kGwLoopback = 0x7F000001;
constexpr const char* kGwList = "#begin#habitaciones#end#";

}  // namespace

class GatewayTest : public FeedsTest {
protected:
    void SetUp() override
    {
        FeedsTest::SetUp();
        if (HasFatalFailure()) return;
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

    feeds::TGatewayLog log_;
    std::unique_ptr<feeds::TInternetGateway> gateway_;
    uint16_t port_ = 0;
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

TEST_F(GatewayTest, SeventeenthConnectionIsClosedAtOnce)
{
    StartGateway({60000, 16});
    std::vector<int32_t> held;
    for (int i = 0; i < 16; ++i) held.push_back(Connect());
    WaitClients(16);
    EXPECT_EQ(ReadToClose(Connect()), "");
    EXPECT_TRUE(Logged("Conexión rechazada 127.0.0.1"));
    for (int32_t s : held) TCPClose(s);
    WaitClients(0);
    EXPECT_EQ(Exchange(kGwList), "#begin#resultado=0#habitaciones=Doble,Suite Ni\xA4o#end#");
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
