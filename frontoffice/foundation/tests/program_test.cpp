#include "frontoffice/foundation/program.h"

#include <sys/wait.h>
#include <unistd.h>

#include "foundationtest.h"
#include "platform/qx/qxcommon.h"

TEST(ProgramName, FileNameOrTheLastParameterThatIsNoSwitch)
{
    struct Case {
        const char* exe;
        std::vector<std::string> params;
        const char* name;
    };
    const Case cases[] = {
        {"/opt/praveldomo/redodid", {}, "redodid"},
        {"/opt/praveldomo/REDODID.EXE", {}, "REDODID"},
        {"/opt/praveldomo/redodid", {"/debug"}, "redodid"},
        {"/opt/praveldomo/redodid", {"recepcion2", "/x", "bar"}, "bar"},
        {"/opt/praveldomo/unnombremuylargodeprograma", {}, "unnombremuylarg"},  // 15 characters
        {"/opt/praveldomo/redodid", {""}, "redodid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe);
        EXPECT_EQ(ProgramNameFrom(c.exe, c.params), c.name);
    }
}

TEST(ProgramIdentity, ExePathIsTheRunningProgram)
{
    SetProgramIdentity(std::filesystem::read_symlink("/proc/self/exe"), {});
    EXPECT_EQ(std::filesystem::path(ExePath()).filename(), "foundation_tests");
    EXPECT_EQ(ProgramName(), "foundation_test");  // cut to 15 characters
}

using RunOnceTest = FoundationTest;

TEST_F(RunOnceTest, ASecondCopyOnTheSameDataFolderIsRefusedUntilTheFirstEnds)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(RunOnce("redodid") == 0 ? 0 : 1);  // takes the lock and ends
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(RunOnce("redodid"), 0);  // the child's lock ended with it
    EXPECT_NE(RunOnce("redodid"), 0);
    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) _exit(RunOnce("redodid") == 0 ? 0 : 1);
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    QxRunOnceRelease(DataFolder(), "redodid");
    EXPECT_EQ(kProgramaYaActivo, "Programa ya activo en este ordenador");
}
