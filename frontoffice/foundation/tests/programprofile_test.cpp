/*
 * Runs the foundation code under resweb's profile, which has its own table of numbered settings
 * keys, its own place for the debug log and its own answer for unreadable dates. The profile and
 * the program identity are global: SetUp switches both after the base fixture has opened the
 * settings, and TearDown puts the front office's profile back for the tests that follow. Several
 * tests change to the front office's profile halfway to show the same call answering differently.
 */
#include "frontoffice/foundation/programprofile.h"

#include <fstream>

#include "foundationtest.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"

namespace {

// A data folder with resweb's profile; the front office's comes back afterwards.
class ResWebProfileTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        SetProgramIdentity("/opt/praveldomo/resweb", {});
        SetProgramProfile(ResWebProfile());
    }
    void TearDown() override { SetProgramProfile(FrontOfficeProfile()); }

    // Replaces the settings file on disk and opens it again, so that the values in memory are
    // those of the text. The stream is a temporary and closes at the end of its statement, before
    // the file is read.
    void WriteSettings(const std::string& text)
    {
        std::ofstream(dir_.File("VANDORE.INI"), std::ios::binary) << text;
        ASSERT_EQ(OpenSettingsFile(), 0);
    }
};

}  // namespace

TEST(ResWebKeyTable, NumbersItsFourKeysAndLeavesTheRestReserved)
{
    const auto keys = SettingsKeySet(kKeySetResWeb);
    ASSERT_EQ(keys.size(), 59u);
    for (std::size_t n = 0; n < keys.size(); ++n) {
        SCOPED_TRACE(n);
        // Reserved numbers hold an empty name, which keeps the four used ones at their fixed
        // positions.
        const char* expected = n == 15 ? "data" : n == 36 ? "localdata" : n == 56 ? "tpvfilename" : n == 57 ? "tpvinterval" : "";
        EXPECT_EQ(keys[n], expected);
    }
}

TEST_F(ResWebProfileTest, NumberedKeysFollowTheProfilesTable)
{
    EXPECT_EQ(IniKeyName(reswebkey::localdata), "localdata");
    EXPECT_EQ(IniKeyNumber("localdata"), 36);
    EXPECT_EQ(IniKeyName(inikey::localdata), "");  // 41 is the front office's number
    EXPECT_EQ(IniKeyName(58), "");
    EXPECT_EQ(IniKeyName(59), "");
    ASSERT_EQ(SetIniEntry(reswebkey::tpvinterval, "30"), 0);
    EXPECT_NE(SetIniEntry(inikey::tpvinterval, "30"), 0);  // 68: outside resweb's table
    // The refused write to 68 has left the entry as it was.
    EXPECT_EQ(GetIniInt(reswebkey::tpvinterval), 30);

    SetProgramProfile(FrontOfficeProfile());
    EXPECT_EQ(IniKeyNumber("localdata"), 41);
    EXPECT_EQ(GetIniInt(inikey::tpvinterval), 30);  // the same entry under the other number
}

TEST_F(ResWebProfileTest, TheOldVectronKeysMoveOnceWithTheirValues)
{
    WriteSettings("[resweb]\r\nvectronfilename=C:\\TPV\\TICKETS.TXT\r\nvectroninterval=30\r\nfontsize=9\r\n"
                  "[redodid]\r\nvectroninterval=15\r\n");
    ASSERT_EQ(MigrateTpvKeys(), 0);
    const std::string once = Slurp("VANDORE.INI");
    // Moved keys go to the end of their section under the new name, fontsize stays in place, and
    // the section of another program keeps its old key.
    EXPECT_EQ(once, "[resweb]\r\nfontsize=9\r\ntpvfilename=C:\\TPV\\TICKETS.TXT\r\ntpvinterval=30\r\n"
                    "[redodid]\r\nvectroninterval=15\r\n");
    EXPECT_EQ(GetIniEntry(reswebkey::tpvfilename), "C:\\TPV\\TICKETS.TXT");

    // A second start finds nothing to move and leaves the file as it was.
    ASSERT_EQ(OpenSettingsFile(), 0);
    const auto before = std::filesystem::last_write_time(dir_.File("VANDORE.INI"));
    ASSERT_EQ(MigrateTpvKeys(), 0);
    EXPECT_EQ(Slurp("VANDORE.INI"), once);
    // An equal write time shows that the file was not even rewritten with the same content.
    EXPECT_EQ(std::filesystem::last_write_time(dir_.File("VANDORE.INI")), before);
}

TEST_F(ResWebProfileTest, AnOldKeyWithoutValueMovesAsItsOwnName)
{
    WriteSettings("[resweb]\r\nvectronfilename=\r\n");
    ASSERT_EQ(MigrateTpvKeys(), 0);
    // A key without a value reads as its own name, so the move stores that name as the value.
    EXPECT_EQ(Slurp("VANDORE.INI"), "[resweb]\r\ntpvfilename=vectronfilename\r\n");
}

TEST_F(ResWebProfileTest, TheDebugLogLiesWhereTheFolderKeysSay)
{
    std::filesystem::create_directory(dir_.File("local"));
    struct Case {
        const char* name;
        const char* exe;
        std::string localdata, data;
        std::filesystem::path file;
    };
    const std::string local = dir_.File("local").string();
    const Case cases[] = {
        {"localdata ending in its separator", "resweb", local + "/", "", dir_.File("local") / "DEBUG.FIL"},
        {"without it the name is glued on", "resweb", local, "", dir_.File("localDEBUG.FIL")},
        {"data when localdata is empty", "resweb", "", "sub/", dir_.File("sub") / "DEBUG.FIL"},
        {"both empty: the data folder", "resweb", "", "", dir_.File("DEBUG.FIL")},
        {"SERVER.EXE takes data", "SERVER.EXE", local + "/", "otro/", dir_.File("otro") / "DEBUG.FIL"},
        {"server too, in any case", "server", local + "/", "otro/", dir_.File("otro") / "DEBUG.FIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parameter keeps the program name at resweb while the executable changes, so only the
        // executable's name can decide between the two folder keys.
        SetProgramIdentity(std::string("/opt/praveldomo/") + c.exe, {"resweb"});
        // Both keys are removed first, or a folder set by the previous case would still count in a
        // case that leaves it empty.
        ASSERT_EQ(DeleteIniEntry(reswebkey::localdata), 0);
        ASSERT_EQ(DeleteIniEntry(reswebkey::data), 0);
        if (!c.localdata.empty()) { ASSERT_EQ(SetIniEntry(reswebkey::localdata, c.localdata), 0); }
        if (!c.data.empty()) { ASSERT_EQ(SetIniEntry(reswebkey::data, c.data), 0); }
        EXPECT_EQ(DebugFile("DEBUG.FIL"), c.file);
    }
    // The log is written whatever the key debug holds.
    SetProgramIdentity("/opt/praveldomo/resweb", {});
    // localdata still holds the folder local with its separator from the last case, and for resweb
    // it decides where the log goes.
    ASSERT_EQ(DeleteIniEntry(reswebkey::data), 0);
    EXPECT_FALSE(DebugMode());
    DebugLog("5");
    EXPECT_NE(Slurp("local/DEBUG.FIL").find(" 5\r\n"), std::string::npos);
}

TEST_F(ResWebProfileTest, UnEditDateHandsOnTheLibrarysUnreadableDate)
{
    // Zero stands for no date and 65535 for digits that form no valid day. The third case compares
    // two spellings of one day, so no day number has to be written down here.
    const std::pair<const char*, uint16_t> cases[] = {
        {"", 0},                // no digit: no date
        {"31-02-2026", 65535},  // digits that make no date
        {"14-12-2026", UnEditDate("14122026", "DDMMAAAA")},
    };
    for (auto [text, day] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(UnEditDate(text, "DD-MM-AAAA"), day);
    }
    EXPECT_NE(UnEditDate("14-12-2026", "DD-MM-AAAA"), 0);
    // Under the front office's profile the same impossible date comes back as 0, so callers there
    // see one value for both kinds of bad input.
    SetProgramProfile(FrontOfficeProfile());
    EXPECT_EQ(UnEditDate("31-02-2026", "DD-MM-AAAA"), 0);
}
