// The period closing check with its runs on the thread manager: each run listed under its caption
// while it runs (the first held by a gate), nothing of the runs in the check's output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/engine/cierrelist.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/engine/tests/produccionfixture.h"
#include "frontoffice/listings/listingclasses.h"
#include "platform/classlib/testhelp.h"

namespace {

// A run that waits at its gate, then ends with nothing to add.
class CierreRunGated : public TListThread {
public:
    explicit CierreRunGated(std::atomic<bool>& abierta) : abierta_(abierta) {}

protected:
    void Execute() override
    {
        while (!abierta_) std::this_thread::yield();
    }

private:
    std::atomic<bool>& abierta_;
};

// The check whose first run is held by the gate.
class CierreRunCheck : public TCierreList {
public:
    std::atomic<bool> Abierta{false};

protected:
    std::unique_ptr<TListThread> MakeRun(int run) override
    {
        if (run == 0) return std::make_unique<CierreRunGated>(Abierta);
        return TCierreList::MakeRun(run);
    }
};

class TCierreRunTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        RegisterListingClasses();
    }
};

}  // namespace

TEST_F(TCierreRunTest, EachRunIsListedUnderItsCaptionAndWritesNothing)
{
    const uint16_t d = Day(10, 12, 2026);
    Reserva(901, d, d + 2, [](int i, ED_RECORD& e) {
        if (i < 2) Slots(e, 2, {{1, 1, 6000, 0, 0}});
    });
    CierreRunCheck check;
    check.DesdeFecha = d;
    check.HastaFecha = d + 5;
    TPageRecorder recorder;
    check.PrintList().SetOutputMaker(recorder.Maker());
    std::thread worker([&] { check.Run(); });
    const auto listed = [](const char* caption) {
        for (const std::string& c : ThreadManager().Captions())
            if (c == caption) return true;
        return false;
    };
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return listed("Calcular facturado"); }));
    check.Abierta = true;
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return check.Completed(); }));
    worker.join();
    EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return !listed("Calcular resultados otros periodos"); }));
    ASSERT_EQ(recorder.PageCount(), 1);
    const std::vector<std::string> page = recorder.Pages()[0];
    EXPECT_THAT(page, testing::Contains(testing::HasSubstr("Producción desde 10-12-26 hasta 15-12-26")));
    EXPECT_THAT(page, testing::Not(testing::Contains(testing::HasSubstr("PRODUCCION"))));
    EXPECT_THAT(page, testing::Contains(testing::HasSubstr("120,00")));
}
