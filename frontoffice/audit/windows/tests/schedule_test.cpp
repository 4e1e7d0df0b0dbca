// The daily schedule with the test kit's clock: when the automatic change starts, the intervals the
// timer is armed with, and a component freed while its change runs.
#include "frontoffice/audit/windows/schedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

constexpr int32_t kHora = 360000, kMinuto = 6000;

class ScheduleTest : public AuditTest {
protected:
    void TearDown() override
    {
        (void)testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; });
        testhelp::ProcessEvents();  // the change's end told, not left for the next test
        AuditTest::TearDown();
    }
    void SetTimeOfChange(int16_t hora, int16_t minuto)
    {
        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        gd.HoraCambioFecha = hora;
        gd.MinutoCambioFecha = minuto;
        StoreTableRecord("GENDAT", gd);
    }
    void SetControl(uint16_t fecha, uint8_t ocupado = 0)
    {
        OwnCursor cn("CNNUMERO");
        cn->Clear();
        cn->Rec<CN_RECORD>().Numero = 1;
        ASSERT_TRUE(cn->Find());
        cn->Rec<CN_RECORD>().Fecha = fecha;
        cn->Rec<CN_RECORD>().Ocupado = ocupado;
        ASSERT_TRUE(cn->Update());
    }
    static void WaitForTheChange(TScheduleProcess& p)
    {
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return !p.ChangeRunning(); }));
    }
};

// With no time set the timer aims at 10 seconds after midnight, and the event then changes the date.
TEST_F(ScheduleTest, WithNoTimeSetTheChangeStartsTenSecondsAfterMidnight)
{
    SetNow(kOld, 23 * kHora);
    auto p = CreateUnique<TScheduleProcess>(nullptr);
    ASSERT_NE(p->Schedule(), nullptr);
    EXPECT_FALSE(p->ChangeRunning());
    EXPECT_EQ(p->Schedule()->Interval(), (kHora + 1000) * 10);
    EXPECT_TRUE(p->Schedule()->Running());
    SetNow(kNew, 1000);
    p->Schedule()->Timer();
    EXPECT_TRUE(p->ChangeRunning());
    WaitForTheChange(*p);
    EXPECT_EQ(BusinessDate(), kNew);
    EXPECT_EQ(+Control().Fecha, kNew);
    EXPECT_EQ(p->Schedule()->Interval(), (8641000 - 1000) * 10);  // the next night
}

// An event a little before 02:30 starts nothing and re-arms for the hundredths left; the next one
// changes the date.
TEST_F(ScheduleTest, AnEarlyEventReArmsForTheHundredthsLeft)
{
    SetTimeOfChange(2, 30);
    SetNow(kNew, 2 * kHora + 29 * kMinuto + 5950);
    auto p = CreateUnique<TScheduleProcess>(nullptr);
    EXPECT_FALSE(p->ChangeRunning());
    EXPECT_EQ(p->Schedule()->Interval(), 50 * 10);
    SetNow(kNew, 2 * kHora + 30 * kMinuto + 3);
    p->Schedule()->Timer();
    EXPECT_TRUE(p->ChangeRunning());
    WaitForTheChange(*p);
    EXPECT_EQ(BusinessDate(), kNew);
}

TEST_F(ScheduleTest, AStartAtEightOnTheDayAfterChangesTheDateWhileTheComponentIsCreated)
{
    SetTimeOfChange(2, 30);
    SetNow(kNew, 8 * kHora);
    auto p = CreateUnique<TScheduleProcess>(nullptr);
    EXPECT_TRUE(p->ChangeRunning());
    WaitForTheChange(*p);
    EXPECT_EQ(BusinessDate(), kNew);
    EXPECT_EQ(p->Schedule()->Interval(), (2 * kHora + 30 * kMinuto + 8640000 - 8 * kHora) * 10);
}

class ScheduleNothingTest;
struct NothingCase {
    const char* name;
    std::function<void(ScheduleNothingTest&)> set;
    bool timer;  // armed afterwards
};

class ScheduleNothingTest : public ScheduleTest, public ::testing::WithParamInterface<NothingCase> {
public:
    using ScheduleTest::SetBusinessDate;
    using ScheduleTest::SetControl;
    using ScheduleTest::SetOption;
};

const NothingCase kNothing[] = {
    {"TwoDaysBehind",
     [](ScheduleNothingTest& t) {
         t.SetBusinessDate(Day(13, 12, 2026));
         t.SetControl(Day(13, 12, 2026));
     },
     true},
    {"ControlDateAlreadyToday", [](ScheduleNothingTest& t) { t.SetControl(Day(15, 12, 2026)); }, true},
    {"ManualDateChange", [](ScheduleNothingTest& t) { t.SetOption(27, true); }, false},
    {"NoControlRecordYet",  // the check makes it with date 0, which no automatic change follows
     [](ScheduleNothingTest&) {
         OwnCursor cn("CNNUMERO");
         cn->Clear();
         cn->Rec<CN_RECORD>().Numero = 1;
         ASSERT_TRUE(cn->Find());
         ASSERT_TRUE(cn->Delete());
     },
     true},
    {"BusyFlagSet", [](ScheduleNothingTest& t) { t.SetControl(Day(14, 12, 2026), 1); }, false},  // and stays stopped
};

TEST_P(ScheduleNothingTest, StartsNoChange)
{
    GetParam().set(*this);
    const uint16_t negocio = BusinessDate(), control = Control().Fecha;
    SetNow(kNew, 8 * kHora);
    auto p = CreateUnique<TScheduleProcess>(nullptr);
    EXPECT_FALSE(p->ChangeRunning());
    EXPECT_EQ(p->Schedule() != nullptr && p->Schedule()->Running(), GetParam().timer);
    EXPECT_EQ(ThreadManager().Count(), 0);
    EXPECT_EQ(BusinessDate(), negocio);
    EXPECT_EQ(+Control().Fecha, control);
    EXPECT_EQ(+Control().Numero, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScheduleNothingTest, ::testing::ValuesIn(kNothing),
                         [](const ::testing::TestParamInfo<NothingCase>& info) { return std::string(info.param.name); });

// The day detail frees its component right after StartDateChange: the thread's end must not touch
// it (AddressSanitizer would report the freed component).
TEST_F(ScheduleTest, AComponentFreedRightAfterStartDateChangeIsNotTouchedByTheThreadsEnd)
{
    if (!ClassRegistry().Contains("TScheduleProcess")) RegisterAuditClasses();
    SetOption(27, true);  // manual: no check of its own at creation
    std::unique_ptr<TObject> made = ClassRegistry().Create("TScheduleProcess");
    auto* process = dynamic_cast<TDateChangeProcess*>(made.get());
    ASSERT_NE(process, nullptr);
    process->SetFechaDestino(kNew);
    process->StartDateChange();
    made.reset();
    ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0; }));
    EXPECT_EQ(BusinessDate(), kNew);
    EXPECT_EQ(+Control().Fecha, kNew);
}

// The change ended without a word: whoever starts it (the schedule, the day detail, which frees
// its component at once), its end is told with the new date, or why the date stays.
class ScheduleToldTest;
struct ToldCase {
    const char* name;
    std::function<void(ScheduleToldTest&)> start;
    const char* told;
};

class ScheduleToldTest : public ScheduleTest, public ::testing::WithParamInterface<ToldCase> {
public:
    using ScheduleTest::SetControl;
    using ScheduleTest::SetNow;
    using ScheduleTest::SetOption;
    using ScheduleTest::WaitForTheChange;
};

const ToldCase kTold[] = {
    {"TheSchedule",
     [](ScheduleToldTest& t) {
         t.SetNow(Day(15, 12, 2026), 8 * kHora);
         auto p = CreateUnique<TScheduleProcess>(nullptr);
         t.WaitForTheChange(*p);
     },
     "Cambio de fecha realizado: nueva fecha 15-12-26"},
    {"TheDayDetailFreeingItsComponent",
     [](ScheduleToldTest& t) {
         t.SetOption(27, true);
         std::unique_ptr<TObject> made = ClassRegistry().Create("TScheduleProcess");
         auto* process = dynamic_cast<TDateChangeProcess*>(made.get());
         ASSERT_NE(process, nullptr);
         process->SetFechaDestino(Day(15, 12, 2026));
         process->StartDateChange();
     },
     "Cambio de fecha realizado: nueva fecha 15-12-26"},
    {"ADateAlreadyHeld",
     [](ScheduleToldTest& t) {
         t.SetOption(27, true);
         t.SetControl(Day(15, 12, 2026));
         auto p = CreateUnique<TScheduleProcess>(nullptr);
         p->SetFechaDestino(Day(15, 12, 2026));
         p->StartDateChange();
         t.WaitForTheChange(*p);
     },
     "La fecha ya ha sido cambiada"},
};

TEST_P(ScheduleToldTest, TheChangesEndIsTold)
{
    if (!ClassRegistry().Contains("TScheduleProcess")) RegisterAuditClasses();
    testhelp::ProcessEvents();
    Application->MessageLog.clear();
    GetParam().start(*this);
    ASSERT_TRUE(testhelp::ProcessEventsUntil([] { return ThreadManager().Count() == 0 && !Application->MessageLog.empty(); }));
    testhelp::ProcessEvents();
    ASSERT_EQ(Application->MessageLog.size(), 1u);
    EXPECT_EQ(Application->MessageLog[0].Text, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScheduleToldTest, ::testing::ValuesIn(kTold),
                         [](const ::testing::TestParamInfo<ToldCase>& info) { return std::string(info.param.name); });

}  // namespace
