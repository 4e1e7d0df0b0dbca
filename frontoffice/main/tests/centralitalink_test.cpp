// The exchange record assembler on the kit's settable clock: records of one and of several
// lines, repeated records, the time-out and the timer it starts and stops.
#include "frontoffice/main/centralitalink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LlamadaAssemblerTest : public FrontOfficeTest {
protected:
    // The assembler of a model with this line length and record length; records and timer
    // calls are collected.
    TLlamadaAssembler Make(int32_t lineLength, int32_t expected)
    {
        return TLlamadaAssembler(
            lineLength, expected, [this](const std::string& r) { records_.push_back(r); },
            [this](bool run) { timer_.push_back(run); });
    }
    // The clock at second s (tenths allowed) of the test's day.
    void At(double s) { SetNow(Day(14, 12, 2026), static_cast<int32_t>(9 * 360000 + s * 100)); }

    std::vector<std::string> records_;
    std::vector<bool> timer_;  // true: started afresh, false: stopped
};

TEST_F(LlamadaAssemblerTest, TwoLinesOfEightyMakeOneRecordOfAHundredAndTwentyWhileTheTimerRuns)
{
    TLlamadaAssembler a = Make(80, 120);
    ASSERT_TRUE(a.MultiLine());
    const std::string first(80, 'a'), second(80, 'b');
    At(0);
    a.Line(first);
    EXPECT_THAT(records_, IsEmpty());
    EXPECT_EQ(a.Pending(), first);
    EXPECT_TRUE(a.TimerRunning());
    EXPECT_THAT(timer_, ElementsAre(true));
    At(2);
    a.Line(second);
    EXPECT_THAT(records_, ElementsAre(first + second));
    EXPECT_THAT(a.Pending(), IsEmpty());
    EXPECT_FALSE(a.TimerRunning());
    EXPECT_THAT(timer_, ElementsAre(true, false));
}

TEST_F(LlamadaAssemblerTest, WithoutAShorterLineLengthEveryLineIsARecordAndNoTimerRuns)
{
    for (auto [lineLength, expected] : std::vector<std::pair<int32_t, int32_t>>{{0, 120}, {120, 120}, {130, 120}, {20, 0}}) {
        SCOPED_TRACE(std::to_string(lineLength) + "/" + std::to_string(expected));
        records_.clear();
        TLlamadaAssembler a = Make(lineLength, expected);
        EXPECT_FALSE(a.MultiLine());
        a.Line("corta");
        a.Line("");
        a.Line("otra");
        EXPECT_THAT(records_, ElementsAre("corta", "otra"));
        EXPECT_THAT(timer_, IsEmpty());
    }
}

TEST_F(LlamadaAssemblerTest, ARepeatedRecordIsHandedOnOnceUntilAnotherComesBetween)
{
    TLlamadaAssembler a = Make(0, 40);
    for (const char* line : {"101 0034 12", "101 0034 12", "102 0001 3", "101 0034 12"}) a.Line(line);
    EXPECT_THAT(records_, ElementsAre("101 0034 12", "102 0001 3", "101 0034 12"));
}

TEST_F(LlamadaAssemblerTest, APartRecordIsDroppedAfterFifteenSecondsAndTheNextLineStartsAfresh)
{
    TLlamadaAssembler a = Make(10, 20);
    At(0);
    a.Line("AAAAAAAAAA");
    At(15);
    a.Tick();
    EXPECT_THAT(a.Pending(), IsEmpty());
    EXPECT_FALSE(a.TimerRunning());
    At(40);
    a.Line("BBBBBBBBBB");
    EXPECT_EQ(a.Pending(), "BBBBBBBBBB");  // not joined to the dropped line
    At(41);
    a.Line("CCCCCCCCCC");
    EXPECT_THAT(records_, ElementsAre("BBBBBBBBBBCCCCCCCCCC"));
    EXPECT_THAT(timer_, ElementsAre(true, false, true, false));
}

// Pins a lost call charge: a record begun just before a tick of a timer started for an earlier
// record must not be dropped by that tick.
TEST_F(LlamadaAssemblerTest, ARecordBegunJustBeforeAnEarlierTimersTickCompletes)
{
    TLlamadaAssembler a = Make(10, 20);
    At(0);
    a.Line("AAAAAAAAAA");
    At(5);
    a.Line("BBBBBBBBBB");  // the first record completes
    At(14.9);
    a.Line("CCCCCCCCCC");  // the next one begins: its own 15 seconds start now
    At(15);
    a.Tick();  // where a free-running timer would have ticked
    EXPECT_EQ(a.Pending(), "CCCCCCCCCC");
    At(20);
    a.Line("DDDDDDDDDD");
    EXPECT_THAT(records_, ElementsAre("AAAAAAAAAABBBBBBBBBB", "CCCCCCCCCCDDDDDDDDDD"));
    EXPECT_THAT(timer_, ElementsAre(true, false, true, false));
}

TEST_F(LlamadaAssemblerTest, ARecordIsCutAtTwoHundredAndFiftyFiveCharacters)
{
    TLlamadaAssembler a = Make(200, 300);
    a.Line(std::string(200, 'x'));
    a.Line(std::string(200, 'y'));  // 255 characters stay below 300: still pending
    EXPECT_EQ(a.Pending().size(), 255u);
    EXPECT_THAT(records_, IsEmpty());
}

}  // namespace
