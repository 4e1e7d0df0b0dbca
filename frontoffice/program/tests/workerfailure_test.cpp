// A worker whose write fails shows its message only after its write group has ended, so the
// workstation's other writes are never kept waiting behind the box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "frontoffice/booking/habwritethread.h"
#include "frontoffice/booking/threadgate.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/program/redodidprogram.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/faultengine.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

class WorkerFailureTest : public FrontOfficeTest {
protected:
    void TearDown() override
    {
        Application->OnMessageBox = nullptr;
        ProgramWorkstation()->SetWorkerWrapper({});
        SetDbBusyWait(5000);
        FrontOfficeTest::TearDown();
    }
};

TEST_F(WorkerFailureTest, AFailedPlanningRunShowsItsErrorAfterItsGroupAndTheMainThreadWritesAtOnce)
{
    SetUpRedodid();  // the program's reporter: a worker's message is a box posted to the main thread
    SetDbBusyWait(1000);
    ProgramWorkstation()->SetWorkerWrapper([](std::unique_ptr<recordstore::Engine> real) {
        auto e = std::make_unique<FaultEngine>(std::move(real));
        e->FailAt(2);  // the run's first room is written, the second fails
        return e;
    });
    const uint16_t dia = Day(14, 12, 2026);
    THabWriteSnapshot snap;
    snap.Primera = dia;
    snap.Ultima = static_cast<uint16_t>(dia + 2);
    snap.Habs = {{101, {0, 0, 0}, {7, 7, 0}}, {102, {0, 0, 0}, {7, 7, 0}}};
    snap.Dias = {1, 1, 0};
    snap.Reservas = {{7, "Núñez", dia, static_cast<uint16_t>(dia + 2)}};

    // The box comes up while another window may be modal; the operator saves from there meanwhile.
    std::string caja;
    int grabado = -1;
    std::chrono::milliseconds espera{};
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        caja = box.Text;
        const auto inicio = std::chrono::steady_clock::now();
        // The write is what is tested (that it is not kept waiting), not a window's.
        recordstore::WriteGroup group(DbEngine());
        grabado = Add(Client(9)) != 0 ? group.Commit() : -2;
        espera = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio);
        return mrOk;
    };
    auto gate = std::make_shared<TThreadGate>();
    // The planning's write run, started as the planning starts it; its failing write is the test.
    auto* run = new THabWriteThread(snap, gate);
    run->SetFreeOnTerminate(true);
    run->Resume();
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !caja.empty(); }));
    gate->WaitAllLeft([] { testhelp::ProcessEvents(); });

    EXPECT_THAT(caja, ::testing::HasSubstr("HABOCU"));
    // Its line went to DEBUG.FIL once: when it came, not again when it was handed on.
    std::ifstream in(DebugFile("DEBUG.FIL"), std::ios::binary);
    const std::string debug{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string linea = caja.substr(caja.rfind("registro HABOCU"));  // its plain ASCII end
    std::size_t veces = 0;
    for (std::size_t at = debug.find(linea); at != std::string::npos; at = debug.find(linea, at + 1)) ++veces;
    EXPECT_EQ(veces, 1u) << debug;
    EXPECT_EQ(grabado, 0);
    EXPECT_LT(espera.count(), 500);
    EXPECT_EQ(DbCatalog().File("HABOCU").UsedRecs(), 0);  // the run rolled back whole
    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 1);
}

// The main thread's own failed write inside its group: the box comes once the group has ended.
TEST_F(WorkerFailureTest, AFailedWriteInsideTheMainThreadsGroupIsShownAfterTheGroup)
{
    SetUpRedodid();
    std::vector<int> gruposAbiertos;  // at each box
    Application->OnMessageBox = [&](const TMessageBoxInfo&) {
        gruposAbiertos.push_back(DbEngine().WorkDepth());
        return mrOk;
    };
    FailNthWrite(2);
    {
        recordstore::WriteGroup group(DbEngine());  // the failing write is what is tested
        ASSERT_NE(Add(Client(1)), 0);
        EXPECT_EQ(Add(Client(2)), 0);  // refused and reported
        EXPECT_TRUE(gruposAbiertos.empty());
    }
    FailNthWrite(0);
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !gruposAbiertos.empty(); }));
    EXPECT_THAT(gruposAbiertos, ::testing::ElementsAre(0));
}

}  // namespace
