#include "libraries/scanner/qxscanw.h"

#include <gtest/gtest.h>

// Without a usable kit every export fails and tells why; the kit itself is tested with
// platform/scankit, which drives these exports through a whole scan.
class QxScanWWithoutKit : public ::testing::Test {
protected:
    void TearDown() override { QxUnInitScanLib(); }
};

TEST_F(QxScanWWithoutKit, MissingKitLibraryReportsCodeOne)
{
    EXPECT_EQ(QxInitScanLib("/nonexistent/libscankit.so", "/tmp"), -1);
    EXPECT_EQ(QxScanError(), 1);
    EXPECT_EQ(QxInitScanLib("libnosuchkit.so", ""), -1);  // looked for next to the program
    EXPECT_EQ(QxScanError(), 1);
}

TEST_F(QxScanWWithoutKit, LibraryWithoutTheKitRoutinesReportsTheFirstMissingRoutine)
{
    // Any other shared library loads but lacks InitScanLib.
    EXPECT_EQ(QxInitScanLib(LIBZ_PATH, ""), -1);
    EXPECT_EQ(QxScanError(), 101);
}

TEST_F(QxScanWWithoutKit, EveryCallFailsWithCodeOneAndEmptyTexts)
{
    QxInitScanLib("/nonexistent/libscankit.so", "");
    std::string text = "old";
    int w = 7, h = 8, orientation = 9;
    const int answers[] = {
        QxIsScannerValid(),
        QxGetScannerType(),
        QxNeedCalibration(),
        QxCalibrate(),
        QxSetScannerColor(1),
        QxGetScannerSize(w, h),
        QxSetScannerSize(300, 200),
        QxResetImage(),
        QxSetDuplex(1),
        QxSetInOutScan(0),
        QxScanBmpFileEx("/tmp/x.bmp"),
        QxSetRegion(3),
        QxDetectState(orientation),
        QxRotateImage("", 2),
        QxProcessState(150),
        QxDetectProcessDuplex("a", "b", 150),
        QxGetField(9, text),
        QxProcessPassport(),
        QxGetPassportField(4, text),
        QxGetLibVersion(text),
    };
    for (size_t i = 0; i < std::size(answers); ++i) EXPECT_EQ(answers[i], -1) << i;
    EXPECT_EQ(QxIsPaperOn(), -2);  // a failed reading, never "document in place"
    EXPECT_EQ(QxScanError(), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(w, 7);
    EXPECT_EQ(orientation, 9);
    EXPECT_EQ(QxUnInitScanLib(), 0);
}
