/*
 * Checks how the point-of-sale sources are built: one list line split into file, accounts and
 * detail file, the limits of the polling period, and the two routes of ReadTpvList. The first two
 * tests run tables of cases through functions that touch no files. The fixture tests call
 * ReadTpvList, first with a plain file name, whose accounts come from the settings record, then
 * with a folder, whose TPV.TXT is written by the test. That last test also compares the debug log,
 * because a refused name shows there and not in the result.
 */
#include "frontoffice/feeds/tpvlist.h"

#include <gmock/gmock.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "feedstest.h"

using feeds::TpvSource;

TEST(TpvList, LinesGiveTheFileUpToFiveAccountsAndADetailFileAfterTheFifth)
{
    struct Case {
        const char* line;
        const char* file;
        std::array<int32_t, 6> accounts;
        const char* detail;
    };
    // A list line fills slots 1 to 5, so slot 0 is 0 in each row. A field that is no number
    // becomes 0 but keeps its place: in " 7 ,x1,+8" the 8 still lands in slot 3.
    const std::vector<Case> cases = {
        {"C:\\POS\\BAR.TXT,701,702", "C:\\POS\\BAR.TXT", {0, 701, 702, 0, 0, 0}, ""},
        {"C:\\POS\\BAR.TXT,1,2,3,4,5,C:\\POS\\DET.TXT", "C:\\POS\\BAR.TXT", {0, 1, 2, 3, 4, 5}, "C:\\POS\\DET.TXT"},
        // The detail name only after five numbers: here it is a third number that is none.
        {"C:\\POS\\BAR.TXT,1,2,C:\\POS\\DET.TXT", "C:\\POS\\BAR.TXT", {0, 1, 2, 0, 0, 0}, ""},
        {"BAR.TXT, 7 ,x1,+8", "BAR.TXT", {0, 7, 0, 8, 0, 0}, ""},
        {"BAR.TXT,1,2,3,4,5,DET,2.TXT", "BAR.TXT", {0, 1, 2, 3, 4, 5}, "DET,2.TXT"},  // commas and all
        {"BAR.TXT", "", {0, 0, 0, 0, 0, 0}, ""},                                      // no comma: a source without a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const TpvSource s = feeds::ParseTpvLine(c.line);
        EXPECT_EQ(s.FileName, c.file);
        EXPECT_EQ(s.Accounts, c.accounts);
        EXPECT_EQ(s.DetailFile, c.detail);
    }
    EXPECT_TRUE(feeds::IsTpvFolder("/pos/"));
    EXPECT_TRUE(feeds::IsTpvFolder("C:\\POS\\"));
    EXPECT_FALSE(feeds::IsTpvFolder("/pos/BAR.TXT"));
}

TEST(TpvList, PeriodIsTenToOneHundredAndTwentySecondsElseThirty)
{
    // A value outside the range falls back to 30 seconds and is not moved to the nearest limit: 9
    // gives 30000, not 10000.
    for (const auto& [seconds, ms] : std::vector<std::pair<int32_t, int32_t>>{
             {9, 30000}, {10, 10000}, {120, 120000}, {121, 30000}, {0, 30000}, {-20, 30000}}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(feeds::TpvPeriod(seconds), ms);
    }
}

class TpvListTest : public FeedsTest {};

TEST_F(TpvListTest, TheConfiguredFileTakesTheAccountsOfTheSettingsAndIsUsedAsGiven)
{
    // CuentasTpv[k] goes to slot k + 1, so the 72 at index 1 is expected in slot 2 and the 75 at
    // index 4 in slot 5.
    DC_RECORD dc{};
    dc.CuentaTpv = 4100;
    dc.CuentasTpv[0] = 0;
    dc.CuentasTpv[1] = 72;
    dc.CuentasTpv[4] = 75;
    std::vector<TpvSource> s = feeds::ReadTpvList("/otro/BAR.TXT", "/otro/DET.TXT", dc);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].FileName, "/otro/BAR.TXT");
    EXPECT_EQ(s[0].DetailFile, "/otro/DET.TXT");
    EXPECT_EQ(s[0].Accounts, (std::array<int32_t, 6>{4100, 0, 72, 0, 0, 75}));  // slot 0: offset 38 when 62 is 0
    EXPECT_EQ(s[0].Folder, "");
    // With a first account set, slots 0 and 1 both take it and the 4100 is no longer used.
    dc.CuentasTpv[0] = 71;
    s = feeds::ReadTpvList("BAR.TXT", "", dc);
    EXPECT_EQ(s[0].Accounts, (std::array<int32_t, 6>{71, 71, 72, 0, 0, 75}));
}

TEST_F(TpvListTest, NamesOfTheListStayInsideItsFolder)
{
    namespace fs = std::filesystem;
    const fs::path otro = DataDir() / "otro";
    fs::create_directories(otro);
    fs::create_directories(pos_ / "bar");
    // The link itself lies in the folder but leads out of it. Its target is never created, so the
    // check must follow a link whose end does not exist.
    fs::create_symlink(otro / "BAR.TXT", pos_ / "LINK.TXT");
    // The list mixes the line ends CR LF, LF and CR alone. The blank line must add no source.
    const std::string lista = "BAR.TXT,701,702\r\n"
                              "\r\n"
                              "../otro/BAR.TXT,1\n"
                              "bar\\CAFE.TXT,3,0,0,0,0,DET.TXT\r" +
                              (otro / "BAR.TXT").string() + ",2\n" + (pos_ / "bar" / "REST.TXT").string() + ",4,0,0,0,0," +
                              (otro / "DET.TXT").string() +
                              "\n"
                              "LINK.TXT,5";  // the last line has no line end
    Write(pos_ / "TPV.TXT", lista);

    const std::vector<TpvSource> s = feeds::ReadTpvList(pos_.string() + "/", "", DC_RECORD{});
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].FileName, (pos_ / "BAR.TXT").string());
    EXPECT_EQ(s[0].Accounts[1], 701);
    EXPECT_EQ(s[1].FileName, (pos_ / "bar" / "CAFE.TXT").string());
    // A detail name is relative to the folder of the list, not to the subfolder of its ticket
    // file.
    EXPECT_EQ(s[1].DetailFile, (pos_ / "DET.TXT").string());
    EXPECT_EQ(s[2].FileName, (pos_ / "bar" / "REST.TXT").string());
    EXPECT_EQ(s[2].DetailFile, "");  // a detail file outside is dropped, the ticket file kept
    for (const TpvSource& t : s) EXPECT_EQ(t.Folder, pos_.string() + "/");

    // One log line per refused name, in list order and with the name as the list wrote it.
    EXPECT_THAT(DebugLines(),
                ::testing::ElementsAre(::testing::StartsWith("TPV.TXT: el fichero ../otro/BAR.TXT no está en la carpeta"),
                                       ::testing::StartsWith("TPV.TXT: el fichero " + (otro / "BAR.TXT").string()),
                                       ::testing::StartsWith("TPV.TXT: el fichero " + (otro / "DET.TXT").string()),
                                       ::testing::StartsWith("TPV.TXT: el fichero LINK.TXT")));
    EXPECT_TRUE(feeds::ReadTpvList((DataDir() / "nada").string() + "/", "", DC_RECORD{}).empty());  // no TPV.TXT
}
