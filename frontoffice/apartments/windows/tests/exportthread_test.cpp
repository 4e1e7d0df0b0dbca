// The export worker as the menu starts it: through the thread manager under "Exportar", writing
// localdata's export.csv; a file that cannot be written shown in an error box, the previous file
// left as it was.
#include "frontoffice/apartments/windows/exportthread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apartwindowstest.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/testhelp.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ExportThreadTest : public ApartWindowsTest {
protected:
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        local_ = DataDir() / "local";
        fs::create_directories(local_);
        ASSERT_EQ(SetIniEntry(inikey::localdata, local_.string() + "/"), 0);
        CL_RECORD cl = Client(7, "GARCIA", "Ana", "11111111H");
        cl.Propietario = 1;
        ASSERT_NE(Add(cl), 0);
        ASSERT_NE(Add(OwnerLink(7, 101, 24)), 0);
        std::ofstream old(local_ / "export.csv", std::ios::binary);
        old << "anterior\r\n";
    }
    // One export started as the menu starts it, waited for.
    void ExpRun()
    {
        auto* thread = new TExportThread();
        bool ended = false;
        thread->OnTerminate = [&ended](TObject*) { ended = true; };
        (void)ThreadManager().AddThread(thread, "Exportar");
        EXPECT_THAT(ThreadManager().Captions(), ElementsAre("Exportar"));
        (void)testhelp::ProcessEventsUntil([&] { return ended; });
        ASSERT_TRUE(ended);
        EXPECT_THAT(ThreadManager().Captions(), IsEmpty());
    }

    fs::path local_;
};

TEST_F(ExportThreadTest, TheExportReplacesExportCsvInTheLocalDataFolder)
{
    ExpRun();
    const std::string text = FileText(local_ / "export.csv");
    EXPECT_THAT(text, ::testing::StartsWith("1;7;Ana;GARCIA;"));
    EXPECT_THAT(text, ::testing::EndsWith("\r\n2;101;0;;;;;;;;;;;;;;;;;;;;;;;;7\r\n"));
    EXPECT_THAT(boxes_, IsEmpty());
}

TEST_F(ExportThreadTest, AFileThatCannotBeWrittenIsShownAndThePreviousOneStays)
{
    fs::create_directory(local_ / "export.csv.tmp");
    ExpRun();
    EXPECT_THAT(boxes_, ElementsAre("No se puede crear el archivo " + (local_ / "export.csv").string()));
    EXPECT_EQ(FileText(local_ / "export.csv"), "anterior\r\n");
}

}  // namespace
