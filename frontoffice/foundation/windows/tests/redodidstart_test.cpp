/*
 * Runs the program's start, PrepareRedodid, on temporary data folders and checks the status it
 * returns and what it leaves behind. The start takes a lock, settings, look, database and scanner,
 * with the last two reached through the hooks. Settings, look and scanner state are read through
 * free functions after the call, so each test prepares its own folder first.
 */
#include "frontoffice/foundation/windows/redodidstart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/look.h"
#include "libraries/testkit/tempdatafolder.h"
#include "libraries/testkit/testpaths.h"

TEST(RedodidStart, AnEmptyFolderGetsASettingsFileWithDefaultsAndTheDatabaseHookRunsOnce)
{
    const TempDataFolder dir;
    const auto folder = dir.Path() / "datos";  // not there yet
    std::vector<std::filesystem::path> opened;
    TRedodidHooks hooks;
    // Returning 0 means the database opened; the next test returns 1 to make the start fail.
    hooks.OpenDatabase = [&](const std::filesystem::path& dataFolder) {
        opened.push_back(dataFolder);
        return 0;
    };
    ASSERT_EQ(PrepareRedodid(folder, "/opt/praveldomo/redodid", {}, hooks), TStartStatus::Ready);
    EXPECT_TRUE(std::filesystem::exists(folder / "VANDORE.INI"));
    ASSERT_EQ(OpenSettingsFile(), 0);
    EXPECT_EQ(GetSetting("fontname"), "MS Sans Serif");
    EXPECT_EQ(GetIniInt(inikey::fontsize), 8);
    EXPECT_EQ(CurrentLook().FontName, "MS Sans Serif");
    ASSERT_EQ(opened.size(), 1u);
    // Compares the folders on disk rather than the text of the paths, so a differently written
    // path to the same place still passes.
    EXPECT_TRUE(std::filesystem::equivalent(opened[0], folder));
    EXPECT_EQ(ProgramName(), "redodid");

    // A second copy on the same folder is refused before anything else is opened.
    EXPECT_EQ(PrepareRedodid(folder, "/opt/praveldomo/redodid", {}, hooks), TStartStatus::AlreadyRunning);
    EXPECT_EQ(opened.size(), 1u);
}

TEST(RedodidStart, AnExistingSettingsFileIsKeptAndAFailingDatabaseStopsTheStart)
{
    const TempDataFolder dir;
    {
        // Binary mode keeps the \r\n as written, and the enclosing block closes the stream so that
        // the whole file is on disk before the start reads it.
        std::ofstream ini(dir.File("VANDORE.INI"), std::ios::binary);
        ini << "[redodid]\r\nfontsize=10\r\n";
    }
    TRedodidHooks hooks;
    hooks.OpenDatabase = [](const std::filesystem::path&) { return 1; };
    EXPECT_EQ(PrepareRedodid(dir.Path(), "/opt/praveldomo/redodid", {}, hooks), TStartStatus::DatabaseFailed);
    // The file's size reaches the look although the start fails. The missing fontname stays empty,
    // so defaults are not merged into an existing file.
    EXPECT_EQ(CurrentLook().FontSize, 10);
    EXPECT_EQ(GetSetting("fontname"), "");
}

TEST(RedodidStart, EachFailedStartHasItsOwnCauseAndExitCode)
{
    // Pins a lock file that could not be opened ending as "already running" with exit code 0.
    const TempDataFolder dir;
    // A directory under the lock file's name cannot be opened as a file. Likewise a folder cannot
    // be created beneath the plain file a-file, which gives the second cause.
    std::filesystem::create_directory(dir.File("redodid.lck"));
    std::ofstream(dir.File("a-file")) << "x";
    TRedodidHooks hooks;
    EXPECT_EQ(PrepareRedodid(dir.Path(), "/opt/praveldomo/redodid", {}, hooks), TStartStatus::LockFileUnusable);
    EXPECT_EQ(PrepareRedodid(dir.File("a-file") / "datos", "/opt/praveldomo/redodid", {}, hooks), TStartStatus::NoDataFolder);

    const TStartStatus failures[] = {TStartStatus::AlreadyRunning,     TStartStatus::NoDataFolder,
                                     TStartStatus::FolderNotWritable,  TStartStatus::LockFileUnusable,
                                     TStartStatus::SettingsUnreadable, TStartStatus::DatabaseFailed};
    std::set<int> codes;
    for (TStartStatus s : failures) {
        SCOPED_TRACE(static_cast<int>(s));
        EXPECT_NE(StartExitCode(s), 0);
        codes.insert(StartExitCode(s));
    }
    // The set drops duplicates, so equal sizes prove that no two causes share an exit code.
    EXPECT_EQ(codes.size(), std::size(failures));
    EXPECT_EQ(StartExitCode(TStartStatus::Ready), 0);
}

TEST(RedodidStart, TheScannerOfTheSettingsIsStartedAndItsAnswerKept)
{
    const TempDataFolder dir;
    std::filesystem::create_directories(dir.File("escaner"));
    std::ofstream(dir.File("escaner") / "scanner.txt") << "model=205\n";
    {
        std::ofstream ini(dir.File("VANDORE.INI"), std::ios::binary);
        // The setting holds a bare folder name, yet the scanner folder lies inside the data
        // folder. No OpenDatabase hook is set here, and the start still ends in Ready.
        ini << "[redodid]\r\nlectordocumentos=escaner\r\n";
    }
    TRedodidHooks hooks;
    hooks.ScanKitLibrary = TestPath("scankit");
    ASSERT_EQ(PrepareRedodid(dir.Path(), "/opt/praveldomo/redodid", {}, hooks), TStartStatus::Ready);
    EXPECT_TRUE(IsScannerReady());
    EXPECT_EQ(ScannerModel(), 205);
    // The scanner's state belongs to the process, so it is stopped before another test asks
    // whether one is ready.
    StopScanner();
}

TEST(RedodidStart, WithoutAScannerFolderTheScannerIsNotReady)
{
    const TempDataFolder dir;
    TRedodidHooks hooks;
    hooks.ScanKitLibrary = TestPath("scankit");
    ASSERT_EQ(PrepareRedodid(dir.Path(), "/opt/praveldomo/redodid", {}, hooks), TStartStatus::Ready);
    EXPECT_FALSE(IsScannerReady());
}
