// The owners' bookings worker: the run on its own connection with the panel's progress bar, and a
// write failing on that connection stopping the run with one message.
#include "frontoffice/apartments/windows/genredodidthread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "frontoffice/apartments/windows/tests/apartwindowstest.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/faultengine.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tobject.h"

namespace {

// Apartments 101 to 103 of type 1 (2 persons); owners 7 to 9 keep them in period 3 of 2026.
class GenRedodidThreadTest : public ApartWindowsTest {
protected:
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        SetToday(Day(10, 1, 2026));
        ApartKept(3, {101, 102, 103});
    }
    void TearDown() override
    {
        ProgramWorkstation()->SetWorkerWrapper({});
        ApartWindowsTest::TearDown();
    }
    static int RedRun(TProgressBar* barra)
    {
        TGenRedodidThread t;
        t.Periodo = 3;
        t.ProgressBar = barra;
        t.Resume();
        t.WaitFor();
        return t.Resultado();
    }
    static std::vector<int32_t> RedPropietarios()
    {
        std::vector<int32_t> out;
        for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE"))
            if (eg.Marcas & 4) out.push_back(int32_t{eg.Cliente});
        return out;
    }
};

TEST_F(GenRedodidThreadTest, TheRunMovesThePanelsProgressBarAndWritesTheOwnersBookings)
{
    auto form = CreateUnique<TForm>(nullptr);
    auto* barra = Create<TProgressBar>(form.get());
    ASSERT_EQ(RedRun(barra), 0);
    EXPECT_EQ(barra->Min(), 0);
    EXPECT_EQ(barra->Max(), 3);  // the rooms of HABDEF
    EXPECT_EQ(barra->Position(), 3);
    EXPECT_THAT(RedPropietarios(), testing::ElementsAre(7, 8, 9));
    ASSERT_EQ(RedRun(nullptr), 0);  // again, no progress bar: nothing new
    EXPECT_EQ(StoredInKeyOrder<EG_RECORD>("EGRE").size(), 3u);
    EXPECT_THAT(Messages(), testing::IsEmpty());
}

// Writes failing in turn on the worker's own connection: the bookings of the earlier links stay,
// the failed link's left nothing, the later ones are not reached.
TEST_F(GenRedodidThreadTest, AWriteFailingOnTheWorkersConnectionStopsTheRunWithOneMessage)
{
    bool conAnterior = false;
    for (int n = 1; n < 400; ++n) {
        SCOPED_TRACE(n);
        ClearMessages();
        std::atomic<FaultEngine*> fault{nullptr};
        ApartFailWorkerWrite(n, fault);
        const int rc = RedRun(nullptr);
        ASSERT_NE(fault.load(), nullptr);
        if (rc == 0) break;
        const auto hechos = RedPropietarios();
        const int32_t fallido = 101 + static_cast<int32_t>(hechos.size());
        ASSERT_LE(fallido, 103);
        EXPECT_EQ(StoredInKeyOrder<EG_RECORD>("EGRE").size(), hechos.size());
        EXPECT_THAT(Messages(), testing::ElementsAre("No se ha podido crear la redodid del propietario " +
                                                     std::to_string(fallido - 94) + " en el apartamento " +
                                                     std::to_string(fallido) + " (error " + std::to_string(rc) + ")"));
        if (!hechos.empty()) conAnterior = true;
    }
    EXPECT_TRUE(conAnterior);
    EXPECT_THAT(RedPropietarios(), testing::ElementsAre(7, 8, 9));
}

}  // namespace
