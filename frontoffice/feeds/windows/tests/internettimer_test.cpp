#include "frontoffice/feeds/windows/internettimer.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../tests/feedstest.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/dates/clock.h"
#include "libraries/recordstore/writegroup.h"

namespace {

constexpr int32_t kTimerLoc = 815;

}  // namespace

class InternetTimerTest : public FeedsTest {
protected:
    void SetUp() override
    {
        FeedsTest::SetUp();
        if (HasFatalFailure()) return;
        const uint16_t today = dates::ClockNow().Day;
        EG_RECORD eg = Booking(kTimerLoc, today + 3, today + 5);
        eg.Prepago = 500;
        eg.PrepagoPedido = 1;
        ASSERT_NE(Add(eg), 0);
        IR_RECORD ir{};
        ir.Estado = ' ';
        ir.Localizador = kTimerLoc;
        TDbFile& f = DbCatalog().File("INTRES");
        std::memcpy(f.Buffer(), &ir, sizeof ir);
        ASSERT_TRUE(f.AddRec());
    }
    static int32_t Prepago()
    {
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(kTimerLoc), 0);
        return r.GetEgRecord().Prepago;
    }
};

TEST_F(InternetTimerTest, FiresOnceCancellingOnAConnectionOfItsOwn)
{
    feeds::TGatewayLog log;
    int done = 0;
    feeds::TInternetTimer timer(kTimerLoc, 5, &log, [&](feeds::TInternetTimer*) { ++done; });
    EXPECT_EQ(timer.Interval(), 300000);
    timer.Start();
    timer.Timer();
    EXPECT_FALSE(timer.Running());
    EXPECT_EQ(timer.Outcome(), feeds::TimeoutOutcome::Cancelled);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Prepago(), 0);
    EXPECT_EQ(DbCatalog().File("INTRES").UsedRecs(), 2);
}

TEST_F(InternetTimerTest, AFailedCancellationLeavesOneDebugLineAndNoBox)
{
    feeds::TGatewayLog log;
    feeds::TInternetTimer timer(kTimerLoc, 1, &log, nullptr);
    const std::size_t lines = DebugLines().size();
    {
        // The program's connection holds the write lock: the worker's writes fail busy.
        struct ShortWait {
            ShortWait() { SetDbBusyWait(200); }
            ~ShortWait() { SetDbBusyWait(5000); }
        } shortWait;
        recordstore::WriteGroup group(DbEngine());
        ASSERT_EQ(group.Status(), 0);
        ASSERT_NE(Add(Client(7)), 0);
        timer.Timer();
        ASSERT_EQ(group.Rollback(), 0);
    }
    EXPECT_EQ(timer.Outcome(), feeds::TimeoutOutcome::Failed);
    EXPECT_EQ(Prepago(), 500);
    EXPECT_EQ(DebugLines().size(), lines + 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
}
