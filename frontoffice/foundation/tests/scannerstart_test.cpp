/*
 * Starts and stops the document scanner with the kit library from the test paths. StartScanner
 * takes its folder from the setting lectordocumentos, and on success the model, the height and the
 * Qx calls answer from the started kit. After StopScanner or a failed start they must all report
 * that nothing is ready. The started kit outlives a single call, so TearDown stops it after each
 * test.
 */
#include "frontoffice/foundation/scannerstart.h"

#include <filesystem>
#include <fstream>

#include "foundationtest.h"
#include "libraries/scanner/qxscanw.h"
#include "libraries/testkit/testpaths.h"

namespace fs = std::filesystem;

namespace {

class ScannerStartTest : public FoundationTest {
protected:
    void TearDown() override { StopScanner(); }

    // A scanner folder the kit accepts: the model named in scanner.txt.
    fs::path PrepareFolder(const std::string& name)
    {
        const fs::path folder = dir_.File(name);
        fs::create_directories(folder);
        std::ofstream(folder / "scanner.txt") << "model=213\n";
        return folder;
    }
};

}  // namespace

TEST_F(ScannerStartTest, APreparedFolderNamedInTheSettingsMakesTheScannerReady)
{
    const fs::path folder = PrepareFolder("escaner");
    ASSERT_EQ(SetIniEntry(inikey::lectordocumentos, folder.string()), 0);
    EXPECT_TRUE(StartScanner(TestPath("scankit")));
    EXPECT_TRUE(IsScannerReady());
    EXPECT_EQ(ScannerModel(), 213);
    EXPECT_GT(ScannerHeight(), 0);
    // 0 means the kit is loaded and answers; -1 is the value once it has been released.
    EXPECT_EQ(QxIsScannerValid(), 0);  // later screens reach the started kit

    StopScanner();
    EXPECT_FALSE(IsScannerReady());
    EXPECT_EQ(ScannerModel(), 0);
    EXPECT_EQ(QxIsScannerValid(), -1);  // released
    EXPECT_EQ(QxScanError(), 1);
}

TEST_F(ScannerStartTest, ARelativeFolderCountsFromTheDataFolder)
{
    PrepareFolder("escaner");
    ASSERT_EQ(SetIniEntry(inikey::lectordocumentos, "escaner"), 0);
    EXPECT_TRUE(StartScanner(TestPath("scankit")));
}

TEST_F(ScannerStartTest, WithoutAUsableFolderOrKitTheScannerIsNotReady)
{
    // A good folder exists, so in the case without a kit the missing library alone makes the start
    // fail.
    PrepareFolder("escaner");
    const struct {
        const char* name;
        std::string key;  // empty: the key is absent
        std::string kit;
    } cases[] = {
        {"no key", "", TestPath("scankit")},
        {"folder missing", dir_.File("no-existe").string(), TestPath("scankit")},
        {"key present without a value", "present", TestPath("scankit")},  // reads as its own name
        {"no kit", dir_.File("escaner").string(), dir_.File("libnokit.so").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty key column removes the entry and "present" stores an empty value, which reads
        // back as lectordocumentos and names no existing folder. Other texts are stored as they
        // are.
        if (c.key.empty()) ASSERT_EQ(DeleteIniEntry(inikey::lectordocumentos), 0);
        else if (c.key == "present") ASSERT_EQ(SetIniEntry(inikey::lectordocumentos, ""), 0);
        else ASSERT_EQ(SetIniEntry(inikey::lectordocumentos, c.key), 0);
        EXPECT_FALSE(StartScanner(c.kit));
        EXPECT_FALSE(IsScannerReady());
        EXPECT_EQ(ScannerModel(), 0);
        EXPECT_EQ(QxIsScannerValid(), -1);  // nothing of the kit stays loaded
    }
}

TEST_F(ScannerStartTest, AFailedRestartLeavesTheScannerNotReady)
{
    const fs::path folder = PrepareFolder("escaner");
    ASSERT_EQ(SetIniEntry(inikey::lectordocumentos, folder.string()), 0);
    ASSERT_TRUE(StartScanner(TestPath("scankit")));
    // The first start has succeeded, so the second one must give up that state and not go on
    // reporting the old scanner as ready.
    fs::remove_all(folder);
    EXPECT_FALSE(StartScanner(TestPath("scankit")));
    EXPECT_FALSE(IsScannerReady());
}
