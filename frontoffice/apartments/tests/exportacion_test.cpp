// export.csv on the embedded database against its golden files, written by hand from the field
// tables: owners then apartments; texts that would run as formulas; an empty file without owners
// and links; a file that cannot be written leaving the previous one as it was.
#include "frontoffice/apartments/exportacion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"
#include "libraries/testkit/testpaths.h"

namespace {

namespace fs = std::filesystem;

std::string ExpCsvGolden(const char* name) { return FileText(fs::path(TestPath("apartments-golden")) / name); }

class ExportacionCsvTest : public FrontOfficeTest {
protected:
    ExportacionCsvTest() : FrontOfficeTest(Opener::Kit) {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        local_ = DataDir() / "local";
        fs::create_directories(local_);
        ASSERT_EQ(SetIniEntry(inikey::localdata, local_.string() + "/"), 0);
    }

    struct ExpOwner {
        int32_t numero;
        const char *apellido1, *apellido2, *nombre, *documento;
        int32_t pais;
        int16_t nacionalidad;
        const char *direccion, *postal, *poblacion;
        int32_t provinciaNum;
        const char *provincia, *telefono, *email;
    };
    static void ExpAddOwner(const ExpOwner& o)
    {
        CL_RECORD cl = Client(o.numero, o.apellido1, o.nombre, o.documento);
        cl.Pais = o.pais;
        cl.Nacionalidad = o.nacionalidad;
        cl.ProvinciaNum = o.provinciaNum;
        cl.Propietario = 1;
        ASSERT_TRUE(cl.Apellido2.SetText(o.apellido2));
        ASSERT_TRUE(cl.Poblacion.SetText(o.poblacion));
        ASSERT_TRUE(cl.Provincia.SetText(o.provincia));
        ASSERT_TRUE(cl.Direccion.SetText(o.direccion));
        ASSERT_TRUE(cl.CodigoPostal.SetText(o.postal));
        ASSERT_TRUE(cl.Telefono.SetText(o.telefono));
        ASSERT_TRUE(cl.EMail.SetText(o.email));
        ASSERT_NE(Add(cl), 0);
    }

    // Owners 7 (Spanish, country 0 and nationality 45, province 4, a ";" in the address) and 9
    // (country 620, province as text, a line break in the address, no telephone or e-mail), client
    // 8 no owner; apartment 101 of 7 in periods 1..12 and of 9 in 13..24, 102 of 9 in period 24
    // only (and in a period 25), 555 of 7 in period 3 and not in HABDEF.
    void ExpFill()
    {
        ExpAddOwner({7, "Pérez", "Gil", "José", "12345678Z", 0, 45, "Calle Mayor; 5", "04001", "Roquetas", 4, "no se escribe",
                     "950123456", "jose@correo.es"});
        ExpAddOwner({9, "Silva", "", "Joao", "P1234567", 620, 3, "Rua Augusta\r\n10", "", "Lisboa", 0, "Lisboa", "", ""});
        ASSERT_NE(Add(Client(8, "López", "Luis", "22222222J")), 0);

        for (auto [hab, tipo] : {std::pair{101, 1}, std::pair{102, 2}}) {
            HD_RECORD hd{};
            hd.Estado = ' ';
            hd.Numero = hab;
            hd.Tipo = tipo;
            TSyncTable& t = SyncCatalog().Table("HABDEF");
            t.Rec<HD_RECORD>() = hd;
            ASSERT_EQ(t.Add(), 0);
        }
        for (int p = 1; p <= 24; ++p) ASSERT_NE(Add(OwnerLink(p <= 12 ? 7 : 9, 101, p)), 0);
        ASSERT_NE(Add(OwnerLink(9, 102, 24)), 0);
        ASSERT_NE(Add(OwnerLink(7, 102, 25)), 0);
        ASSERT_NE(Add(OwnerLink(7, 555, 3)), 0);
    }

    fs::path local_;
};

TEST_F(ExportacionCsvTest, OwnersAndApartmentsMatchTheGoldenFileInTheLocalDataFolder)
{
    ExpFill();
    ASSERT_EQ(RutaExportacion(), local_.string() + "/export.csv");
    // A relative local folder lies in the data folder, wherever the program was started from.
    ASSERT_EQ(SetIniEntry(inikey::localdata, "local/"), 0);
    EXPECT_EQ(fs::path(RutaExportacion()), DataFolder() / "local/export.csv");
    ASSERT_EQ(SetIniEntry(inikey::localdata, local_.string() + "/"), 0);
    ASSERT_EQ(EscribirExportacion(""), 0);
    EXPECT_EQ(FileText(local_ / "export.csv"), ExpCsvGolden("export.csv"));
    // Only the file: no temporary or previous copy left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(local_), fs::directory_iterator()), 1);
    // A second run replaces it whole.
    ASSERT_EQ(EscribirExportacion(""), 0);
    EXPECT_EQ(FileText(local_ / "export.csv"), ExpCsvGolden("export.csv"));
}

// Texts a spreadsheet would take for formulas (starting with "=", "+", "-", "@") go out behind a
// "'" (they used to run as formulas); texts that are plain numbers, negative ones too, stay
// numbers. The golden file is written from the field table.
TEST_F(ExportacionCsvTest, FormulaLikeTextsGoOutAsTextAndNumbersStayNumbers)
{
    ExpAddOwner({31, "=HYPERLINK(\"http://x\")", "@Gil", "+Ana", "-X1234567", 0, 45, "=1+1", "-4001", "@Roquetas", 0, "+Almeria",
                 "-950123456", "@correo.es"});
    ExpAddOwner({32, "Ruiz", "", "Luis", "12345678Z", 0, 45, "Calle 1", "04001", "Roquetas", 0, "Almeria", "+34950123456", ""});
    ASSERT_EQ(EscribirExportacion(""), 0);
    EXPECT_EQ(FileText(local_ / "export.csv"), ExpCsvGolden("export_formulas.csv"));
}

// Formulas behind a double quote or blanks: an unquoted field opening with a quote is read as a
// quoted one, so they go out behind a "'" too. The golden file is written from the field table.
TEST_F(ExportacionCsvTest, FormulasBehindQuotesAndBlanksGoOutAsText)
{
    ExpAddOwner({33, "\"=2+3\"", " =Gil", "\"@Ana", "X1", 0, 45, "\"+Calle 2\"", "04002", " @Roquetas", 0, "Almeria", "950123456",
                 "\"=correo"});
    ASSERT_EQ(EscribirExportacion(""), 0);
    EXPECT_EQ(FileText(local_ / "export.csv"), ExpCsvGolden("export_quoted_formulas.csv"));
}

TEST_F(ExportacionCsvTest, NoOwnersAndNoLinksGiveAnEmptyFile)
{
    ASSERT_NE(Add(Client(8)), 0);  // a client who owns nothing
    {
        std::ofstream old(local_ / "export.csv", std::ios::binary);
        old << "1;8\r\n";
    }
    ASSERT_EQ(EscribirExportacion(""), 0);
    ASSERT_TRUE(fs::exists(local_ / "export.csv"));
    EXPECT_EQ(fs::file_size(local_ / "export.csv"), 0u);
}

// The temporary file cannot be made (a folder stands in its way): the previous export.csv stays.
TEST_F(ExportacionCsvTest, AFileThatCannotBeWrittenLeavesThePreviousOneAsItWas)
{
    ExpFill();
    {
        std::ofstream old(local_ / "export.csv", std::ios::binary);
        old << "anterior\r\n";
    }
    fs::create_directory(local_ / "export.csv.tmp");
    EXPECT_NE(EscribirExportacion(""), 0);
    EXPECT_EQ(FileText(local_ / "export.csv"), "anterior\r\n");
    EXPECT_FALSE(fs::exists(local_ / "export.csv.ant"));
}

}  // namespace
