// The owners' bookings worker: the run on its own connection with the panel's progress bar, and a
// write failing on that connection stopping the run with one message.
#include "frontoffice/apartments/windows/genredodidthread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/apartments/windows/tests/apartwindowstest.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/runsummary.h"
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
    // The run's result; its summary's lines in resumen_.
    int RedRun(TProgressBar* barra)
    {
        TGenRedodidThread t;
        t.Periodo = 3;
        t.ProgressBar = barra;
        t.Resume();
        t.WaitFor();
        resumen_ = t.Resumen()->ShownLines();
        return t.Resultado();
    }
    static std::vector<int32_t> RedPropietarios()
    {
        std::vector<int32_t> out;
        for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE"))
            if (eg.Marcas & 4) out.push_back(int32_t{eg.Cliente});
        return out;
    }

    std::vector<std::string> resumen_;
};

constexpr const char* kPeriodo3 = "Periodo 3 de 2026: del 01-02-26 al 14-02-26";

TEST_F(GenRedodidThreadTest, TheRunMovesThePanelsProgressBarAndWritesTheOwnersBookings)
{
    auto form = CreateUnique<TForm>(nullptr);
    auto* barra = Create<TProgressBar>(form.get());
    ASSERT_EQ(RedRun(barra), 0);
    EXPECT_EQ(barra->Min(), 0);
    EXPECT_EQ(barra->Max(), 3);  // the rooms of HABDEF
    EXPECT_EQ(barra->Position(), 3);
    EXPECT_THAT(RedPropietarios(), testing::ElementsAre(7, 8, 9));
    // The summary names each booking with its owner and apartment.
    std::vector<std::string> esperado{kPeriodo3, "Redodids creadas: 3"};
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE"))  // owner 7 in 101, 8 in 102, 9 in 103
        esperado.push_back("    Redodid " + std::to_string(eg.Localizador) + ": propietario " + std::to_string(eg.Cliente) +
                           ", apartamento " + std::to_string(eg.Cliente + 94));
    EXPECT_EQ(resumen_, esperado);
    ASSERT_EQ(RedRun(nullptr), 0);  // again, no progress bar: nothing new
    EXPECT_EQ(StoredInKeyOrder<EG_RECORD>("EGRE").size(), 3u);
    EXPECT_EQ(resumen_, (std::vector<std::string>{kPeriodo3, "No se ha creado ninguna redodid"}));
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
        // Told in the run's summary, before the bookings it wrote; no box.
        EXPECT_THAT(Messages(), testing::IsEmpty());
        ASSERT_GE(resumen_.size(), 3u);
        EXPECT_EQ(resumen_[0], kPeriodo3);
        EXPECT_EQ(resumen_[1], "Incidencias");
        EXPECT_EQ(resumen_[2], "    No se ha podido crear la redodid del propietario " + std::to_string(fallido - 94) +
                                   " en el apartamento " + std::to_string(fallido) + " (error " + std::to_string(rc) + ")");
        if (!hechos.empty()) conAnterior = true;
    }
    EXPECT_TRUE(conAnterior);
    EXPECT_THAT(RedPropietarios(), testing::ElementsAre(7, 8, 9));
}

}  // namespace
