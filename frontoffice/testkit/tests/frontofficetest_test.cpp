#include "frontoffice/testkit/frontofficetest.h"

#include <gmock/gmock.h>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/dates/clock.h"
#include "libraries/dates/stamp.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/qx/qxcommon.h"

namespace {

using ::testing::ElementsAre;

// The fixture driven by hand, to watch what its start and end leave behind.
class Harness : public FrontOfficeTest {
public:
    using FrontOfficeTest::DataDir;
    using FrontOfficeTest::SetToday;
    using FrontOfficeTest::SetUp;
    using FrontOfficeTest::TearDown;
    void TestBody() override {}
};

TEST(FrontOfficeTestFixture, StartsAndEndsCleanlyManyTimesInOneProcess)
{
    constexpr uint16_t kFixedDay = 100;  // 9 April 1980: never the computer's date
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::path folder;
        {
            Harness h;
            h.SetUp();
            ASSERT_TRUE(DatabaseOpen());
            folder = h.DataDir();
            EXPECT_EQ(Add(Booking(round + 1, 200)), 1) << "every round starts on an empty database";
            h.SetToday(kFixedDay);
            h.TearDown();
            EXPECT_FALSE(DatabaseOpen());
            EXPECT_NE(dates::ClockNow().Day, kFixedDay) << "the computer's clock is back";
            // The program's single-copy lock on the folder is released.
            EXPECT_EQ(RunOnce(ProgramName()), 0);
            QxRunOnceRelease(folder, ProgramName());
        }
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

class FrontOfficeTestTest : public FrontOfficeTest {};

TEST_F(FrontOfficeTestTest, StartsTheDataFolderAsTheProgramDoes)
{
    EXPECT_TRUE(std::filesystem::equivalent(DataFolder(), DataDir()));
    EXPECT_EQ(ProgramName(), "redodid");
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "VANDORE.INI"));
    EXPECT_EQ(GetSetting("fontname"), "MS Sans Serif");  // the defaults of a first run
    EXPECT_TRUE(SyncCatalog().Table("HABRACK").Synchronized());
    EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FrontOfficeTestTest, CapturesTheCursorsMessagesInsteadOfPrintingThem)
{
    FailNthWrite(1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Add(Booking(7, 200)), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_THAT(Messages(), ElementsAre("Error 9020 añadiendo registro ENGRUPO"));
    ClearMessages();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FrontOfficeTestTest, ReopeningKeepsWhatWasCommittedAndStopsFailing)
{
    ASSERT_NE(Add(Booking(1, 200)), 0);
    FailNthWrite(1);
    EXPECT_EQ(Add(Booking(2, 200)), 0);
    ReopenDatabase();
    EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), 1);
    EXPECT_NE(Add(Booking(3, 200)), 0);
    EXPECT_EQ(WritesSinceFailNthWrite(), 1);  // counted from the opening
}

// One set clock moves today's date, the time of day and the change stamps together.
TEST_F(FrontOfficeTestTest, TheSetClockReachesDatesTimesAndStamps)
{
    struct Case {
        const char* name;
        std::function<void()> set;
        uint16_t day;
        int32_t time;
    };
    const Case cases[] = {
        {"day first: noon", [this] { SetToday(16000); }, 16000, 12 * 360000},
        {"time kept from before", [this] { SetTime(23, 59, 30); }, 16000, (23 * 3600 + 59 * 60 + 30) * 100},
        {"day changes, time stays", [this] { SetToday(16001); }, 16001, (23 * 3600 + 59 * 60 + 30) * 100},
        {"both at once", [this] { SetNow(17000, 100); }, 17000, 100},
    };
    int32_t locator = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(dates::ClockNow().Day, c.day);
        EXPECT_EQ(dates::ClockNow().Time, c.time);
        auto& file = DbCatalog().File("ENGRUPO");
        ASSERT_NE(Add(Booking(++locator, c.day)), 0);
        const double stamp = file.Rec<EG_RECORD>().Sello;
        EXPECT_EQ(dates::StampDay(stamp), c.day);
        EXPECT_EQ(dates::StampTime(stamp), c.time);
    }
}

// A stopped clock must not give two changes of one file the same stamp, or a stale copy would
// pass for the stored one.
TEST_F(FrontOfficeTestTest, StampsStillIncreaseWhileTheClockStands)
{
    SetNow(16000, 100);
    auto& egre = DbCatalog().Index("EGRE");
    egre.Clear();
    egre.Rec<EG_RECORD>() = Booking(1, 16000);
    ASSERT_TRUE(egre.Add());
    const EG_RECORD stale = egre.Rec<EG_RECORD>();
    egre.Rec<EG_RECORD>().Agencia = 3;
    ASSERT_TRUE(egre.Update());
    EXPECT_GT(+egre.Rec<EG_RECORD>().Sello, +stale.Sello);
    EXPECT_EQ(dates::StampDay(egre.Rec<EG_RECORD>().Sello), 16000);

    egre.Rec<EG_RECORD>() = stale;
    EXPECT_FALSE(egre.Update());
    EXPECT_EQ(egre.Result, 9017);
    EXPECT_EQ(+egre.Rec<EG_RECORD>().Agencia, 3);  // the stored record came back
}

// The example of the kit's README.
TEST_F(FrontOfficeTestTest, AClientAndHisBookingAreSavedTogetherOrNotAtAll)
{
    SetToday(Day(14, 12, 2026));
    SetTime(9, 30);
    ASSERT_NE(Add(Agency(3)), 0);  // stored before the failures start

    FailNthWrite(2);  // the group's 2nd write fails
    {
        recordstore::WriteGroup group(DbEngine());
        ASSERT_NE(Add(Client(7)), 0);
        EXPECT_EQ(Add(Booking(1001, Day(20, 12, 2026))), 0);
    }  // left uncommitted: rolled back
    FailNthWrite(0);

    EXPECT_EQ(DbCatalog().File("CLIENTE").UsedRecs(), 0);  // nothing half-written
    EXPECT_EQ(DbCatalog().File("AGENCIA").UsedRecs(), 1);
    EXPECT_THAT(Messages(), ElementsAre("Error 9020 añadiendo registro ENGRUPO"));
}

}  // namespace
