// The program makes the feeds' owner at the end of start-up; with the default settings it runs
// no feed.
#include <gtest/gtest.h>

#include "frontoffice/feeds/windows/externprocesses.h"
#include "frontoffice/main/main.h"
#include "programtest.h"

class FeedsOwnerTest : public ProgramTest {};

TEST_F(FeedsOwnerTest, TheOwnerMadeAtStartUpRunsNoFeedWithTheDefaultSettings)
{
    auto* owner = dynamic_cast<TExternProcesses*>(MainWindow().ExternProcesses());
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->CentTimer(), nullptr);
    EXPECT_EQ(owner->TpvTimer(), nullptr);
    EXPECT_EQ(owner->ConectaThread(), nullptr);
    EXPECT_EQ(owner->Gateway(), nullptr);
    EXPECT_EQ(owner->ConnectionList(), nullptr);
    EXPECT_FALSE(owner->ClientsActive());
}
