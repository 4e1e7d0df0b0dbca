// Identity documents read through the scanner kit over prepared documents into SCAN_RECORD.
#include "frontoffice/helpers/idscan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"
#include "libraries/scanner/geography.h"
#include "libraries/scanner/qxscanw.h"
#include "libraries/testkit/testpaths.h"
#include "platform/scankit/bmpimage.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A white image of 4 by 3 pixels with only the corner in the given colour, which is enough to make
// the front and the back different pictures.
BmpImage Side(uint32_t mark)
{
    return MakeBmp24(4, 3, [=](int32_t x, int32_t y) { return x == 0 && y == 0 ? mark : 0xFFFFFFu; });
}

class IdScanTest : public HelpersTest {
protected:
    void SetUp() override
    {
        HelpersTest::SetUp();
        // The readings leave their image, IDSCAN.BMP, in this folder, so the setting has to name a
        // place inside the test's own directory.
        ASSERT_EQ(SetIniEntry(inikey::localdata, dir_.File("local").string() + "/"), 0);
        fs::create_directories(dir_.File("local"));
    }
    // Stops the scanner even when a test has failed half way. Otherwise it would stay started for
    // the next one, and a test below relies on finding none ready.
    void TearDown() override
    {
        StopScanner();
        HelpersTest::TearDown();
    }

    // A scanner folder with a sample's field file (or the given text), its images and the model.
    fs::path Prepare(const std::string& sample, const std::string& document = {}, int model = 0, bool front = true)
    {
        // A new folder for each call, so samples prepared one after the other in a test never
        // share images or a model file.
        const fs::path folder = dir_.File("escaner-" + std::to_string(++prepared_));
        fs::create_directories(folder);
        if (document.empty())
            fs::copy_file(fs::path(TestPath("scankit-samples")) / sample / "document.txt", folder / "document.txt");
        else std::ofstream(folder / "document.txt") << document;
        // Leaving out the front image plays a sheet-fed scanner with no card in it yet.
        if (front) { EXPECT_TRUE(WriteBmp(folder / "front.bmp", Side(0xFF0000))); }
        // A passport has a single side to read, so it gets no back image.
        if (sample != "pasaporte") { EXPECT_TRUE(WriteBmp(folder / "back.bmp", Side(0x0000FF))); }
        // With model 0 no model file is written and the kit reports its default, ScanShell 600.
        if (model != 0) std::ofstream(folder / "scanner.txt") << "model=" << model << "\n";
        return folder;
    }

    void Start(const fs::path& folder)
    {
        // The setting tells the kit which folder to read, so it is stored before the start.
        ASSERT_EQ(SetIniEntry(inikey::lectordocumentos, folder.string()), 0);
        ASSERT_TRUE(StartScanner(TestPath("scankit")));
    }

    // A prompt that records what it asked and answers OK (or cancels the nth question).
    ScanPrompt Operator(int cancelAt = 0)
    {
        // The question is recorded before the comparison, so the first one counts as 1. A cancelAt
        // of 0 therefore never matches and the prompt keeps answering OK. The callback holds the
        // fixture's pointer and must not outlive the test.
        return [this, cancelAt](const std::string& text) {
            prompts_.push_back(text);
            return static_cast<int>(prompts_.size()) != cancelAt;
        };
    }

    // Collects over the whole test, so a loop that checks the questions of each sample has to
    // empty it first. The number of the question to cancel also counts from there.
    std::vector<std::string> prompts_;
    int prepared_ = 0;
};

// The cases fill this by position. Swapping two neighbouring fields of the same type would still
// compile and would compare the wrong values.
struct Expected {
    std::string Apellido1, Apellido2, Nombre, Direccion, Poblacion, Provincia;
    int32_t NumProvincia, PaisDomicilio, Comunidad, Nacionalidad;
    std::string Documento;
    uint16_t Nacimiento, Caducidad, Expedicion;
    int32_t Tipo, Sexo;
    std::string NumPersonal;
};

void ExpectRecord(const SCAN_RECORD& r, const Expected& e)
{
    EXPECT_EQ(r.Apellido1.Text(), e.Apellido1);
    EXPECT_EQ(r.Apellido2.Text(), e.Apellido2);
    EXPECT_EQ(r.Nombre.Text(), e.Nombre);
    EXPECT_EQ(r.Direccion.Text(), e.Direccion);
    EXPECT_EQ(r.Poblacion.Text(), e.Poblacion);
    EXPECT_EQ(r.Provincia.Text(), e.Provincia);
    // The unary plus turns the record's numeric field into a plain integer value that the test
    // library can compare and print.
    EXPECT_EQ(+r.NumProvincia, e.NumProvincia);
    EXPECT_EQ(+r.PaisDomicilio, e.PaisDomicilio);
    EXPECT_EQ(+r.Comunidad, e.Comunidad);
    EXPECT_EQ(+r.Nacionalidad, e.Nacionalidad);
    EXPECT_EQ(r.Documento.Text(), e.Documento);
    EXPECT_EQ(+r.FechaNacimiento, e.Nacimiento);
    EXPECT_EQ(+r.FechaCaducidad, e.Caducidad);
    EXPECT_EQ(+r.FechaExpedicion, e.Expedicion);
    EXPECT_EQ(+r.TipoDocumento, e.Tipo);
    EXPECT_EQ(+r.Sexo, e.Sexo);
    EXPECT_EQ(r.NumPersonal.Text(), e.NumPersonal);
}

}  // namespace

TEST_F(IdScanTest, AnIdentityCardAForeignersCardAndAPassportFillTheRecord)
{
    // Numbers are looked up by name and not written out. The two checks that follow keep a failed
    // lookup from passing as a match, since 0 is also what a record without a province holds.
    const int32_t spain = HomeCountryNumber(), granada = ProvinceNumber("GRANADA"), malaga = ProvinceNumber("MÁLAGA");
    ASSERT_GT(granada, 0);
    ASSERT_GT(malaga, 0);
    const std::string turn = "Da la vuelta a la tarjeta y pulse 'Ok'";
    // On the two cards the province is expected as a number with its text left empty, and the
    // community follows from that number. The passport has no address, so these stay 0. The
    // two-digit birth dates go through UnEditDate with their own masks, day first on the card and
    // month first on the passport.
    struct Case {
        std::string sample;
        bool passport;
        Expected expected;
        std::vector<std::string> prompts;
    } cases[] = {
        {"dni",
         false,
         {"ESPAÑOLA", "GARCÍA", "MARÍA JOSÉ", "CALLE MAYOR 1", "GRANADA", "", granada, spain, ProvinceCommunityNumber(granada),
          spain, "12345678Z", Day(15, 3, 1985), Day(1, 6, 2030), Day(1, 6, 2020), 1, 2, ""},
         {turn}},
        {"nie",
         false,
         {"SMITH", "", "JOHN", "AVENIDA DEL MAR 5", "MARBELLA", "", malaga, spain, ProvinceCommunityNumber(malaga),
          CountryNumberIso("GBR"), "X1234567L", UnEditDate("24-12-70", "JDD-MM-AA"), Day(31, 1, 2029), 0, 5, 1, ""},
         {turn}},
        {"pasaporte",
         true,
         {"DUPONT", "", "JEAN PIERRE", "", "", "", 0, 0, 0, CountryNumberIso("FRA"), "21AB34567",
          UnEditDate("07-14-79", "JMM-DD-AA"), Day(28, 2, 2031), 0, 2, 1, "79071412345"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        prompts_.clear();
        Start(Prepare(c.sample));
        SCAN_RECORD rec;
        std::memset(&rec, 0xAB, sizeof rec);  // the reading clears what was there
        ASSERT_EQ(c.passport ? LeerPasaporte(rec, Operator()) : LeerCarnet(rec, false, Operator()), 0) << ScanErrorText();
        ExpectRecord(rec, c.expected);
        EXPECT_EQ(prompts_, c.prompts);
        EXPECT_TRUE(fs::exists(dir_.File("local") / "IDSCAN.BMP"));
        // The next sample starts the scanner again on another folder.
        StopScanner();
    }
}

TEST_F(IdScanTest, TheSheetFedModelAsksForTheCardAndReadsBothSidesInOnePassWhenDuplex)
{
    // Model 213 is the sheet-fed one, reported as ScanShell 3000, and it begins without a front
    // image.
    const fs::path folder = Prepare("dni", {}, 213, false);
    Start(folder);
    // One pass for both sides needs this setting and the model together; the next test has the
    // same setting on the default model and stays off.
    ASSERT_EQ(SetIniEntry(inikey::duplexscan, "1"), 0);
    ASSERT_TRUE(IsDuplexScan());
    SCAN_RECORD rec;
    // The operator inserts the card at the first request.
    const int result = LeerCarnet(rec, true, [&](const std::string& text) {
        prompts_.push_back(text);
        // Writing the front image is the insertion of the card. Its success is also the answer to
        // the prompt, so a failed write would count as a cancel.
        return WriteBmp(folder / "front.bmp", Side(0xFF0000));
    });
    ASSERT_EQ(result, 0) << ScanErrorText();
    EXPECT_THAT(prompts_, ElementsAre("Inserte carnet y pulse 'Ok'"));  // no turning over
    EXPECT_EQ(rec.Documento.Text(), "12345678Z");
    // An address field filled without a request to turn the card over shows that the back was read
    // too.
    EXPECT_EQ(rec.Poblacion.Text(), "GRANADA");
    EXPECT_EQ(rec.Apellido2.Text(), "GARCÍA");
    EXPECT_EQ(ScannerModelName(), "ScanShell 3000");
}

TEST_F(IdScanTest, DuplexSettingHasNoEffectOnOtherModels)
{
    Start(Prepare("dni"));
    ASSERT_EQ(SetIniEntry(inikey::duplexscan, "1"), 0);
    EXPECT_FALSE(IsDuplexScan());
    EXPECT_EQ(ScannerModelName(), "ScanShell 600");
    EXPECT_EQ(ScannerLibVersion(), "PRAVELDOMO scankit 1.0");
}

TEST_F(IdScanTest, ANotReadyScannerIsAFailureWithAnEmptyRecord)
{
    SCAN_RECORD rec;
    std::memset(&rec, 0xAB, sizeof rec);
    ASSERT_FALSE(IsScannerReady());
    // Nothing has been started, so the reading fails before it asks the operator anything, yet it
    // still clears the filled record. The comparison below covers all its bytes.
    EXPECT_EQ(LeerCarnet(rec, false, Operator()), -1);
    EXPECT_EQ(ScanErrorText(), "Escaner no encontrado");
    EXPECT_EQ(LeerPasaporte(rec, Operator()), -1);
    const SCAN_RECORD empty{};
    EXPECT_EQ(std::memcmp(&rec, &empty, sizeof rec), 0);
    EXPECT_THAT(prompts_, IsEmpty());
    EXPECT_EQ(ScannerModelName(), "");
}

TEST_F(IdScanTest, CancellingAPromptEndsTheReadingKeepingWhatWasRead)
{
    Start(Prepare("dni"));
    SCAN_RECORD rec;
    // The first question is the request to turn the card over, so refusing it leaves the front's
    // number in place and the back's address empty. The result differs from the -1 of a failed
    // reading.
    EXPECT_EQ(LeerCarnet(rec, false, Operator(1)), kLecturaCancelada);
    EXPECT_EQ(rec.Documento.Text(), "12345678Z");  // the front was read
    EXPECT_EQ(rec.Direccion.Text(), "");
    StopScanner();

    // Without an operator the sheet-fed model's wait for paper ends at once.
    Start(Prepare("dni", {}, 213, false));
    EXPECT_EQ(LeerCarnet(rec, false), kLecturaCancelada);
}

TEST_F(IdScanTest, AWrongCheckLetterEndsTheReadingWithAWarning)
{
    // The number is stripped of its spaces and dash before the letter is judged, and the warning
    // shows it that way. 12345678 leaves 14 modulo 23, which calls for Z and not A. The reading
    // ends on the front, before the request to turn the card over.
    Start(Prepare("dni", "kind=150\norientation=0\n[front]\n9=12 345 678-A\n29=ANA\n[back]\n2=CALLE 1\n"));
    SCAN_RECORD rec;
    EXPECT_EQ(LeerCarnet(rec, false, Operator()), -1);
    EXPECT_THAT(Messages(), ElementsAre("DNI no leido correctamente, reintentalo otra vez 12345678A"));
    EXPECT_THAT(prompts_, IsEmpty());
}

TEST_F(IdScanTest, AnotherKindOfCardIsReadInOnePassAsOtherCard)
{
    // The text does contain a back with an address, so the empty address expected below proves
    // that the side was not read.
    Start(Prepare("dni", "kind=7\norientation=0\n[front]\n9=AB-123\n29=ANNA\n31=MÜLLER\n16=F\n19=DEU\n44=DEU\n"
                         "[back]\n2=HAUPTSTRASSE 3\n"));
    SCAN_RECORD rec;
    ASSERT_EQ(LeerCarnet(rec, false, Operator()), 0) << ScanErrorText();
    EXPECT_EQ(+rec.TipoDocumento, 4);
    EXPECT_EQ(rec.Documento.Text(), "AB-123");  // only Spanish cards are cleaned
    EXPECT_EQ(rec.Nombre.Text(), "ANNA");
    EXPECT_EQ(rec.Apellido1.Text(), "MÜLLER");
    EXPECT_EQ(+rec.Nacionalidad, CountryNumberIso("DEU"));
    EXPECT_EQ(rec.Direccion.Text(), "");  // the back is never asked for
    EXPECT_THAT(prompts_, IsEmpty());
}

TEST_F(IdScanTest, AHomeCountryPassportSplitsTheSurnamesAndCompletesItsNumber)
{
    // Both surnames arrive together in one field and have to be split. The number comes as
    // XA1234567: the leading X goes and the letter for its seven digits is added, which gives
    // A1234567L.
    Start(Prepare("pasaporte", "[passport]\n4=ESP\n6=01-02-90\n7=01-02-30\n12=\n16=F\n29=LUCIA\n31=GARCIA LOPEZ\n"
                               "33=P<ESPGARCIA<LOPEZ<<LUCIA\n41=XA1234567\n"));
    SCAN_RECORD rec;
    ASSERT_EQ(LeerPasaporte(rec, Operator()), 0) << ScanErrorText();
    EXPECT_EQ(rec.Apellido1.Text(), "GARCIA");
    EXPECT_EQ(rec.Apellido2.Text(), "LOPEZ");
    EXPECT_EQ(+rec.Sexo, 2);
    EXPECT_EQ(rec.Documento.Text(), std::string("A1234567") + GetDniLetra("1234567"));
    EXPECT_EQ(+rec.Nacionalidad, HomeCountryNumber());
}

TEST_F(IdScanTest, ErrorAndModelTextsComeFromTheCodeTable)
{
    EXPECT_EQ(ScanCodeText(128), "No existe turina GetAcuracy");
    EXPECT_EQ(ScanCodeText(301), "País no reconocido");
    EXPECT_EQ(ScanCodeText(402), "");
    Start(Prepare("dni", "kind=150\n"));  // a field file the kit cannot recognise
    SCAN_RECORD rec;
    // Only the sign is checked, because the exact number is the kit's. A code without a text of
    // its own gives the general message with that number at the end.
    EXPECT_LT(LeerCarnet(rec, false, Operator()), 0);
    EXPECT_EQ(ScanErrorText(), "Error desconocido " + std::to_string(QxScanError()));
}
