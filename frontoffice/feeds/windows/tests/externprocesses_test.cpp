/*
 * Exercises TExternProcesses, which starts the outside feeds that the settings ask for, with a
 * CONECTA test server and a gateway on the loopback. The owner picks its feeds as it is
 * constructed, so the settings must be written through Apply before it is made. Feeds work on
 * threads of their own and hand boxes, log lines and timers to the main thread, so the tests run
 * the event loop until a condition holds. One test drives a bare TConectaThread instead, and the
 * last one checks TFeedTimer::Release without the fixture.
 */
#include "frontoffice/feeds/windows/externprocesses.h"

#include <gmock/gmock.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/conectaserver.h"
#include "../../tests/feedstest.h"
#include "frontoffice/booking/connectionpanel.h"
#include "frontoffice/booking/scrollirform.h"
#include "frontoffice/client/records/aginet.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/feeds/tpvticket.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/testkit/boxlines.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

using ::testing::Contains;
using ::testing::EndsWith;

namespace {

constexpr int32_t kOwnerLoc = 816;

// The process's threads, from the kernel's list.
int ThreadCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        // The names are thread ids; the directory's own "." and ".." entries are left out by their
        // leading dot.
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

}  // namespace

class ExternProcessesTest : public FeedsTest {
protected:
    // The defaults ask for no feed, so a case names only what it turns on. The bools become ini
    // entries and the numbers become DC_RECORD fields.
    struct Settings {
        uint8_t puerto = 0;
        bool centralita = false;
        bool centralitafile = false;
        int32_t tipoTpv = 0;
        bool tpvfilename = false;
        int32_t payTv = 0;
        bool conecta = false;
        bool pasarela = false;
    };

    void SetUp() override
    {
        FeedsTest::SetUp();
        // A skip inside the base's SetUp returns only from that function, so it has to be checked
        // here before the database is used.
        if (IsSkipped()) return;
        ASSERT_TRUE(conecta_.Listen());
        ASSERT_NE(gatewayPort_.Port(), 0);
        GD_RECORD gd{};
        gd.Numero = 1;
        // The field is a signed 16-bit number, so a port above 32767 is stored negative with the
        // same bits: 40000 becomes -25536.
        gd.PuertoPasarela = static_cast<int16_t>(gatewayPort_.Port());
        Put("GENDAT", 1, gd);
        // The gateway answers only peers whose address an agency has registered; without this
        // record the loopback requests below would be closed unanswered.
        AgInetRecord ag{};
        ag.Agencia = 7;
        ag.IpPermitida = ConectaServer::kLoopback;
        Put("AGINET", 7, ag);
    }
    void TearDown() override
    {
        // The tests' handlers capture their local variables by reference, and those are gone by
        // now, so no later box may reach them.
        if (Application) Application->OnMessageBox = nullptr;
        FeedsTest::TearDown();
    }

    void Apply(const Settings& s)
    {
        DC_RECORD dc{};
        dc.Puerto = s.puerto;
        dc.TipoTpv = s.tipoTpv;
        dc.PayTvSistema = s.payTv;
        dc.PayTvIp = ConectaServer::kLoopback;
        dc.PayTvPuerto = conecta_.Port();
        Configure(dc);
        // An entry that is not asked for is deleted, so a case in a loop does not inherit a feed
        // from the one before. A failed ASSERT leaves only this lambda: the failure is recorded
        // and Apply goes on.
        auto key = [](int k, bool set, const std::string& value) {
            if (set) ASSERT_EQ(SetIniEntry(k, value), 0);
            else ASSERT_EQ(DeleteIniEntry(k), 0);
        };
        key(inikey::centralita, s.centralita, "Archivo");
        key(inikey::centralitafile, s.centralitafile, (pos_ / "LLAMADAS.TXT").string());
        key(inikey::tpvfilename, s.tpvfilename, (pos_ / "BAR.TXT").string());
        key(inikey::conecta, s.conecta, "1");
        key(inikey::pasarelainternet, s.pasarela, "1");
    }

    // The caller owns the returned socket and closes it with TCPClose.
    int32_t ConnectGateway()
    {
        int32_t s = 0;
        EXPECT_EQ(TCPSocket(s), 0);
        EXPECT_EQ(TCPConnect(s, gatewayPort_.Port(), ConectaServer::kLoopback), 0);
        return s;
    }
    // A room-type list request to the gateway and its answer.
    std::string AskRoomTypes()
    {
        const int32_t s = ConnectGateway();
        const std::string request = "#begin#habitaciones#end#";
        TCPSend(s, request.data(), static_cast<int32_t>(request.size()));
        std::string answer;
        char buf[256];
        // The answer can arrive in pieces, so it is gathered until the gateway closes the
        // connection and TCPReceive no longer returns a positive count.
        for (int32_t n; (n = TCPReceive(s, buf, sizeof buf)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
        TCPClose(s);
        return answer;
    }

    ConectaServer conecta_;
    const HeldPort gatewayPort_;  // the gateway's port in GENDAT, held through the test
};

TEST_F(ExternProcessesTest, TheSettingsStartExactlyTheFeedsTheyAskFor)
{
    struct Case {
        const char* what;
        Settings s;
        FeedChoice expected;
    };
    // A feed starts only when all of its settings agree. The call file needs puerto 8 with both
    // centralita entries, so puerto 7 gives none; tickets need a file name and a fitting type, so
    // type 1 gives them while 0 and 5 do not.
    const std::vector<Case> cases = {
        {"nothing set", {}, {}},
        {"call file", {.puerto = 8, .centralita = true, .centralitafile = true}, {.CallFile = true}},
        {"call file without centralita", {.puerto = 8, .centralitafile = true}, {}},
        {"call file on a serial port", {.puerto = 7, .centralita = true, .centralitafile = true}, {}},
        {"tickets", {.tipoTpv = feeds::kTpvManual, .tpvfilename = true}, {.Tickets = true}},
        {"tickets of type 1", {.tipoTpv = 1, .tpvfilename = true}, {.Tickets = true}},
        {"point of sale 0", {.tipoTpv = 0, .tpvfilename = true}, {}},
        {"point of sale 5", {.tipoTpv = 5, .tpvfilename = true}, {}},
        {"tickets without file", {.tipoTpv = 1}, {}},
        // Two workstations of a hotel with CONECTA: only the one with "conecta" connects.
        {"CONECTA here", {.payTv = 1, .conecta = true}, {.Conecta = true}},
        {"CONECTA elsewhere", {.payTv = 1}, {}},
        {"no pay TV", {.payTv = 0, .conecta = true}, {}},
        {"gateway", {.pasarela = true}, {.Gateway = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Apply(c.s);
        // Made inside the loop, so that its feeds are stopped before the next case changes the
        // settings.
        TExternProcesses owner;
        EXPECT_EQ(owner.CentTimer() != nullptr, c.expected.CallFile);
        EXPECT_EQ(owner.TpvTimer() != nullptr, c.expected.Tickets);
        EXPECT_EQ(owner.ConectaThread() != nullptr, c.expected.Conecta);
        EXPECT_EQ(owner.ConnectionList() != nullptr, c.expected.Gateway);
        EXPECT_EQ(owner.Gateway() != nullptr, c.expected.Gateway);
        if (owner.CentTimer()) { EXPECT_TRUE(owner.CentTimer()->Running()); }
        if (owner.TpvTimer()) { EXPECT_TRUE(owner.TpvTimer()->Running()); }
        if (c.expected.Conecta) { EXPECT_TRUE(conecta_.Accept()); }
        if (c.expected.Gateway) {
            // Listening on GENDAT's port.
            EXPECT_THAT(owner.ConnectionList()->Lines(), Contains(EndsWith(" Esperando conexiones")));
            // No room types are stored in this fixture, hence the empty list after
            // "habitaciones=".
            EXPECT_EQ(AskRoomTypes(), "#begin#resultado=0#habitaciones=#end#");
        }
        // Running feeds alone do not count as active clients; a booking's pending time-out does,
        // as a later test shows.
        EXPECT_FALSE(owner.ClientsActive());
        // The server is shared by all the cases, so the connection of this one is let go before
        // the next case accepts its own.
        conecta_.Drop();
    }
}

TEST_F(ExternProcessesTest, TheObjectMadeByNameServesTheMainWindowAndTheConnectionPage)
{
    Apply({.pasarela = true});
    // The class registry belongs to the whole process and another test may have filled it already.
    if (!ClassRegistry().Contains("TExternProcesses")) RegisterFeedsClasses();
    std::unique_ptr<TObject> feeds = ClassRegistry().Create("TExternProcesses");
    // Create returns a plain TObject, and its users reach the two interfaces by dynamic_cast, so
    // both have to remain bases of the class.
    ASSERT_NE(dynamic_cast<TExternClients*>(feeds.get()), nullptr);
    auto* log = dynamic_cast<TExternLog*>(feeds.get());
    ASSERT_NE(log, nullptr);
    ASSERT_NE(log->ConnectionList(), nullptr);

    std::unique_ptr<TScrollIrForm> form(Create<TScrollIrForm>(nullptr));
    form->SetConnectionList(feeds.get());
    ASSERT_NE(form->Conexiones, nullptr);
    EXPECT_THAT(Lines(*form->Conexiones->Lista), Contains(EndsWith(" Esperando conexiones")));
    // Lines the gateway adds on its own threads reach the page.
    EXPECT_EQ(AskRoomTypes(), "#begin#resultado=0#habitaciones=#end#");
    // The closing line can be logged after the peer has read its whole answer, and the page shows
    // it only once the main thread has handled its events, so it is waited for.
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] {
        const auto lines = Lines(*form->Conexiones->Lista);
        return !lines.empty() && lines.back().ends_with("Conexión terminada 127.0.0.1");
    }));
    // The form follows the connection list that the feeds object supplies, so it is destroyed
    // first.
    form.reset();
    feeds.reset();
}

TEST_F(ExternProcessesTest, ClientsAreActiveUntilTheFirstCallAfterTheTimeOutHasFired)
{
    Apply({.pasarela = true});
    UnpaidBooking(kOwnerLoc);
    LoggedRequest(kOwnerLoc, "");
    TExternProcesses owner;
    ASSERT_NE(owner.Gateway(), nullptr);
    EXPECT_FALSE(owner.ClientsActive());

    // A client thread hands the booking's time-out over; the main thread makes the timer.
    bool handed = false;
    std::thread client([&] {
        owner.AddInternetTimer(kOwnerLoc, 5);
        handed = true;
    });
    // The events are run before the join: the timer is made on the main thread, and joining first
    // would hang if the hand-over waited for it.
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return owner.Timers().size() == 1; }));
    client.join();
    ASSERT_TRUE(handed);
    feeds::TInternetTimer* timer = owner.Timers().front();
    EXPECT_TRUE(timer->Running());
    // The five minutes handed over, in milliseconds: 5 * 60000.
    EXPECT_EQ(timer->Interval(), 300000);
    EXPECT_TRUE(owner.ClientsActive());
    // Asking does not use up a time-out that has not fired yet.
    EXPECT_TRUE(owner.ClientsActive());  // still waiting

    // Shortened so that it fires at once instead of after five minutes. The outcome starts as
    // NotLogged, so a change in it shows that the cancellation has run.
    timer->SetInterval(20);
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return timer->Outcome() != feeds::TimeoutOutcome::NotLogged; }));
    EXPECT_EQ(timer->Outcome(), feeds::TimeoutOutcome::Cancelled);
    EXPECT_FALSE(owner.ClientsActive());
    // The fired timer has left the list by now, so the "timer" pointer must not be used from here
    // on.
    EXPECT_TRUE(owner.Timers().empty());
    EXPECT_EQ(BookingPrepago(kOwnerLoc), 0);
}

TEST_F(ExternProcessesTest, WithNothingListeningOnTheConectaPortOneErrorBoxIsShownAndTheThreadEnds)
{
    std::vector<TMessageBoxInfo> boxes;
    std::vector<bool> onMain;
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        boxes.push_back(box);
        // Records the calling thread too, since the failure arises on the link's thread while the
        // box has to be shown on the main one.
        onMain.push_back(IsMainThread());
        return mrOk;
    };
    Apply({.payTv = 1, .conecta = true});
    // Apply has pointed pay TV at the listening test server; this second record moves it to a port
    // where nobody listens, while the "conecta" entry stays set.
    DC_RECORD dc{};
    dc.PayTvSistema = 1;
    dc.PayTvIp = ConectaServer::kLoopback;
    const HeldPort silent;
    dc.PayTvPuerto = silent.Port();
    Configure(dc);
    TExternProcesses owner;
    ASSERT_NE(owner.ConectaThread(), nullptr);
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return owner.ConectaThread()->Finished(); }));
    // The thread may finish before its box has been handled; emptying the queue also brings out a
    // second box, which the count below would catch.
    Application->ProcessMessages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "No hay conexión con \"CONECTA\"");
    EXPECT_EQ(boxes[0].Kind, TMsgKind::Error);
    EXPECT_TRUE(onMain[0]);
    EXPECT_EQ(owner.ConectaThread()->Socket(), 0);
    EXPECT_THAT(DebugLines(), Contains("No hay conexión con \"CONECTA\""));
}

// What the CONECTA link's work throws outside a charge (here its worker connection's opening,
// twice), or a database connection that cannot be opened (its file out of place for new
// connections), is told once, in an error box on the main thread that the link does not wait for
// (the client's words for the connection); the link connects again after its wait and serves.
TEST_F(ExternProcessesTest, TheConectaLinkWhoseWorkThrowsOrHasNoDatabaseIsToldOnceAndServesAgain)
{
    std::vector<TMessageBoxInfo> boxes;
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        boxes.push_back(box);
        return mrOk;
    };
    Occupied(101, 5001);
    // Without "conecta", because no owner is made here: each case runs a link of its own, with its
    // own address and wait.
    Apply({.payTv = 1});
    // Atomic because the wrapper counts on the link's side while the test resets it on the main
    // thread.
    std::atomic<int> aperturas{0};
    // Each case tells how to break the link's work, how to mend it, and what the box and the debug
    // log must say. For a throw the two differ: the exception's text belongs in the debug log
    // only.
    const struct {
        const char* name;
        std::function<void()> fault, mend;
        ::testing::Matcher<std::string> box, debug;
    } cases[] = {
        {"throws",
         [&] {
             aperturas = 0;
             ProgramWorkstation()->SetWorkerWrapper([&aperturas](std::unique_ptr<recordstore::Engine> real) {
                 // Openings 0 and 1 throw and the third succeeds, which is why this case needs no
                 // mending.
                 if (aperturas++ < 2) throw std::runtime_error("fallo de prueba");
                 return real;
             });
         },
         [] {}, ::testing::Eq(kConectaReconecta), ::testing::Eq("Error interno en la conexión con CONECTA: fallo de prueba")},
        {"no database", [&] { ASSERT_TRUE(HideDatabaseFile(true)); }, [&] { ASSERT_TRUE(HideDatabaseFile(false)); },
         ::testing::StartsWith("No existe la base de datos"), ::testing::StartsWith("No existe la base de datos")},
    };
    int id = 77;  // a charge of its own for each case
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cargo = "FACTURA ID: " + std::to_string(id) + " CANTIDAD: 12.50 CONCEPTO: PELICULA HABITACION: 101\n";
        // The id moves on only after both texts are built: the first case sends charge 77 and
        // expects "CONTABILIZADO 77", the second uses 78.
        const std::string contabilizado = "CONTABILIZADO " + std::to_string(id++);
        boxes.clear();
        const std::size_t llamadas = Llamadas().size();
        c.fault();
        TConectaThread link;
        // The thread's settings are filled in before Resume lets it run; the 20 ms wait keeps the
        // reconnections quick.
        link.Host = ConectaServer::kLoopback;
        link.Port = conecta_.Port();
        link.EsperaMs = 20;
        link.Resume();
        // Two rounds match the two openings that throw; in the case without a database they show
        // that the link keeps coming back while the fault lasts.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(conecta_.Accept());
            EXPECT_EQ(conecta_.Receive(1, 5000), "");  // that connection ended
            conecta_.Drop();
        }
        EXPECT_EQ(Llamadas().size(), llamadas);
        c.mend();
        std::string acuse;
        // A connection begun before the mend can still end without an acknowledgement, so the
        // charge is sent again on the next one, up to five times.
        for (int i = 0; i < 5 && acuse.empty(); ++i) {  // one made before the mend ends
            ASSERT_TRUE(conecta_.Accept());
            (void)conecta_.Send(cargo);
            acuse = conecta_.Receive(contabilizado.size());
            if (acuse.empty()) conecta_.Drop();
        }
        EXPECT_EQ(acuse, contabilizado);
        EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !boxes.empty(); }));
        Application->ProcessMessages();
        link.Close();
        // The link must have ended before the worker wrapper is taken away. The checks follow this
        // clean-up, so a failed ASSERT there leaves neither a running thread nor the wrapper
        // behind.
        link.WaitFor();
        conecta_.Drop();
        ProgramWorkstation()->SetWorkerWrapper({});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_THAT(boxes[0].Text, c.box);
        EXPECT_EQ(boxes[0].Kind, TMsgKind::Error);
        // Although the charge may have been sent on several connections, it is recorded once.
        EXPECT_EQ(Llamadas().size(), llamadas + 1);
        EXPECT_THAT(DebugLines(), Contains(c.debug));
    }
    ClearMessages();
}

TEST_F(ExternProcessesTest, DestroyingTheOwnerWithEveryFeedRunningLeavesNoThread)
{
    Occupied(101, 5001);
    UnpaidBooking(kOwnerLoc);
    LoggedRequest(kOwnerLoc, "");
    Apply({.puerto = 8,
           .centralita = true,
           .centralitafile = true,
           .tipoTpv = feeds::kTpvManual,
           .tpvfilename = true,
           .payTv = 1,
           .conecta = true,
           .pasarela = true});
    // Taken after the fixture and the settings are ready, so only the threads that the owner
    // brings are measured.
    const int threadsBefore = ThreadCount();
    auto owner = std::make_unique<TExternProcesses>();
    ASSERT_TRUE(owner->CentTimer() && owner->TpvTimer() && owner->ConectaThread() && owner->Gateway());

    ASSERT_TRUE(conecta_.Accept());
    ASSERT_TRUE(conecta_.Send("FACTURA ID: 77 CANTIDAD: 12.50 CONCEPTO: PELICULA HABITACION: 101\n"));
    // Sixteen is the length of "CONTABILIZADO 77". Waiting for it proves that the link is serving
    // before the owner is destroyed.
    EXPECT_EQ(conecta_.Receive(16), "CONTABILIZADO 77");
    const int32_t client = ConnectGateway();
    // Without "#end#" the request stays incomplete, so the gateway is still reading from this
    // client when the owner goes.
    const std::string partial = "#begin#tipo=reserva#";
    TCPSend(client, partial.data(), static_cast<int32_t>(partial.size()));
    // Waits up to five seconds, 500 steps of 10 ms, for the gateway to count the client.
    for (int i = 0; i < 500 && owner->Gateway()->Clients() != 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(owner->Gateway()->Clients(), 1);
    std::thread handOver([&] { owner->AddInternetTimer(kOwnerLoc, 5); });
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return owner->ClientsActive(); }));
    handOver.join();

    // Destroyed with a half-read request, an open CONECTA connection and a waiting time-out, so
    // each has to be ended by the owner.
    owner.reset();
    char b = 0;
    EXPECT_EQ(TCPReceive(client, &b, 1), 0);  // the mid-request client closed unanswered
    TCPClose(client);
    EXPECT_EQ(conecta_.Receive(1, 2000), "");  // CONECTA's connection closed
    // An ended thread can stay in the kernel's list for a moment, so the count gets up to two
    // seconds to fall.
    for (int i = 0; i < 200 && ThreadCount() > threadsBefore; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Not an exact match, as a thread counted earlier may have ended by itself in the meantime.
    EXPECT_LE(ThreadCount(), threadsBefore);
    EXPECT_EQ(Llamadas().size(), 1u);
}

// A feed timer freed from inside its own pass (the owner reached through a message box's loop)
// goes at the end of that pass.
class ReleasedInPass : public TFeedTimer {
public:
    // The flag lives outside the timer because it is read after the timer has been freed; it must
    // outlive the object, whose destructor writes it.
    explicit ReleasedInPass(bool& gone) : TFeedTimer(nullptr), gone_(gone) { SetInterval(1000); }
    ~ReleasedInPass() override { gone_ = true; }

protected:
    void Pass() override
    {
        TFeedTimer::Release(this);
        // Release has stopped the timer but not destroyed it, so its members can still be read
        // until the pass returns.
        EXPECT_FALSE(gone_);
        EXPECT_FALSE(Running());
    }

private:
    bool& gone_;
};

TEST(FeedTimerReleaseTest, AReleaseFromInsideThePassFreesTheTimerWhenThePassEnds)
{
    bool gone = false;
    auto* timer = new ReleasedInPass(gone);
    timer->Start();
    // Called directly, so the pass runs at once without waiting for the 1000 ms interval. The
    // pointer is dangling when the call returns.
    timer->Timer();
    EXPECT_TRUE(gone);

    bool idle = false;
    // With no pass under way there is nothing to wait for, and Release frees the timer before it
    // returns.
    TFeedTimer::Release(new ReleasedInPass(idle));
    EXPECT_TRUE(idle);
}
