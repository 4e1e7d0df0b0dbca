// The production listing started by class name: as recovery task 6 starts it (compute only over
// the whole history up to yesterday, listed under its caption while it runs, nothing printed) and
// silently as the period closing check does (its semaphore, the period's total through the
// pointer handed over), every input taken.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/produccion.h"
#include "frontoffice/listings/engine/tests/produccionfixture.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listingoutput.h"
#include "platform/classlib/testhelp.h"

using testing::IsEmpty;

namespace {

class TProduccionRunTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        RegisterListingClasses();
        RegisterListingOutput();
        TQPRinter::SetPreviewShower([this](TQPRinter& engine) {
            ++previews_;
            return engine.PrinterIndex();
        });
        const uint16_t d = Day(10, 12, 2026);
        Reserva(801, d, d + 2, [](int i, ED_RECORD& e) {
            if (i < 2) Slots(e, 2, {{1, 1, 6000, 0, 0}});
        });
        Extra(801, d + 1, kExtraSinClase, 400);
    }
    void TearDown() override
    {
        TQPRinter::SetPreviewShower(nullptr);
        SetDefaultPageOutputMaker(nullptr);
        SetListNotifier(nullptr);
        ProduccionTest::TearDown();
    }
    int previews_ = 0;
};

}  // namespace

TEST_F(TProduccionRunTest, RecoveryTaskSixComputesTheHistoryUnderItsCaption)
{
    const int threads = ThreadManager().Count();
    auto run = CreateListing("TProduccionList");
    ASSERT_NE(run, nullptr);
    run->SetValue("desdefecha", 0);
    run->SetValue("hastafecha", PrevDate(BusinessDate()));
    run->SetValue("tipo", kProduccionSoloCalculo);
    run->SetValue("detallado", 0);
    StartListing(std::move(run), "Pre-calcular producción");
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads; }));
    EXPECT_EQ(previews_, 0);
    EXPECT_THAT(Messages(), IsEmpty());  // every input known
}

TEST_F(TProduccionRunTest, TheClosingCheckGetsThePeriodsTotalSilently)
{
    const int threads = ThreadManager().Count();
    uint32_t sem = 0;
    CreateEventSem(sem);
    int64_t total = -1;
    int64_t* resultado = &total;
    auto run = CreateListing("TProduccionList");
    ASSERT_NE(run, nullptr);
    run->SetValue("tipo", 0);
    run->SetValue("desdefecha", Day(1, 12, 2026));
    run->SetValue("hastafecha", Day(13, 12, 2026));
    run->SetValue("agrupado", 0);
    run->SetValue("acumulado", 0);
    run->SetValue("silencioso", 1);
    run->SetValue("semaforo", sem);
    run->SetRecord("resultado", &resultado, sizeof resultado);
    run->SetPreview(true);
    StartListing(std::move(run));
    bool posted = false;  // a wait takes the post: asked once more at the end, it must not wait again
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return posted || (posted = WaitEventSem(sem, 0) == 0); }));
    EXPECT_EQ(total, 2 * 6000 + 400);
    EXPECT_EQ(previews_, 0);
    EXPECT_THAT(Messages(), IsEmpty());
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads; }));
    CloseEventSem(sem);
}
