/*
 * Covers how a program gets its name and how RunOnce keeps a second copy off the same data folder.
 * The lock is held by a process, so the tests fork children that call RunOnce and hand the result
 * back as their exit code. Failures to create the lock must come back as their own codes with
 * their own texts, apart from the code for a copy already running.
 */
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
    // A parameter starting with a slash is a switch and an empty one is skipped, so recepcion2,
    // /x, bar gives bar. Without a usable parameter the file name counts, less its extension.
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
    // _exit ends the child at once, so it does not run the parent's test cleanup and remove the
    // shared data folder.
    if (child == 0) _exit(RunOnce("redodid") == 0 ? 0 : 1);  // takes the lock and ends
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(RunOnce("redodid"), 0);  // the child's lock ended with it
    // The lock also refuses a second request from the process that holds it.
    EXPECT_NE(RunOnce("redodid"), 0);
    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) _exit(RunOnce("redodid") == 0 ? 0 : 1);
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // This process lives on after the test, so its lock has to be given back by hand.
    QxRunOnceRelease(DataFolder(), "redodid");
    EXPECT_EQ(kProgramaYaActivo, "Programa ya activo en este ordenador");
}

TEST_F(RunOnceTest, ALockFileThatCannotBeOpenedIsNamedNotTakenForARunningCopy)
{
    // Pins "Programa ya activo" being shown (exit 0) when the lock file could not be opened.
    std::filesystem::create_directory(DataFolder() / "redodid.lck");  // root may open any file, not this
    // A directory in the place of the lock file makes opening it fail even for root.
    EXPECT_EQ(RunOnce("redodid"), kRunOnceLockUnusable);
    const std::string text = RunOnceText(kRunOnceLockUnusable, "redodid");
    EXPECT_NE(text.find("No se puede abrir el archivo de bloqueo " + (DataFolder() / "redodid.lck").string()), std::string::npos)
        << text;
    EXPECT_EQ(RunOnceText(kRunOnceActive, "redodid"), kProgramaYaActivo);
}

TEST_F(RunOnceTest, ADataFolderThatCannotBeWrittenIsNamedNotTakenForARunningCopy)
{
    // Pins "Programa ya activo" being shown (exit 0) for a data folder without write permission.
    std::filesystem::permissions(DataFolder(),
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    // The user "nobody" is neither owner nor group here and still has to reach the folder, so that
    // writing is the only thing refused.
    std::filesystem::permissions(DataFolder(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root writes into any folder: the check runs as the unprivileged user "nobody" then.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        _exit(RunOnce("redodid"));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write permission returns before the checks, so the temporary folder can be removed even if
    // one of them fails.
    std::filesystem::permissions(DataFolder(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(WEXITSTATUS(status), kRunOnceFolderReadOnly);
    const std::string text = RunOnceText(kRunOnceFolderReadOnly, "redodid");
    EXPECT_NE(text.find("No se puede escribir en la carpeta de datos " + DataFolder().string()), std::string::npos) << text;
}
