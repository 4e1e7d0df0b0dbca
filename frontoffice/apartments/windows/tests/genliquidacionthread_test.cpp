// The settlement worker: the run on its own connection with the panel's progress bar, and a write
// failing on that connection rolled back with one message.
#include "frontoffice/apartments/windows/genliquidacionthread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/apartments/windows/tests/apartwindowstest.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/runsummary.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/faultengine.h"
#include "platform/classlib/extctrls.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/tobject.h"

namespace {

// Apartments 101 to 103 in HABDEF, 101 and 102 owned by client 7 in period 7; a charge kind of 300.
class GenLiquidacionThreadTest : public ApartWindowsTest {
protected:
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        SetToday(Day(1, 2, 2026));
        for (int32_t hab : {101, 102, 103}) {
            HD_RECORD hd{};
            hd.Numero = hab;
            hd.Tipo = 1;
            ApartStore("HABDEF", hd);
        }
        QT_RECORD qt{};
        qt.Numero = 1;
        (void)qt.Descripcion.SetText("Limpieza");
        qt.Importe = 300;
        ApartStore("MPCARGOS", qt);
        ASSERT_NE(Add(Client(7)), 0);
        for (int32_t hab : {101, 102}) ASSERT_NE(Add(OwnerLink(7, hab, 7)), 0);
    }
    void TearDown() override
    {
        ProgramWorkstation()->SetWorkerWrapper({});
        ApartWindowsTest::TearDown();
    }
    // The run's result; its summary's lines in resumen_.
    int GenRun(TProgressBar* barra)
    {
        TGenLiquidacionThread t;
        t.Periodo = 7;
        t.Propietario = barra ? 0 : 7;
        t.ProgressBar = barra;
        t.Resume();
        t.WaitFor();
        resumen_ = t.Resumen()->ShownLines();
        return t.Resultado();
    }

    std::vector<std::string> resumen_;
};

constexpr const char* kPeriodo7 = "Periodo 7 de 2026: del 01-04-26 al 14-04-26";

TEST_F(GenLiquidacionThreadTest, TheRunMovesThePanelsProgressBarAndWritesTheSettlement)
{
    auto form = CreateUnique<TForm>(nullptr);
    auto* barra = Create<TProgressBar>(form.get());
    ASSERT_EQ(GenRun(barra), 0);
    EXPECT_EQ(barra->Min(), 0);
    EXPECT_EQ(barra->Max(), 3);       // the rooms of HABDEF
    EXPECT_EQ(barra->Position(), 2);  // the period's links
    const auto lq = StoredInKeyOrder<LQ_RECORD>("LQCLFE");
    ASSERT_EQ(lq.size(), 1u);
    EXPECT_EQ(+lq[0].Propietario, 7);
    EXPECT_EQ(+lq[0].Total, 600);
    EXPECT_EQ(+lq[0].Pendiente, 1);
    EXPECT_EQ(StoredInKeyOrder<QH_RECORD>("QHHDFE").size(), 2u);
    EXPECT_EQ(resumen_, (std::vector<std::string>{kPeriodo7, "Liquidaciones: 1", "    Propietario 7: importe 6,00"}));

    ASSERT_EQ(GenRun(nullptr), 0);  // one owner, no progress bar
    EXPECT_EQ(StoredInKeyOrder<LQ_RECORD>("LQCLFE").size(), 1u);
    EXPECT_EQ(resumen_, (std::vector<std::string>{std::string(kPeriodo7) + ", propietario 7", "Liquidaciones: 1",
                                                  "    Propietario 7: importe 6,00"}));
    EXPECT_THAT(Messages(), testing::IsEmpty());
}

// A write failing on the worker's own connection: nothing of the run stays, one message.
TEST_F(GenLiquidacionThreadTest, AWriteFailingOnTheWorkersConnectionLeavesNothingAndShowsOneMessage)
{
    for (int n : {1, 3, 5}) {
        SCOPED_TRACE(n);
        ClearMessages();
        std::atomic<FaultEngine*> fault{nullptr};
        ApartFailWorkerWrite(n, fault);
        const int rc = GenRun(nullptr);
        ASSERT_NE(fault.load(), nullptr);
        EXPECT_NE(rc, 0);
        EXPECT_TRUE(StoredInKeyOrder<LQ_RECORD>("LQCLFE").empty());
        EXPECT_TRUE(StoredInKeyOrder<QH_RECORD>("QHHDFE").empty());
        EXPECT_TRUE(StoredInKeyOrder<QC_RECORD>("QCHDFE").empty());
        EXPECT_THAT(Messages(), testing::IsEmpty());  // in the run's summary, no box
        EXPECT_EQ(resumen_,
                  (std::vector<std::string>{std::string(kPeriodo7) + ", propietario 7", "Incidencias",
                                            "    No se han podido generar las liquidaciones del periodo 7/2026 (error " +
                                                std::to_string(rc) + "); no se ha grabado nada"}));
    }
}

}  // namespace
