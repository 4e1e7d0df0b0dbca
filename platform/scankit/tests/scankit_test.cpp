// Whole scans through the QxScanW exports with the kit module on prepared sample documents.
#include "platform/scankit/scankit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

#include "libraries/scanner/geography.h"
#include "libraries/scanner/qxscanw.h"
#include "libraries/scanner/scankitabi.h"
#include "libraries/testkit/tempdatafolder.h"
#include "libraries/testkit/testpaths.h"
#include "platform/scankit/bmpimage.h"

namespace fs = std::filesystem;

namespace {

// The two marks differ, so one pixel tells which side a file holds, and its place tells how the
// image was turned.
constexpr uint32_t kFrontMark = 0xFF0000, kBackMark = 0x0000FF, kPaper = 0xFFFFFF;
constexpr int kCardFields[] = {39, 6, 7, 9, 29, 30, 31, 16, 38, 2, 33, 34, 8, 44, 19};
constexpr int kPassportFields[] = {4, 6, 7, 8, 12, 16, 29, 30, 31, 33, 34, 40, 41, 42, 43};

// A side of a document: white paper with its mark in the top-left corner.
BmpImage Side(uint32_t mark)
{
    // Width and height differ, so a quarter turn would also show in the size.
    return MakeBmp24(4, 3, [=](int32_t x, int32_t y) { return x == 0 && y == 0 ? mark : kPaper; });
}

// The outcome of one pass: the answer of the first failing call and QxScanError after it.
struct Pass {
    // Stays 0 when the whole pass succeeds; Kind and Fields are filled only then.
    int Answer = 0;
    int Error = 0;
    int Kind = 0;
    std::map<int, std::string> Fields;
};

class ScanThroughQxScanW : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so the library does not stay initialised for the next test.
    void TearDown() override { QxUnInitScanLib(); }

    // Copies a sample's field file into a new scanner folder with its front and back images.
    fs::path Prepare(const std::string& sample, bool withBack = true)
    {
        // The counter gives each call its own folder (dni-1, dni-2), so a test may spoil one
        // without touching another or the sample itself.
        const fs::path folder = dir_.File(sample + "-" + std::to_string(++prepared_));
        fs::create_directories(folder);
        fs::copy_file(fs::path(TestPath("scankit-samples")) / sample / "document.txt", folder / "document.txt");
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function must
        // return the folder.
        EXPECT_TRUE(WriteBmp(folder / "front.bmp", Side(kFrontMark)));
        if (withBack) { EXPECT_TRUE(WriteBmp(folder / "back.bmp", Side(kBackMark))); }
        return folder;
    }

    void Start(const fs::path& folder) { ASSERT_EQ(QxInitScanLib(TestPath("scankit"), folder.string()), 0); }

    // Takes the expected values from the sample through the same reader the kit uses. Any section
    // name other than "front" and "back" means the passport; a missing file or section gives an
    // empty map.
    static PreparedDocument::Fields SampleFields(const std::string& sample, const std::string& section)
    {
        const auto doc = ReadPreparedDocument(fs::path(TestPath("scankit-samples")) / sample / "document.txt");
        if (!doc) return {};
        const auto& fields = section == "front" ? doc->Front : section == "back" ? doc->Back : doc->Passport;
        return fields.value_or(PreparedDocument::Fields{});
    }

    // Reads the error at once, because the next successful call would set it back to 0.
    static Pass Failed(int answer) { return {answer, QxScanError(), 0, {}}; }

    // One pass of an identity-card reading, in the order the front office calls the exports.
    Pass CardPass(bool duplex)
    {
        int width = 0, height = 0, orientation = 0;
        if (int a = QxSetScannerColor(1)) return Failed(a);
        if (int a = QxGetScannerSize(width, height)) return Failed(a);
        if (int a = QxSetScannerSize(300, height + 40)) return Failed(a);
        // Clears the previous pass's scan and fields while the kit keeps its place in the side
        // order, so a second call of CardPass reads the back.
        if (int a = QxResetImage()) return Failed(a);
        if (duplex) {
            if (int a = QxSetDuplex(1)) return Failed(a);
        }
        if (int a = QxScanBmpFileEx(front_.string())) return Failed(a);
        if (int a = QxSetRegion(3)) return Failed(a);
        const int kind = QxDetectState(orientation);
        if (kind < 0) return Failed(kind);
        // Skipped for duplex, where QxDetectProcessDuplex turns both images itself; turning the
        // front here as well would turn it twice.
        if (!duplex) {
            if (int a = QxRotateImage(front_.string(), orientation)) return Failed(a);
        }
        const int a = duplex ? QxDetectProcessDuplex(front_.string(), back_.string(), kind) : QxProcessState(kind);
        if (a != 0) return Failed(a);
        Pass pass{0, 0, kind, {}};
        for (int field : kCardFields) {
            std::string text;
            if (int f = QxGetField(field, text)) return Failed(f);
            // A field the document lacks is answered with empty text and no error, so leaving out
            // empty texts makes Fields hold just what the side gave.
            if (!text.empty()) pass.Fields[field] = text;
        }
        return pass;
    }

    Pass PassportPass()
    {
        int width = 0, height = 0;
        if (int a = QxSetScannerColor(1)) return Failed(a);
        if (int a = QxGetScannerSize(width, height)) return Failed(a);
        if (int a = QxSetScannerSize(350, 800)) return Failed(a);
        if (int a = QxResetImage()) return Failed(a);
        if (int a = QxSetInOutScan(1)) return Failed(a);
        if (int a = QxScanBmpFileEx(front_.string())) return Failed(a);
        // With an empty name the 2 is ignored: the image last scanned is turned by the orientation
        // in the field file.
        if (int a = QxRotateImage("", 2)) return Failed(a);
        if (int a = QxProcessPassport()) return Failed(a);
        Pass pass;
        for (int field : kPassportFields) {
            std::string text;
            if (int f = QxGetPassportField(field, text)) return Failed(f);
            // Unlike in CardPass, empty texts are kept, so each requested number has an entry.
            pass.Fields[field] = text;
        }
        return pass;
    }

    static uint32_t Corner(const fs::path& file, int32_t x, int32_t y)
    {
        const auto image = ReadBmp(file);
        // 0 is neither mark nor paper, so an unreadable file fails the comparison instead of
        // matching by chance.
        return image ? PixelAt(*image, x, y) : 0;
    }

    // Must stay above front_ and back_: members are initialised in order of declaration, and those
    // two call dir_.File.
    TempDataFolder dir_;
    int prepared_ = 0;
    fs::path front_ = dir_.File("IDSCAN.BMP");
    fs::path back_ = dir_.File("IDSCAN-back.BMP");
};

}  // namespace

TEST_F(ScanThroughQxScanW, IdentityCardIsReadFrontThenBackAfterTurningItOver)
{
    Start(Prepare("dni"));
    EXPECT_EQ(QxIsScannerValid(), 0);
    // The prepared folder has no scanner.txt, so the default model is answered.
    EXPECT_EQ(QxGetScannerType(), 205);
    EXPECT_EQ(QxNeedCalibration(), 0);
    std::string version;
    EXPECT_EQ(QxGetLibVersion(version), 0);
    EXPECT_EQ(version, "PRAVELDOMO scankit 1.0");

    Pass front = CardPass(false);
    ASSERT_EQ(front.Answer, 0) << front.Error;
    EXPECT_EQ(front.Kind, scankit::kSpanishIdCard);
    EXPECT_EQ(Corner(front_, 0, 0), kFrontMark);
    auto expected = SampleFields("dni", "front");
    // Added by hand because the kit itself supplies field 39 when the section has none.
    expected[39] = "Front side";
    // Whole maps are compared, so a field the sample gains must also be listed in kCardFields.
    EXPECT_EQ(front.Fields, (std::map<int, std::string>(expected.begin(), expected.end())));

    Pass back = CardPass(false);  // the operator turned the card over
    ASSERT_EQ(back.Answer, 0) << back.Error;
    // The second pass writes to the same front_ file, which now holds the back.
    EXPECT_EQ(Corner(front_, 0, 0), kBackMark);
    expected = SampleFields("dni", "back");
    expected[39] = "Back side";
    EXPECT_EQ(back.Fields, (std::map<int, std::string>(expected.begin(), expected.end())));

    // What the front office turns the fields into.
    EXPECT_EQ(ProvinceNumber(back.Fields[34]), 18);
    EXPECT_EQ(ProvinceCommunityNumber(18), CommunityNumber("Andalucía"));
    EXPECT_EQ(CountryNumberIso(back.Fields[44]), HomeCountryNumber());

    EXPECT_EQ(CardPass(false).Fields[39], "Front side");  // a third pass starts again in front
}

TEST_F(ScanThroughQxScanW, ForeignerCardIsTurnedUprightAndGivesItsNameOnTheBack)
{
    Start(Prepare("nie"));  // its images lie upside down (orientation 2)
    const Pass front = CardPass(false);
    ASSERT_EQ(front.Answer, 0) << front.Error;
    // Half a turn of the 4 x 3 image takes (0, 0) to (4 - 1 - 0, 3 - 1 - 0) = (3, 2).
    EXPECT_EQ(Corner(front_, 3, 2), kFrontMark);  // the corner mark went to the opposite corner
    EXPECT_EQ(front.Fields.at(9), "X-1234567-L");
    // The front has no field 29; the pass over the back gives it.
    EXPECT_EQ(front.Fields.count(29), 0u);
    const Pass back = CardPass(false);
    ASSERT_EQ(back.Answer, 0) << back.Error;
    EXPECT_EQ(back.Fields.at(29), "JOHN");
    EXPECT_EQ(ProvinceNumber(back.Fields.at(34)), 29);
    EXPECT_EQ(CountryName(CountryNumberIso(front.Fields.at(19))), "Reino Unido");
}

TEST_F(ScanThroughQxScanW, SheetFedModelReadsBothSidesInOnePass)
{
    const fs::path folder = Prepare("dni");
    // 213 lies within the accepted range of 205 to 216, so it replaces the default.
    std::ofstream(folder / "scanner.txt") << "model=213\n";
    Start(folder);
    EXPECT_EQ(QxGetScannerType(), 213);
    EXPECT_EQ(QxSetInOutScan(0), 0);
    EXPECT_EQ(QxIsPaperOn(), 1);
    const Pass pass = CardPass(true);
    ASSERT_EQ(pass.Answer, 0) << pass.Error;
    EXPECT_EQ(Corner(front_, 0, 0), kFrontMark);
    EXPECT_EQ(Corner(back_, 0, 0), kBackMark);
    // Both sides are merged into one set of fields, which is labelled as the front.
    EXPECT_EQ(pass.Fields.at(39), "Front side");
    EXPECT_EQ(pass.Fields.at(30), "ESPAÑOLA");      // from the front
    EXPECT_EQ(pass.Fields.at(2), "CALLE MAYOR 1");  // from the back
}

TEST_F(ScanThroughQxScanW, PassportGivesEveryFieldOfItsMachineReadableZone)
{
    Start(Prepare("pasaporte", false));
    const Pass pass = PassportPass();
    ASSERT_EQ(pass.Answer, 0) << pass.Error;
    const auto expected = SampleFields("pasaporte", "passport");
    for (int field : kPassportFields) {
        SCOPED_TRACE(field);
        // at() throws if the sample lacks a requested field, so a gap in the sample fails the test
        // instead of passing as empty.
        EXPECT_EQ(pass.Fields.at(field), expected.at(field));
    }
    EXPECT_EQ(CountryName(CountryNumberIso(pass.Fields.at(4))), "Francia");
    // The mark has not moved although the pass asked for 2 turns, which shows that the document's
    // own orientation was used.
    EXPECT_EQ(Corner(front_, 0, 0), kFrontMark);
}

TEST_F(ScanThroughQxScanW, FailuresGiveTheirCodesAndNeverTheWrongDocument)
{
    struct Case {
        const char* name;
        // A function, so that each folder is prepared only when its case runs.
        std::function<fs::path()> folder;  // the scanner folder to start on
        bool passport;
        int error;
    };
    // The cases follow the order of the checks: scanner, image, field file, recognition. The last
    // two pair a valid document with the wrong kind of pass, which must be refused and not
    // answered with empty fields.
    const Case cases[] = {
        {"no folder configured", [] { return fs::path(); }, false, scankit::kNoScanner},
        {"folder missing", [this] { return dir_.File("gone"); }, false, scankit::kDriverMissing},
        {"no document inserted",
         [this] {
             const fs::path f = Prepare("dni");
             // back.bmp stays, but a new start begins with the front, so the scan must not fall
             // back to the other side.
             fs::remove(f / "front.bmp");
             return f;
         },
         false, scankit::kNoDocument},
        {"broken image",
         [this] {
             const fs::path f = Prepare("dni");
             // The file exists, so the kit finds a document and fails only on reading it: a bad
             // image, not a missing one.
             std::ofstream(f / "front.bmp", std::ios::trunc) << "BM not really";
             return f;
         },
         false, scankit::kBadImage},
        {"field file missing",
         [this] {
             const fs::path f = Prepare("dni");
             // The scan itself succeeds; detection is the first step of a card pass that needs the
             // field file.
             fs::remove(f / "document.txt");
             return f;
         },
         false, scankit::kNoFieldFile},
        {"passport without field file",
         [this] {
             const fs::path f = Prepare("pasaporte", false);
             // The rotation before recognition passes, since without a field file it turns
             // nothing; QxProcessPassport then gives the error.
             fs::remove(f / "document.txt");
             return f;
         },
         true, scankit::kNoFieldFile},
        {"passport read as a card", [this] { return Prepare("pasaporte", false); }, false, scankit::kNotRecognised},
        {"card read as a passport", [this] { return Prepare("dni"); }, true, scankit::kNotRecognised},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(QxInitScanLib(TestPath("scankit"), c.folder().string()), 0);
        const Pass pass = c.passport ? PassportPass() : CardPass(false);
        EXPECT_EQ(pass.Answer, -1);
        EXPECT_EQ(pass.Error, c.error);
        EXPECT_TRUE(pass.Fields.empty());
        // Ends this case's session before the next one starts on another folder.
        QxUnInitScanLib();
    }
}

TEST_F(ScanThroughQxScanW, NoScannerIsReportedByValidityAndPaperChecks)
{
    Start("");
    EXPECT_EQ(QxIsScannerValid(), -1);
    EXPECT_EQ(QxScanError(), scankit::kNoScanner);
    // The paper check has its own failure answer, -2, but sets the same error code.
    EXPECT_EQ(QxIsPaperOn(), -2);
    EXPECT_EQ(QxScanError(), scankit::kNoScanner);
    EXPECT_EQ(QxGetScannerType(), -1);
}

TEST_F(ScanThroughQxScanW, CallsOutOfOrderOrWithBadArgumentsAreRefused)
{
    const fs::path folder = Prepare("dni");
    Start(folder);
    std::string text = "old";
    EXPECT_EQ(QxGetField(9, text), -1);  // nothing recognised yet
    EXPECT_EQ(QxScanError(), scankit::kOutOfOrder);
    // The old text must not survive a refusal. FieldOf returns before touching it, so the export
    // above has to clear it.
    EXPECT_EQ(text, "");
    int orientation = 5;
    EXPECT_EQ(QxDetectState(orientation), -1);
    // A refused detection leaves the caller's value alone.
    EXPECT_EQ(orientation, 5);
    EXPECT_EQ(QxSetScannerColor(2), -1);
    EXPECT_EQ(QxScanError(), scankit::kBadArgument);
    // The target's folder does not exist. The failed write does not use up the front, so the scan
    // below still reads it.
    EXPECT_EQ(QxScanBmpFileEx((dir_.File("no-such-folder") / "IDSCAN.BMP").string()), -1);
    EXPECT_EQ(QxScanError(), scankit::kCannotWrite);
    EXPECT_EQ(QxScanBmpFileEx(front_.string()), 0);
    EXPECT_EQ(QxScanError(), 0);
    EXPECT_EQ(QxProcessState(151), -1);  // not the kind detected
    EXPECT_EQ(QxScanError(), scankit::kNotRecognised);
    // The kind is right, but the scan above took one side only, and that is checked before the
    // kind.
    EXPECT_EQ(QxDetectProcessDuplex(front_.string(), back_.string(), 150), -1);  // not a duplex scan
    EXPECT_EQ(QxScanError(), scankit::kOutOfOrder);
    // Refused for the number of turns before the image is read or changed.
    EXPECT_EQ(QxRotateImage(front_.string(), 9), -1);
    EXPECT_EQ(QxScanError(), scankit::kBadArgument);
}
