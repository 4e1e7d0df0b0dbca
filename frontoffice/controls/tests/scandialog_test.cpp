// The scanning dialog over the scanner kit: the operator's boxes, cancelling, failures shown.
#include "frontoffice/controls/scandialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/idscan.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/testpaths.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/types.h"
#include "platform/scankit/bmpimage.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

// Runs the dialog without an operator. The message box hook stores each text and answers Ok,
// except for the box whose number is in cancelAt_.
class ScanDialogTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        ASSERT_EQ(SetIniEntry(inikey::localdata, dir_.File("").string()), 0);
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            // The text is stored before the comparison, so boxes count from 1 and the initial 0
            // cancels none.
            return static_cast<int>(boxes_.size()) == cancelAt_ ? static_cast<int>(mrCancel) : static_cast<int>(mrOk);
        };
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it goes before the fixture does.
        Application->OnMessageBox = nullptr;
        StopScanner();
        FrontOfficeTest::TearDown();
    }

    // Lays out a scanner folder from a sample's text and two plain white images, one per side. The
    // setting that names the folder is written before the scanner starts.
    void StartOn(const std::string& sample)
    {
        const fs::path folder = dir_.File("escaner");
        fs::create_directories(folder);
        fs::copy_file(fs::path(TestPath("scankit-samples")) / sample / "document.txt", folder / "document.txt");
        const auto side = MakeBmp24(4, 3, [](int32_t, int32_t) { return 0xFFFFFFu; });
        ASSERT_TRUE(WriteBmp(folder / "front.bmp", side));
        ASSERT_TRUE(WriteBmp(folder / "back.bmp", side));
        ASSERT_EQ(SetIniEntry(inikey::lectordocumentos, folder.string()), 0);
        ASSERT_TRUE(StartScanner(TestPath("scankit")));
    }

    std::vector<std::string> boxes_;
    int cancelAt_ = 0;
};

}  // namespace

TEST_F(ScanDialogTest, TheOperatorTurnsTheCardOverWhenAsked)
{
    StartOn("dni");
    SCAN_RECORD rec;
    ASSERT_EQ(EscanearDocumento(rec, false), 0);
    EXPECT_EQ(rec.Documento.Text(), "12345678Z");
    EXPECT_EQ(rec.Poblacion.Text(), "GRANADA");
    // Exactly one box: a successful reading asks for the other side and reports nothing more.
    EXPECT_THAT(boxes_, ElementsAre("Da la vuelta a la tarjeta y pulse 'Ok'"));
}

TEST_F(ScanDialogTest, CancellingEndsTheReadingWithoutAnErrorBox)
{
    StartOn("dni");
    // Box 1 is the request to turn the card over, so the reading stops between the two sides.
    cancelAt_ = 1;
    SCAN_RECORD rec;
    EXPECT_EQ(EscanearDocumento(rec, false), kLecturaCancelada);
    EXPECT_THAT(boxes_, ElementsAre("Da la vuelta a la tarjeta y pulse 'Ok'"));
}

TEST_F(ScanDialogTest, ANotReadyScannerIsShownAsAFailure)
{
    // StartOn isn't called here, so no scanner is running. The call returns -1 and the reason
    // reaches the operator in a single box.
    SCAN_RECORD rec;
    EXPECT_EQ(EscanearDocumento(rec, true), -1);
    EXPECT_THAT(boxes_, ElementsAre("Error scanning Escaner no encontrado"));
}
