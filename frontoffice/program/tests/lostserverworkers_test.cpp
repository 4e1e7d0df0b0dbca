// Worker threads' saves on a PostgreSQL database whose server is gone: one Spanish box says that
// the server is lost, nothing is stored and nothing reaches the internal-error handler; a worker
// that waits for the server meanwhile has the wait notice shown. Skipped without a PostgreSQL
// server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/billing/cerrarthread.h"
#include "frontoffice/booking/habwritethread.h"
#include "frontoffice/booking/threadgate.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/program/redodidprogram.h"
#include "frontoffice/stay/extrapanel.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/failingengine.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// An extra of 15,00 on `hoy` and the next two days, saved as its panel saves it.
std::unique_ptr<TFxUpdateThread> ExtraSave(uint16_t hoy)
{
    auto t = std::make_unique<TFxUpdateThread>();
    FX_RECORD& fx = t->FFX_RECORD;
    fx.Estado = ' ';
    fx.FX_LOCALIZADOR = 7;
    fx.FX_FECHA = hoy;
    fx.FX_CUENTA = 1;
    fx.FX_CONCEPTO.SetTextCut("Bar");
    fx.FX_CANTIDAD = 1;
    fx.FX_PRECIO = fx.FX_IMPORTE = 1500;
    t->FHASTA = static_cast<uint16_t>(hoy + 2);
    t->Operador = 1;
    return t;
}

class LostServerWorkersTest : public FrontOfficeTest {
protected:
    LostServerWorkersTest() : FrontOfficeTest(Opener::Kit, Store::Postgres) {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped()) return;
        SetUpRedodid();  // the program's reporter and internal-error handler: boxes as the desk shows them
        saved_ = Application->OnException;
        Application->OnException = HandleInternalError;
        Application->MessageLog.clear();
        SetToday(hoy_);
    }
    void TearDown() override
    {
        if (server_.joinable()) server_.join();
        if (SharedDatabase()) (void)SharedDatabase()->Exec(Allow(true), true);
        if (auto w = ProgramWorkstation()) w->SetWorkerWrapper({});
        if (!IsSkipped()) Application->OnException = saved_;
        FrontOfficeTest::TearDown();
    }

    std::string Allow(bool allow) const
    {
        return "ALTER DATABASE \"" + SharedDatabase()->Name() + "\" ALLOW_CONNECTIONS " + (allow ? "true" : "false");
    }
    void Sql(const std::string& sql) { ASSERT_EQ(SharedDatabase()->Exec(sql, true), "") << sql; }
    // The server takes no new connection: a worker's opening fails as with the server stopped.
    void RefuseConnections() { Sql(Allow(false)); }
    // Every connection goes and none is let in until a thread is seen waiting with the notice up.
    void CutTheServerUntilTheNoticeIsUp()
    {
        Sql(Allow(false));
        Sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + SharedDatabase()->Name() + "'");
        server_ = std::thread([this] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (WaitNoticeText().empty() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            noticeSeen_ = WaitNoticeText();
            (void)SharedDatabase()->Exec(Allow(true), true);
        });
    }

    // Starts the worker as its window does and runs the main thread until its end handler.
    static void RunToItsEnd(TThread& thread)
    {
        bool ended = false;
        thread.OnTerminate = [&ended](TObject*) { ended = true; };
        thread.Resume();
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ended; }));
        thread.WaitFor();
    }

    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> v;
        for (const TMessageBoxInfo& box : Application->MessageLog) v.push_back(box.Text);
        return v;
    }
    static std::string DebugFil()
    {
        std::ifstream in(DebugFile("DEBUG.FIL"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    const uint16_t hoy_ = Day(14, 12, 2026);
    std::function<void(const std::string&)> saved_;
    std::thread server_;
    std::string noticeSeen_;
};

// Each worker save of the desk, started with the server refusing connections.
struct WorkerSave {
    const char* name;
    std::function<void(uint16_t hoy)> before;  // what there is to save, stored while the server is up
    std::function<std::unique_ptr<TThread>(uint16_t hoy)> make;
    std::function<int(const TThread&)> result;  // the worker's failure code, as its window reads it
    const char* file;                           // where it would have stored
};

const std::vector<WorkerSave>& WorkerSaves()
{
    static const std::vector<WorkerSave> saves = {
        {"the extras save",
         {},
         [](uint16_t hoy) -> std::unique_ptr<TThread> { return ExtraSave(hoy); },
         [](const TThread& t) { return static_cast<const TFxUpdateThread&>(t).Result; },
         "EXTRAS"},
        {"the cash closing",
         [](uint16_t hoy) {
             TDbIndex& ix = DbCatalog().Index("LCFECHA");
             ix.Clear();
             LC_RECORD& r = ix.Rec<LC_RECORD>();
             r.Fecha = hoy;
             r.Hora = 9 * 360000;
             r.Cobro = 1000;
             r.Caja = -1;
             ASSERT_TRUE(ix.Add());
         },
         [](uint16_t) -> std::unique_ptr<TThread> {
             auto t = std::make_unique<TCerrarThread>();
             t->Operador = 2;
             return t;
         },
         [](const TThread& t) { return static_cast<const TCerrarThread&>(t).Resultado; }, "LIBCIER"},
        {"the planning's write",
         {},
         [](uint16_t hoy) -> std::unique_ptr<TThread> {
             THabWriteSnapshot snap;
             snap.Primera = hoy;
             snap.Ultima = static_cast<uint16_t>(hoy + 2);
             snap.Habs = {{101, {0, 0, 0}, {7, 7, 0}}};
             snap.Dias = {1, 1, 0};
             snap.Reservas = {{7, "Núñez", hoy, static_cast<uint16_t>(hoy + 2)}};
             return std::make_unique<THabWriteThread>(snap, std::make_shared<TThreadGate>());
         },
         [](const TThread& t) {
             const THabWriteResult& r = static_cast<const THabWriteThread&>(t).Resultado;
             EXPECT_EQ(r.Texto, "");  // the planning shows no warning of its own after the box
             return r.Codigo;
         },
         "HABOCU"},
    };
    return saves;
}

// The extras save wrote on the workstation's connection and then opened its group there: a box
// saying the connection could not be made, then "Error interno" from the std::logic_error, whose
// English text went to DEBUG.FIL. The cash closing's thread did the same.
TEST_F(LostServerWorkersTest, AWorkerSaveWithTheServerGoneShowsOneSpanishBoxAndStoresNothing)
{
    for (const WorkerSave& save : WorkerSaves()) {
        SCOPED_TRACE(save.name);
        if (save.before) save.before(hoy_);
        const int32_t antes = DbCatalog().File(save.file).UsedRecs();
        Application->MessageLog.clear();
        RefuseConnections();
        std::unique_ptr<TThread> worker = save.make(hoy_);
        RunToItsEnd(*worker);
        Sql(Allow(true));

        EXPECT_NE(save.result(*worker), 0);
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
        EXPECT_THAT(boxes[0], HasSubstr(kServidorPerdido));
        EXPECT_THAT(boxes[0], HasSubstr(recordstore::kConnectionLostText + 1));  // "e perdió …"
        EXPECT_EQ(DbCatalog().File(save.file).UsedRecs(), antes);
        const std::string debug = DebugFil();
        EXPECT_THAT(debug, Not(HasSubstr("Error interno")));
        EXPECT_THAT(debug, Not(HasSubstr("connection of its own")));
    }
}

// Cuts the server off at the worker's first record write, after the worker's opening.
class CutAtFirstAdd : public recordstore::ForwardingEngine {
public:
    CutAtFirstAdd(std::unique_ptr<recordstore::Engine> real, std::function<void()> cut)
        : ForwardingEngine(*real), real_(std::move(real)), cut_(std::move(cut))
    {}
    int Add(std::string_view file, std::span<uint8_t> rec, int32_t& recno) override
    {
        if (cut_) std::exchange(cut_, {})();
        return ForwardingEngine::Add(file, rec, recno);
    }

private:
    std::unique_ptr<recordstore::Engine> real_;
    std::function<void()> cut_;
};

// While the extras save waited for the lost server the desk showed nothing (the invoice's wait
// left the screen black): the notice is up while a worker waits and goes when it is over; the
// save, cut off inside its group, stores nothing and says so in one box.
TEST_F(LostServerWorkersTest, WhileAWorkerWaitsForTheLostServerTheNoticeIsUp)
{
    ProgramWorkstation()->SetWorkerWrapper([this](std::unique_ptr<recordstore::Engine> real) {
        return std::unique_ptr<recordstore::Engine>(
            std::make_unique<CutAtFirstAdd>(std::move(real), [this] { CutTheServerUntilTheNoticeIsUp(); }));
    });
    std::unique_ptr<TFxUpdateThread> worker = ExtraSave(hoy_);
    RunToItsEnd(*worker);
    ProgramWorkstation()->SetWorkerWrapper({});

    EXPECT_EQ(noticeSeen_, kReintentandoServidor);  // up while the worker waited
    EXPECT_EQ(WaitNoticeText(), "");                // and gone with the wait
    EXPECT_NE(worker->Result, 0);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_THAT(boxes[0], HasSubstr("se perdió la conexión con el servidor; no se ha grabado nada"));
    EXPECT_EQ(DbCatalog().File("EXTRAS").UsedRecs(), 0);
    EXPECT_THAT(DebugFil(), Not(HasSubstr("Error interno")));
}

}  // namespace
