// Tasks 1 and 2 started from their buttons of the recovery form: each runs on its thread and leaves
// its work done, the bar at 100 and nothing to tell.
#include "frontoffice/audit/windows/rackthreads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/audit/windows/tests/recovertasktest.h"

namespace {

class RackThreadsTest : public RecoverTaskTest {
protected:
    void SetUp() override
    {
        RecoverTaskTest::SetUp();
        RegisterRackTasks();
    }
};

TEST_F(RackThreadsTest, RebuildingTheRackAndTheCountsFromTheirButtons)
{
    HD_RECORD hd{};
    hd.Numero = 106;
    hd.Tipo = 1;
    StoreTableRecord("HABDEF", hd);
    Run(2);
    EXPECT_EQ(+Rack(106).HR_NUMERO, 106);
    EXPECT_EQ(+Rack(102).HR_LOCSALIDA, kEstancia);
    EXPECT_EQ(+Control().Fecha, TodaysDate());

    ASSERT_TRUE(DbCatalog().File("FECHA").Zap());
    Run(1);
    EXPECT_EQ(Total(kOld, 1), 4);  // bookings 1, 2, 3 and 5 sleep tonight
    EXPECT_EQ(+TableRecord<DT_RECORD>("DETDIA", 1).Fecha, kOld);
}

}  // namespace
