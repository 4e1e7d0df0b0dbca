// The date change and the recovery tasks under the fault sweep: every read and every write failing
// in turn ends the run failed and marked unfinished (a repeat then gives the undisturbed result),
// or done with the undisturbed result.
#include <gtest/gtest.h>

#include "audittest.h"
#include "frontoffice/audit/housekeeping.h"
#include "frontoffice/audit/rackdatechange.h"
#include "frontoffice/testkit/faultsweep.h"

namespace {

class DateChangeSweepTest : public AuditTest {
protected:
    // The change as the hotel repeats it: a busy flag a failed change could not clear is cleared
    // first, as the recovery task that updates the date does.
    static bool Change() { return ClearBusyFlag() == TBusyFlag::Free && TRackDateChange(kNew).Execute() == TDateChangeEnd::Done; }
    void SweepDateChange()
    {
        FaultSweepCounts counts;
        SweepFaults({.run = Change, .unfinished = [] { return Control().Fecha == kOld; }}, &counts);
        EXPECT_GT(counts.reads, 0);
        EXPECT_GT(counts.writes, 0);
    }
};

// The fixture's one-day change: rack, history, the no-show of booking 5, the allotment release.
TEST_F(DateChangeSweepTest, TheOneDayChangeEndsDoneAsUndisturbedOrFailedAndRepeatable)
{
    UnsoldAllotment(Day(17, 12, 2026), 3);
    SweepDateChange();
}

// Room 104 pre-assigned to booking 5: its check-in through the booking model.
TEST_F(DateChangeSweepTest, APreAssignedCheckInEndsDoneAsUndisturbedOrFailedAndRepeatable)
{
    HR_RECORD pre = Entry(104);
    pre.HR_ESTADO = 6;
    pre.HR_LOCALIZADOR = kNoShowLoc;
    StoreRack(pre);
    PlanRoom(kNew, 104, kNoShowLoc);
    SweepDateChange();
}

// A jump from a control date days behind: the rack rebuilt from the headers.
TEST_F(DateChangeSweepTest, AJumpEndsDoneAsUndisturbedOrFailedAndRepeatable)
{
    SetFechaControl(Day(10, 12, 2026));
    FaultSweepCounts counts;
    SweepFaults({.run = Change, .unfinished = [] { return Control().Fecha == Day(10, 12, 2026); }}, &counts);
}

}  // namespace
