#include "resweb/reswebstart.h"

#include <gtest/gtest.h>

#include <fstream>

#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/programprofile.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/windowprofile.h"
#include "libraries/testkit/filetext.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/testhelp.h"
#include "resweb/tmain.h"

namespace {

class ResWebStartTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetWindowProfile(FrontOfficeWindowProfile());
        SetProgramProfile(FrontOfficeProfile());
        ApplyLookSettings(TLookSettings{});
    }

    void WriteSettings(const std::string& text) { std::ofstream(dir_.File("VANDORE.INI"), std::ios::binary) << text; }
    int Start() { return PrepareResWeb(dir_.Path(), "/opt/praveldomo/resweb", {}); }

    TempDataFolder dir_;
};

}  // namespace

TEST_F(ResWebStartTest, TheOldTpvKeysMoveAtTheFirstStartOnly)
{
    WriteSettings("[resweb]\r\nvectronfilename=/srv/tpv/tickets.txt\r\nvectroninterval=20\r\n");
    ASSERT_EQ(Start(), 0);
    const std::string once = FileText(dir_.File("VANDORE.INI"));
    EXPECT_EQ(once, "[resweb]\r\ntpvfilename=/srv/tpv/tickets.txt\r\ntpvinterval=20\r\n");
    EXPECT_EQ(GetIniEntry(reswebkey::tpvfilename), "/srv/tpv/tickets.txt");
    EXPECT_EQ(GetIniInt(reswebkey::tpvinterval), 20);
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(FileText(dir_.File("VANDORE.INI")), once);
}

TEST_F(ResWebStartTest, TheProfilesLookAndNameComeFromTheStart)
{
    WriteSettings("[consulta]\r\nfontsize=abc\r\ngapwidth=9\r\n");
    ASSERT_EQ(PrepareResWeb(dir_.Path(), "/opt/praveldomo/resweb", {"/x", "consulta"}), 0);
    EXPECT_EQ(ProgramName(), "consulta");
    EXPECT_EQ(DataFolder(), dir_.Path());
    EXPECT_EQ(ProgramProfile().KeySet, kKeySetResWeb);
    EXPECT_EQ(CurrentLook().FontSize, 8);  // not a whole number
    EXPECT_EQ(GapWidth(), 3);              // no gap key in resweb
}

TEST_F(ResWebStartTest, TheFormLogsIntoTheLocalDataFolder)
{
    std::filesystem::create_directory(dir_.File("local"));
    WriteSettings("[resweb]\r\nlocaldata=" + dir_.File("local").string() + "/\r\n");
    ASSERT_EQ(Start(), 0);
    {
        auto form = CreateUnique<TMain>(nullptr);
        form->Show();
        testhelp::ProcessEvents();
    }
    EXPECT_NE(FileText(dir_.File("local") / "DEBUG.FIL").find(" 5\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("DEBUG.FIL")));
}
