#include "frontoffice/feeds/conecta.h"
#include "frontoffice/feeds/feedmark.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "conectaserver.h"
#include "feedstest.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/faultengine.h"
#include "libraries/recordstore/failingengine.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr const char* kPelicula = "FACTURA ID: 77 CANTIDAD: 12.50 CONCEPTO: PELICULA HABITACION: 101\r\n";

std::vector<std::string> ReadCharges(std::string_view stream, feeds::ConectaCharge* pending = nullptr)
{
    feeds::TConectaReader reader;
    std::vector<std::string> charges;
    reader.Feed(stream, [&](const feeds::ConectaCharge& c) { charges.push_back(feeds::ConectaTexto(c)); });
    if (pending) *pending = reader.Pending();
    return charges;
}

std::string Every8BitByte()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

}  // namespace

TEST(ConectaReaderTest, TheStreamGivesTheChargesItCompletes)
{
    struct Case {
        std::string stream;
        std::vector<std::string> charges;
    };
    const std::string largo(300, 'N');
    const std::string digitos(300, '7');
    const std::vector<Case> cases = {
        {kPelicula, {"FACTURA ID 77 CANTIDAD 1250 CONCEPTO PELICULA HABITACION 101"}},
        // Without a full stop the amount stays hundredths; blanks of any kind separate.
        {"\t\r\n  FACTURA ID:8\tCANTIDAD:12\nCONCEPTO:BAR HABITACION:7\n",
         {"FACTURA ID 8 CANTIDAD 12 CONCEPTO BAR HABITACION 7"}},
        // Two charges in a row; the second starts empty.
        {"CANTIDAD: 5 HABITACION: 1 FACTURA ID: 2 HABITACION: 3 ",
         {"FACTURA ID 0 CANTIDAD 5 CONCEPTO  HABITACION 1", "FACTURA ID 2 CANTIDAD 0 CONCEPTO  HABITACION 3"}},
        // Names compared exactly; other names ignored; not a whole number reads 0.
        {"FACTURA  ID: 4 habitacion: 5 TARIFA: 9 CANTIDAD: 1.2.3 HABITACION: 6 ",
         {"FACTURA ID 0 CANTIDAD 0 CONCEPTO  HABITACION 6"}},
        {"FACTURA ID: 99999999999 CANTIDAD: 12a HABITACION: 6x ", {"FACTURA ID 0 CANTIDAD 0 CONCEPTO  HABITACION 0"}},
        // A colon inside a value belongs to it; an empty value takes the next word.
        {"CONCEPTO: PAGO:TV HABITACION: 3 ", {"FACTURA ID 0 CANTIDAD 0 CONCEPTO PAGO:TV HABITACION 3"}},
        {"CONCEPTO: HABITACION: 3 ", {}},
        // An accented letter is a blank: the rest of the word becomes the next name.
        {"CONCEPTO: PEL\xCD"
         "CULA HABITACION: 3 ",
         {}},
        // A value ended by the end of the stream is not applied.
        {"FACTURA ID: 5 HABITACION: 101", {}},
        // 300-character names and values and every byte value: nothing runs past its field.
        {largo + ": " + digitos + " CONCEPTO: " + largo + " HABITACION: " + digitos + " FACTURA ID: 9 HABITACION: 2 ",
         {"FACTURA ID 0 CANTIDAD 0 CONCEPTO " + std::string(255, 'N') + " HABITACION 0",
          "FACTURA ID 9 CANTIDAD 0 CONCEPTO  HABITACION 2"}},
        {Every8BitByte() + ": 1 HABITACION: 2 ", {"FACTURA ID 0 CANTIDAD 0 CONCEPTO  HABITACION 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream.substr(0, 60));
        EXPECT_EQ(ReadCharges(c.stream), c.charges);
    }
    feeds::ConectaCharge pending;
    EXPECT_THAT(ReadCharges("FACTURA ID: 5 HABITACION: 101", &pending), IsEmpty());
    EXPECT_EQ(pending.FacturaId, 5);
    EXPECT_EQ(pending.Habitacion, 0);
}

class ConectaTest : public FeedsTest {
protected:
    static constexpr int32_t kCuentaPayTv = 45;

    void SetUp() override
    {
        FeedsTest::SetUp();
        if (IsSkipped()) return;
        DC_RECORD dc{};
        dc.PayTvSistema = 1;
        dc.PayTvCuenta = kCuentaPayTv;
        Configure(dc);
        Occupied(101, 5001);
        ASSERT_TRUE(server_.Listen());
    }
    void TearDown() override
    {
        server_.Drop();
        if (worker_.joinable()) worker_.join();
        if (auto w = ProgramWorkstation()) w->SetWorkerWrapper({});
        FeedsTest::TearDown();
    }

    // The front office's side on a thread of its own, connected to the stand-in.
    void Connect()
    {
        worker_ = std::thread([this] { end_ = link_.Run(ConectaServer::kLoopback, server_.Port()); });
        ASSERT_TRUE(server_.Accept());
    }
    feeds::TConectaLink::End Ended()
    {
        worker_.join();
        return end_;
    }

    ConectaServer server_;
    feeds::TConectaLink link_;
    std::thread worker_;
    std::atomic<feeds::TConectaLink::End> end_{feeds::TConectaLink::End::NoSocket};
};

TEST_F(ConectaTest, ChargesArePostedOnTheRoomsBookingAndAcknowledged)
{
    SetToday(Day(15, 12, 2026));  // the workstation's calendar date
    SetTime(21, 5);
    Connect();
    ASSERT_TRUE(server_.Send(kPelicula));
    EXPECT_EQ(server_.Receive(16), "CONTABILIZADO 77");

    // Room 0 and a room without a booking are acknowledged too; only the latter leaves an event.
    ASSERT_TRUE(server_.Send("FACTURA ID: 78 CANTIDAD: 3.00 CONCEPTO: BAR HABITACION: 0 "));
    EXPECT_EQ(server_.Receive(16), "CONTABILIZADO 78");
    ASSERT_TRUE(server_.Send("FACTURA ID: 79 CANTIDAD: 4 CONCEPTO: SERIE HABITACION: 102 "));
    EXPECT_EQ(server_.Receive(16), "CONTABILIZADO 79");
    // A room beyond 16 bits is no room of the hotel (cut to 16 bits it would be room 101).
    ASSERT_TRUE(server_.Send("FACTURA ID: 82 CANTIDAD: 1 CONCEPTO: X HABITACION: 65637 "));
    EXPECT_EQ(server_.Receive(16), "CONTABILIZADO 82");
    // Cut off by the end of the connection: not applied.
    ASSERT_TRUE(server_.Send("FACTURA ID: 80 CANTIDAD: 9.00 CONCEPTO: PELICULA HABITACION: 101"));
    server_.Drop();
    EXPECT_EQ(Ended(), feeds::TConectaLink::End::Closed);

    const auto llamadas = Llamadas();
    ASSERT_EQ(llamadas.size(), 2u);
    const LL_RECORD& ll = llamadas[0];
    EXPECT_EQ(+ll.Extension, 101);
    EXPECT_EQ(+ll.Importe, 1250);
    EXPECT_EQ(ll.Numero.Text(), "PELICULA");
    EXPECT_EQ(+ll.Origen, kOrigenPayTv);
    EXPECT_EQ(+ll.Fecha, Day(15, 12, 2026));
    EXPECT_EQ(+ll.Hora, (21 * 3600 + 5 * 60) * 100);
    EXPECT_EQ(+ll.NoCargada, 0);
    EXPECT_EQ(+llamadas[1].Extension, 102);
    EXPECT_EQ(+llamadas[1].NoCargada, 1);  // nobody to charge: kept to be charged by hand

    const auto extras = Extras();
    ASSERT_EQ(extras.size(), 1u);
    EXPECT_EQ(+extras[0].FX_LOCALIZADOR, 5001);
    EXPECT_EQ(+extras[0].FX_HABITACION, 101);
    EXPECT_EQ(+extras[0].FX_IMPORTE, 1250);
    EXPECT_EQ(+extras[0].FX_CUENTA, kCuentaPayTv);
    EXPECT_EQ(extras[0].FX_CONCEPTO.Text(), "PELICULA");
    EXPECT_EQ(+extras[0].FX_FECHA, Day(15, 12, 2026));
}

TEST_F(ConectaTest, AChargeWhoseGroupFailsIsNotAcknowledgedAndIsPostedOnceWhenSentAgain)
{
    for (int write : {1, 2}) {  // the extra, the event
        SCOPED_TRACE(write);
        std::atomic<FaultEngine*> fault{nullptr};
        ProgramWorkstation()->SetWorkerWrapper([&fault, write](std::unique_ptr<recordstore::Engine> real) {
            auto e = std::make_unique<FaultEngine>(std::move(real));
            e->FailAt(write);
            fault = e.get();
            return std::unique_ptr<recordstore::Engine>(std::move(e));
        });
        const std::size_t lines = DebugLines().size();
        auto posted = [&] {
            const auto debug = DebugLines();
            return debug.size() > lines && debug.back().starts_with("Cargo CONECTA");
        };
        Connect();
        ASSERT_TRUE(server_.Send(kPelicula));
        for (int i = 0; i < 1000 && !posted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_THAT(Llamadas(), IsEmpty());
        EXPECT_THAT(Extras(), IsEmpty());
        const auto debug = DebugLines();
        ASSERT_FALSE(debug.empty());
        EXPECT_THAT(debug.back(),
                    ::testing::MatchesRegex("Cargo CONECTA no grabado \\(error -?[0-9]+\\): FACTURA ID 77 CANTIDAD 1250 CONCEPTO "
                                            "PELICULA HABITACION 101"));

        ASSERT_NE(fault.load(), nullptr);
        fault.load()->FailAt(0);  // the database is back
        // Sent again, and one more behind it: the two acknowledgements, nothing for the failed one.
        ASSERT_TRUE(server_.Send(kPelicula));
        ASSERT_TRUE(server_.Send("FACTURA ID: 81 CANTIDAD: 1 CONCEPTO: X HABITACION: 0 "));
        EXPECT_EQ(server_.Receive(32), "CONTABILIZADO 77CONTABILIZADO 81");
        server_.Drop();
        EXPECT_EQ(Ended(), feeds::TConectaLink::End::Closed);
        EXPECT_EQ(Llamadas().size(), 1u);
        EXPECT_EQ(Extras().size(), 1u);
        EXPECT_EQ(link_.Acknowledged(), write == 1 ? 2 : 4);
        ProgramWorkstation()->SetWorkerWrapper({});

        // Back to empty for the next case, the charge's mark too.
        ASSERT_TRUE(DbCatalog().File("LLAMADAS").Zap());
        ASSERT_TRUE(DbCatalog().File("EXTRAS").Zap());
        ASSERT_TRUE(DbCatalog().File("ENTREGAS").Zap());
        ClearMessages();
    }
}

// A worker engine whose first add throws, as a fault in the posting's own code would.
class ConectaThrowingEngine : public recordstore::ForwardingEngine {
public:
    explicit ConectaThrowingEngine(std::unique_ptr<recordstore::Engine> real) : ForwardingEngine(*real), real_(std::move(real)) {}
    int Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno) override
    {
        if (!thrown_.exchange(true)) throw std::runtime_error("fallo de prueba");
        return ForwardingEngine::Add(file, rec, recno);
    }

private:
    std::unique_ptr<recordstore::Engine> real_;
    std::atomic<bool> thrown_{false};
};

// What a charge's posting throws leaves nothing of it, is not acknowledged and the link serves on:
// the charge sent again is posted once.
TEST_F(ConectaTest, AChargeWhosePostingThrowsIsNotAcknowledgedAndTheLinkServesOn)
{
    ProgramWorkstation()->SetWorkerWrapper([](std::unique_ptr<recordstore::Engine> real) {
        return std::unique_ptr<recordstore::Engine>(std::make_unique<ConectaThrowingEngine>(std::move(real)));
    });
    Connect();
    ASSERT_TRUE(server_.Send(kPelicula));
    ASSERT_TRUE(server_.Send("FACTURA ID: 81 CANTIDAD: 1 CONCEPTO: X HABITACION: 0 "));
    EXPECT_EQ(server_.Receive(16), "CONTABILIZADO 81");
    EXPECT_THAT(Llamadas(), IsEmpty());
    EXPECT_THAT(Extras(), IsEmpty());
    ASSERT_TRUE(server_.Send(kPelicula));
    EXPECT_EQ(server_.Receive(16), "CONTABILIZADO 77");
    server_.Drop();
    EXPECT_EQ(Ended(), feeds::TConectaLink::End::Closed);
    EXPECT_EQ(Llamadas().size(), 1u);
    EXPECT_EQ(Extras().size(), 1u);
    const auto debug = DebugLines();
    EXPECT_THAT(debug, ::testing::Contains("Error interno grabando un cargo CONECTA: fallo de prueba"));
    EXPECT_THAT(debug, ::testing::Contains(::testing::StartsWith("Error interno: cargo CONECTA no grabado: FACTURA ID 77")));
}

// A worker engine that does its first whole group's commit and answers it as failed: the server
// lost right after it committed.
class ConectaLosingCommitEngine : public recordstore::ForwardingEngine {
public:
    explicit ConectaLosingCommitEngine(std::unique_ptr<recordstore::Engine> real)
        : ForwardingEngine(*real), real_(std::move(real))
    {}
    int Commit() override
    {
        const bool whole = WorkDepth() == 1;
        const int rc = ForwardingEngine::Commit();
        return rc == 0 && whole && !lost_.exchange(true) ? recordstore::kWriteFailed : rc;
    }

private:
    std::unique_ptr<recordstore::Engine> real_;
    std::atomic<bool> lost_{false};
};

// The film sent on a new connection whose first commit is answered as failed: not acknowledged,
// the charge after it is.
void SendTheFilmItsCommitAnswerLost(ConectaServer& server, const std::function<void()>& connect)
{
    ProgramWorkstation()->SetWorkerWrapper([](std::unique_ptr<recordstore::Engine> real) {
        return std::unique_ptr<recordstore::Engine>(std::make_unique<ConectaLosingCommitEngine>(std::move(real)));
    });
    connect();
    ASSERT_TRUE(server.Send(kPelicula));
    ASSERT_TRUE(server.Send("FACTURA ID: 81 CANTIDAD: 1 CONCEPTO: X HABITACION: 0 "));
    EXPECT_EQ(server.Receive(16), "CONTABILIZADO 81");  // 77 not acknowledged
}

// A charge whose commit was done but answered as failed is not acknowledged; sent again, and again
// as after a lost acknowledgement, it is acknowledged and never posted twice.
TEST_F(ConectaTest, AChargeStoredButAnsweredAsFailedIsAcknowledgedWhenSentAgainAndPostedOnce)
{
    SendTheFilmItsCommitAnswerLost(server_, [this] { Connect(); });
    EXPECT_EQ(Llamadas().size(), 1u);  // although it was stored
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(server_.Send(kPelicula));
        EXPECT_EQ(server_.Receive(16), "CONTABILIZADO 77");
    }
    server_.Drop();
    EXPECT_EQ(Ended(), feeds::TConectaLink::End::Closed);
    EXPECT_EQ(Llamadas().size(), 1u);
    EXPECT_EQ(Extras().size(), 1u);
    EXPECT_THAT(DebugLines(), ::testing::Contains(::testing::StartsWith("Cargo CONECTA ya grabado")));
}

// A charge stored but answered as failed, the link dropped and started again the next morning: sent
// again, it is acknowledged and posted once.
TEST_F(ConectaTest, AChargeStoredButNotAcknowledgedIsPostedOnceWhenSentAgainTheNextDay)
{
    SetToday(Day(15, 12, 2026));
    SetTime(23, 50);
    SendTheFilmItsCommitAnswerLost(server_, [this] { Connect(); });
    server_.Drop();
    EXPECT_EQ(Ended(), feeds::TConectaLink::End::Closed);
    ASSERT_EQ(Llamadas().size(), 1u);

    SetToday(Day(16, 12, 2026));
    SetTime(8, 30);
    Connect();
    ASSERT_TRUE(server_.Send(kPelicula));
    EXPECT_EQ(server_.Receive(16), "CONTABILIZADO 77");
    server_.Drop();
    EXPECT_EQ(Ended(), feeds::TConectaLink::End::Closed);
    EXPECT_EQ(Llamadas().size(), 1u);
    ASSERT_EQ(Extras().size(), 1u);
    EXPECT_EQ(+Extras()[0].FX_FECHA, Day(15, 12, 2026));
}

// The marks earlier versions wrote (their fingerprint also took the posting day, the mark dated that
// day or, past midnight, the next) still hold on a later day; a charge of the same id with other
// fields is another charge.
TEST_F(ConectaTest, AnEarlierVersionsMarkStillHoldsOnALaterDay)
{
    const std::string texto = "FACTURA ID 77 CANTIDAD 1250 CONCEPTO PELICULA HABITACION 101";
    const struct {
        uint16_t posted;   // the day its fingerprint took
        uint16_t marked;   // the day the mark was written
        const char* sent;  // the charge sent again on the 20th
        size_t llamadas;   // events after it
    } casos[] = {
        {Day(15, 12, 2026), Day(15, 12, 2026), kPelicula, 0},
        {Day(15, 12, 2026), Day(16, 12, 2026), kPelicula, 0},
        {Day(15, 12, 2026), Day(15, 12, 2026), "FACTURA ID: 77 CANTIDAD: 9.00 CONCEPTO: PELICULA HABITACION: 101 ", 1},
        {Day(13, 12, 2026), Day(15, 12, 2026), kPelicula, 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.marked - caso.posted);
        const size_t antes = Llamadas().size();
        SetToday(caso.marked);
        const uint64_t huella =
            feeds::LineFingerprint(feeds::LineFingerprint(feeds::kHuellaVacia, texto), std::to_string(caso.posted));
        ASSERT_EQ(feeds::WriteFeedMark(feeds::kMarcaConecta, "CONECTA FACTURA ID 77", {1, huella}), 0);
        SetToday(Day(20, 12, 2026));
        Connect();
        ASSERT_TRUE(server_.Send(caso.sent));
        EXPECT_EQ(server_.Receive(16), "CONTABILIZADO 77");
        server_.Drop();
        EXPECT_EQ(Ended(), feeds::TConectaLink::End::Closed);
        EXPECT_EQ(Llamadas().size() - antes, caso.llamadas);
    }
}

// What the link's work throws outside a charge's posting (here the opening of its worker
// connection, twice) ends that connection, is logged, told once and the link connects again after
// its wait: the charge sent on the new connection is posted and acknowledged.
TEST_F(ConectaTest, TheLinkWhoseWorkThrowsConnectsAgainAndServes)
{
    std::atomic<int> aperturas{0};
    ProgramWorkstation()->SetWorkerWrapper([&aperturas](std::unique_ptr<recordstore::Engine> real) {
        if (aperturas++ < 2) throw std::runtime_error("fallo de prueba");
        return real;
    });
    std::atomic<int> avisos{0};
    worker_ = std::thread([this, &avisos] {
        end_ = link_.Serve(
            ConectaServer::kLoopback, server_.Port(), [&avisos](const std::string&) { ++avisos; }, 20);
    });
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(server_.Accept());
        EXPECT_EQ(server_.Receive(1, 5000), "");  // the link's connection ended
        server_.Drop();
    }
    ASSERT_TRUE(server_.Accept());
    ASSERT_TRUE(server_.Send(kPelicula));
    EXPECT_EQ(server_.Receive(16), "CONTABILIZADO 77");
    server_.Drop();
    EXPECT_EQ(Ended(), feeds::TConectaLink::End::Closed);
    EXPECT_EQ(avisos.load(), 1);
    EXPECT_EQ(link_.Restarts(), 2);
    EXPECT_EQ(Llamadas().size(), 1u);
    EXPECT_EQ(Extras().size(), 1u);
    const auto debug = DebugLines();
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "Error interno en la conexión con CONECTA: fallo de prueba"), 2);

    // Closed while it waits to connect again: it ends at once.
    aperturas = 0;
    feeds::TConectaLink waiting;
    std::thread closer;
    worker_ = std::thread([&] {
        end_ = waiting.Serve(
            ConectaServer::kLoopback, server_.Port(), [&](const std::string&) { closer = std::thread([&] { waiting.Close(); }); },
            600000);
    });
    ASSERT_TRUE(server_.Accept());
    EXPECT_EQ(Ended(), feeds::TConectaLink::End::Closed);
    closer.join();
}

// Without a database connection (its file out of place for new connections) the link reads and
// acknowledges nothing, closes CONECTA's connection and stores nothing; the operator is told once,
// in the client's words, and the link connects again after its wait: once the database is back,
// the charge sent again is posted and acknowledged.
TEST_F(ConectaTest, WithoutADatabaseConnectionNothingIsStoredTheOperatorIsToldOnceAndTheLinkConnectsAgain)
{
    ASSERT_TRUE(HideDatabaseFile(true));
    std::mutex m;
    std::vector<std::string> avisos;
    worker_ = std::thread([&] {
        end_ = link_.Serve(
            ConectaServer::kLoopback, server_.Port(),
            [&](const std::string& motivo) {
                std::lock_guard lock(m);
                avisos.push_back(motivo);
            },
            20);
    });
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(server_.Accept());
        (void)server_.Send(kPelicula);
        EXPECT_EQ(server_.Receive(1, 5000), "");  // not acknowledged: the connection ended
        server_.Drop();
    }
    EXPECT_TRUE(Llamadas().empty());
    EXPECT_TRUE(Extras().empty());
    ASSERT_TRUE(HideDatabaseFile(false));
    std::string acuse;
    for (int i = 0; i < 5 && acuse.empty(); ++i) {  // a connection made before the file came back ends
        ASSERT_TRUE(server_.Accept());
        (void)server_.Send(kPelicula);
        acuse = server_.Receive(16, 5000);
        if (acuse.empty()) server_.Drop();
    }
    EXPECT_EQ(acuse, "CONTABILIZADO 77");
    server_.Drop();
    EXPECT_EQ(Ended(), feeds::TConectaLink::End::Closed);
    EXPECT_GE(link_.Restarts(), 2);
    EXPECT_EQ(Llamadas().size(), 1u);
    EXPECT_EQ(Extras().size(), 1u);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_THAT(avisos[0], ::testing::StartsWith("No existe la base de datos"));
    ClearMessages();
}

TEST_F(ConectaTest, CloseEndsTheConnectionWhileItWaitsForCharges)
{
    Connect();
    ASSERT_TRUE(server_.Send(kPelicula));
    EXPECT_EQ(server_.Receive(16), "CONTABILIZADO 77");
    link_.Close();
    EXPECT_EQ(Ended(), feeds::TConectaLink::End::Closed);
    EXPECT_EQ(server_.Receive(1, 2000), "");  // the stand-in sees the connection end

    feeds::TConectaLink closed;
    closed.Close();  // before it connects
    EXPECT_EQ(closed.Run(ConectaServer::kLoopback, server_.Port()), feeds::TConectaLink::End::Closed);
    feeds::TConectaLink nobody;
    const HeldPort silent;
    EXPECT_EQ(nobody.Run(ConectaServer::kLoopback, silent.Port()), feeds::TConectaLink::End::NoConnection);
}
