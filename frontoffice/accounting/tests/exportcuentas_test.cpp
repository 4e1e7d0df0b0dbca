// The account masters of an export: collected once per account by the current company's writer
// and written at closing in each program's layout, into the export folders of the test's data folder.
#include "frontoffice/accounting/exportcuentas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frontoffice/accounting/resolucioncuentas.h"
#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/testkit/filetext.h"
#include "registrosexport.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The names are sorted because a directory iterator returns them in no fixed order and the tests
// compare whole lists. Subfolders count as entries too, but their contents are not listed.
std::vector<std::string> Ficheros(const fs::path& carpeta)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(carpeta)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Pads with blanks on the right up to n characters: "Calle Mayor" has 11, so for 30 it gets 19
// more. The text must not be longer than n, because the unsigned subtraction would wrap to a huge
// count.
std::string Derecha(std::string s, std::size_t n) { return s.append(n - s.size(), ' '); }

// The holder data behind the expected records below. The post code has four digits and Provincia
// stays 0 from the value initialization; the checks on padding and provinces depend on both. A
// test that needs another value changes its own copy before handing it over.
CUENTA_RECORD Cuenta(const char* cuenta, const char* nombre)
{
    CUENTA_RECORD c{};
    EXPECT_TRUE(c.Cuenta.SetText(cuenta));
    EXPECT_TRUE(c.Nombre.SetText(nombre));
    EXPECT_TRUE(c.Domicilio.SetText("Calle Mayor 12"));
    EXPECT_TRUE(c.CodPostal.SetText("3001"));
    EXPECT_TRUE(c.Poblacion.SetText("Alicante"));
    EXPECT_TRUE(c.Telefono.SetText("965 12 34 56"));
    EXPECT_TRUE(c.Fax.SetText("1234"));
    EXPECT_TRUE(c.Nif.SetText("B12345678"));
    EXPECT_TRUE(c.Texto1.SetText("reservas@ejemplo.es"));
    EXPECT_TRUE(c.Texto2.SetText("www.ejemplo.es"));
    return c;
}

class ExportCuentasTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        carpeta_ = DataDir() / "conta";
        fs::create_directories(carpeta_);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body with its export still open, so it is discarded
        // here, before the base class takes its own part down.
        if (ContabilidadAbierta()) DescartarContabilidad();
        FrontOfficeTest::TearDown();
    }
    // An account-masters-only export of the program into carpeta_, insert digit 9 at position 5.
    void Abrir(int programa, bool soloCuentas = true)
    {
        TParametrosContables p;
        p.TipoContabilidad = programa;
        p.DirContabilidad = carpeta_.string();
        p.DiarioConta = 3;
        p.Digito = "9";
        p.PosDigito = 5;
        p.FechaExportacion = Day(14, 12, 2026);
        p.SoloCuentas = soloCuentas;
        // A failed ASSERT in this helper ends the helper alone; the test body goes on after the
        // call.
        ASSERT_EQ(AbrirContabilidad(std::move(p)), 0);
    }
    std::string Texto(const char* fichero) { return FileText(carpeta_ / fichero); }

    fs::path carpeta_;
};

TEST_F(ExportCuentasTest, AnAccountIsWrittenOnceWithItsFirstDataAndTheInsertDigit)
{
    Abrir(3);
    EXPECT_TRUE(AceptaCuentas());
    EXPECT_FALSE(CuentaExportada("4300012"));
    // The digit 9 takes the place of the fifth character: 4300012 is written as 4300912 and
    // 4300013 as 4300913, so the account keeps its seven characters.
    ExportCuenta(Cuenta("4300012", "Viajes Sol"));
    ExportCuenta(Cuenta("4300012", "Otro nombre"));  // the same account again: ignored
    ExportCuenta(Cuenta("4300013", "Viajes Luna"));
    EXPECT_TRUE(CuentaExportada("4300012"));   // compared as handed over,
    EXPECT_FALSE(CuentaExportada("4300912"));  // not as written
    ASSERT_EQ(CerrarContabilidad(), 0);

    // Each record has 15 quoted fields, the empty ones included, and ends in CRLF. This layout
    // leaves the post code at its four digits.
    const std::string uno = "\"4300912\";\"Viajes Sol\";\"S\";\"B12345678\";\"Calle Mayor 12\";\"3001\";\"Alicante\";"
                            "\"965 12 34 56\";\"\";\"1234\";\"\";\"\";\"\";\"reservas@ejemplo.es\";\"www.ejemplo.es\"\r\n";
    const std::string dos = "\"4300913\";\"Viajes Luna\";\"S\";\"B12345678\";\"Calle Mayor 12\";\"3001\";\"Alicante\";"
                            "\"965 12 34 56\";\"\";\"1234\";\"\";\"\";\"\";\"reservas@ejemplo.es\";\"www.ejemplo.es\"\r\n";
    EXPECT_EQ(Texto("cuentas.exp"), uno + dos);
    EXPECT_THAT(Ficheros(carpeta_), ElementsAre("cuentas.exp"));  // no journal in this mode
}

TEST_F(ExportCuentasTest, AQuoteInAHolderTextKeepsTheFieldCount)
{
    // A double quote inside a text would end its field early and split the record.
    for (int programa : {3, 11}) {
        SCOPED_TRACE(programa);
        Abrir(programa);
        CUENTA_RECORD c = Cuenta("4300012", "Hotel \"El Pino\"");
        ExportCuenta(c);
        ASSERT_EQ(CerrarContabilidad(), 0);
        const std::string texto = Texto(programa == 3 ? "cuentas.exp" : "cuentas.csv");
        // Each quote becomes one blank, so the text keeps its length: two blanks stand before El
        // and one after Pino.
        EXPECT_THAT(texto, HasSubstr("\"Hotel  El Pino \""));
        // The quotes left are the ones around the fields, two for each: 15 fields make 30 in
        // cuentas.exp and 11 fields make 22 in cuentas.csv.
        EXPECT_EQ(std::count(texto.begin(), texto.end(), '"'), programa == 3 ? 30 : 22);
    }
    // The loop ended with program 11, so its file is still in the folder. This layout carries the
    // name twice, and both copies must have lost their quotes.
    EXPECT_EQ(Texto("cuentas.csv"), "\"4300912\";\"Hotel  El Pino \";\"1\";\"\";\"\";\"B12345678\";\"Hotel  El Pino \";"
                                    "\"Calle Mayor 12\";\"3001\";\"Alicante\";\"965 12 34 56\"\r\n");
}

// A holder's text a spreadsheet would take for a formula goes out behind a "'" in the quoted
// account files; a number stays a number.
TEST_F(ExportCuentasTest, AFormulaLikeHolderTextGoesOutAsText)
{
    Abrir(11);
    CUENTA_RECORD c = Cuenta("4300012", "=SUMA(A1)");
    ASSERT_TRUE(c.Poblacion.SetText("@Alicante"));
    ASSERT_TRUE(c.Telefono.SetText("+34965123456"));
    ExportCuenta(c);
    ASSERT_EQ(CerrarContabilidad(), 0);
    // Both copies of the name get the apostrophe, and so does the town. The telephone starts with
    // a plus sign but is otherwise all digits, so it goes out unchanged.
    EXPECT_EQ(Texto("cuentas.csv"), "\"4300912\";\"'=SUMA(A1)\";\"1\";\"\";\"\";\"B12345678\";\"'=SUMA(A1)\";"
                                    "\"Calle Mayor 12\";\"3001\";\"'@Alicante\";\"+34965123456\"\r\n");
}

TEST_F(ExportCuentasTest, ContaPlusPadsAFourDigitPostCodeAndTakesItsProvince)
{
    // largo is the whole length of a record, with the CRLF that ends it counted in.
    struct Caso {
        int programa;
        std::size_t largo;
    };
    // The four programs write the same file name into the same folder. Finding two records on each
    // pass also shows that a new export replaces the earlier file instead of adding to it.
    for (const Caso c : {Caso{8, 162}, Caso{13, 163}, Caso{14, 184}, Caso{18, 209}}) {
        SCOPED_TRACE(c.programa);
        Abrir(c.programa);
        ExportCuenta(Cuenta("4300012", "Viajes Sol"));
        CUENTA_RECORD conProvincia = Cuenta("4300013", "Viajes Luna");
        conProvincia.Provincia = 28;  // a province already set: the post code stays
        ExportCuenta(conProvincia);
        ASSERT_EQ(CerrarContabilidad(), 0);
        const auto r = Registros(Texto("xsubcta.txt"), c.largo);
        ASSERT_EQ(r.size(), 2u);
        // Col counts columns from 1, as the layouts do, and takes the start and the length.
        EXPECT_EQ(Col(r[0], 1, 12), "4300912     ");
        EXPECT_EQ(Col(r[0], 13, 10), "Viajes Sol");
        EXPECT_EQ(Col(r[0], 53, 9), "B12345678");
        EXPECT_EQ(Col(r[0], 68, 14), "Calle Mayor 12");
        EXPECT_EQ(Col(r[0], 103, 8), "Alicante");
        // With Provincia at 0 the province comes from the post code: 3001 is padded to 03001, and
        // 03 is Alicante.
        EXPECT_EQ(Col(r[0], 128, 20), "Alicante/Alacant    ");
        EXPECT_EQ(Col(r[0], 148, 5), "03001");
        EXPECT_EQ(Col(r[0], 153, 8), "F     FF");
        // Of the four lengths only 209, that of program 18, reaches column 195; the guard keeps
        // the shorter records from being read past their end.
        if (c.largo > 195) { EXPECT_EQ(Col(r[0], 195, 1), c.programa == 18 ? "F" : " "); }
        EXPECT_EQ(r[0].substr(c.largo - 2), "\r\n");
        EXPECT_EQ(Col(r[1], 128, 20), "Madrid              ");
        EXPECT_EQ(Col(r[1], 148, 5), "3001 ");
    }
}

TEST_F(ExportCuentasTest, InfoconWritesTheDigitsOfTheTelephones)
{
    Abrir(7);
    CUENTA_RECORD c = Cuenta("4300012", "Viajes Sol");
    ASSERT_TRUE(c.CodPostal.SetText("03001"));
    ExportCuenta(c);
    CUENTA_RECORD sinCodigo = Cuenta("4300013", "Viajes Luna");
    // With letters in the post code no province can be taken from it, and Provincia is 0 as well,
    // so the province columns must stay blank.
    ASSERT_TRUE(sinCodigo.CodPostal.SetText("A-100"));
    ExportCuenta(sinCodigo);
    ASSERT_EQ(CerrarContabilidad(), 0);
    const auto r = Registros(Texto("infoiva.fm"), 212);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(Col(r[0], 1, 16), "4300912        1");
    EXPECT_EQ(Col(r[0], 17, 10), "Viajes Sol");
    EXPECT_EQ(Col(r[0], 57, 9), "B12345678");
    EXPECT_EQ(Col(r[0], 71, 14), "Calle Mayor 12");
    EXPECT_EQ(Col(r[0], 114, 5), "03001");
    EXPECT_EQ(Col(r[0], 119, 8), "Alicante");
    EXPECT_EQ(Col(r[0], 139, 20), "Alicante/Alacant    ");
    EXPECT_EQ(Col(r[0], 159, 10), "965123456 ");  // the blanks between the groups dropped
    EXPECT_EQ(Col(r[0], 169, 9), "000001234");    // a four-digit number: five leading zeros
    EXPECT_EQ(Col(r[0], 211, 2), "\r\n");
    EXPECT_EQ(Col(r[1], 139, 20), std::string(20, ' '));  // a post code that names no province
}

TEST_F(ExportCuentasTest, A3TakesTheHouseNumberOffTheAddress)
{
    // This program has no account file of its own: with or without the journal the accounts go
    // into SUENLACE.DAT, and with no entries made they are its only records.
    for (bool soloCuentas : {true, false}) {
        SCOPED_TRACE(soloCuentas);
        Abrir(9, soloCuentas);
        ExportCuenta(Cuenta("4300012", "Viajes Sol"));
        CUENTA_RECORD sinNumero = Cuenta("4300013", "Viajes Luna");
        ASSERT_TRUE(sinNumero.Domicilio.SetText("Plaza Nueva"));
        sinNumero.Provincia = 3;
        ExportCuenta(sinNumero);
        ASSERT_EQ(CerrarContabilidad(), 0);
        const auto r = Registros(Texto("SUENLACE.DAT"), 256);  // its journal file
        ASSERT_EQ(r.size(), 2u);
        // The eight digits before the C are the export date given in Abrir, 14-12-2026, as year,
        // month and day.
        EXPECT_EQ(Col(r[0], 1, 15), "30000320261214C");
        EXPECT_EQ(Col(r[0], 16, 12), "4300912     ");
        EXPECT_EQ(Col(r[0], 28, 10), "Viajes Sol");
        EXPECT_EQ(Col(r[0], 58, 1), "N");
        EXPECT_EQ(Col(r[0], 78, 9), "B12345678");
        // The address is split at its last part: "Calle Mayor" fills the 30 columns of the street
        // and 12 goes to the number's own five columns. "Plaza Nueva" has no number, so the second
        // record leaves those blank.
        EXPECT_EQ(Col(r[0], 94, 30), Derecha("Calle Mayor", 30));
        EXPECT_EQ(Col(r[0], 124, 5), "12   ");
        EXPECT_EQ(Col(r[0], 135, 8), "Alicante");
        EXPECT_EQ(Col(r[0], 155, 5), "3001 ");
        // Unlike the ContaPlus layouts, this one takes no province from the post code: 3001 stays
        // as it is and the province is blank until Provincia is set.
        EXPECT_EQ(Col(r[0], 160, 15), std::string(15, ' '));  // province 0
        EXPECT_EQ(Col(r[0], 178, 12), "965 12 34 56");
        EXPECT_EQ(Col(r[0], 194, 4), "1234");
        EXPECT_EQ(Col(r[0], 206, 19), "reservas@ejemplo.es");
        EXPECT_EQ(Col(r[0], 253, 4), "EN\r\n");
        EXPECT_EQ(Col(r[1], 94, 30), Derecha("Plaza Nueva", 30));
        EXPECT_EQ(Col(r[1], 124, 5), "     ");
        // "Alicante/Alacant" has 16 characters and the field 15, so the last one is cut.
        EXPECT_EQ(Col(r[1], 160, 15), "Alicante/Alacan");
    }
}

TEST_F(ExportCuentasTest, LogoContaEndsTheAccountsWithTheAsteriskRecord)
{
    Abrir(15);
    ExportCuenta(Cuenta("4300012", "Viajes Sol"));
    ASSERT_EQ(CerrarContabilidad(), 0);
    const auto r = Registros(Texto("cuentas.lcx"), 234);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(Col(r[0], 1, 10), "4300912   ");
    EXPECT_EQ(Col(r[0], 11, 10), "Viajes Sol");
    EXPECT_EQ(Col(r[0], 104, 30), Derecha("", 30));
    EXPECT_EQ(Col(r[0], 135, 5), "3001 ");
    EXPECT_EQ(Col(r[0], 141, 9), "B12345678");
    EXPECT_EQ(Col(r[0], 151, 9), "965 12 34");
    // The closing record is as long as an account's: 9 asterisks, 223 blanks and CRLF make 234.
    EXPECT_EQ(r[1], "*********" + std::string(223, ' ') + "\r\n");
}

TEST_F(ExportCuentasTest, CoivaWinWritesTwoRecordsPerAccount)
{
    Abrir(16);
    ExportCuenta(Cuenta("4300012", "Viajes del Sol y de la Luna, S.A."));
    ASSERT_EQ(CerrarContabilidad(), 0);
    // One account gives one record in each of two files, with the holder's data here and the
    // account with its amounts in COCUENXX.TXT.
    const auto datos = Registros(Texto("CODATOXX.TXT"), 131);
    ASSERT_EQ(datos.size(), 1u);
    EXPECT_EQ(Col(datos[0], 1, 18), "4300912  B12345678");
    EXPECT_EQ(Col(datos[0], 24, 14), "Calle Mayor 12");
    EXPECT_EQ(Col(datos[0], 129, 3), "C\r\n");
    const auto cuentas = Registros(Texto("COCUENXX.TXT"), 1102);
    ASSERT_EQ(cuentas.size(), 1u);
    EXPECT_EQ(Col(cuentas[0], 1, 9), "4300912  ");
    // Three fields side by side: the name cut to 30 characters, the name again cut to 20, and the
    // first four digits of the account in 8 columns, 58 in all.
    EXPECT_EQ(Col(cuentas[0], 10, 58), std::string("Viajes del Sol y de la Luna, S") + "Viajes del Sol y de " + "4300    ");
    EXPECT_EQ(Col(cuentas[0], 68, 24), "        0.00           0");
    // The amounts repeat in groups of 24 columns from column 68 up to 1099, which makes 43 groups.
    // The first and the last are checked, so a wrong number of groups would shift this one.
    EXPECT_EQ(Col(cuentas[0], 1076, 24), "        0.00           0");
    EXPECT_EQ(Col(cuentas[0], 1100, 3), "C\r\n");
}

TEST_F(ExportCuentasTest, NoAccountFileWithoutAccountsOrWhenTheExportIsDiscarded)
{
    Abrir(3);
    // An export that was handed no account still closes without error, but makes no file.
    ASSERT_EQ(CerrarContabilidad(), 0);
    EXPECT_THAT(Ficheros(carpeta_), IsEmpty());

    Abrir(15);
    ExportCuenta(Cuenta("4300012", "Viajes Sol"));
    DescartarContabilidad();
    EXPECT_THAT(Ficheros(carpeta_), IsEmpty());

    Abrir(1);  // a program without account layout takes none
    EXPECT_FALSE(AceptaCuentas());
    ASSERT_EQ(CerrarContabilidad(), 0);
    EXPECT_FALSE(AceptaCuentas());  // nor does a closed export
    // Where no accounts are taken, each one counts as exported already, so a caller that asks
    // first does not hand any over.
    EXPECT_TRUE(CuentaExportada("4300012"));
}

TEST_F(ExportCuentasTest, AnAccountFileThatCannotBeMadeDiscardsTheRun)
{
    // Lost silently, the accounts would never reach the accounting program.
    fs::create_directories(carpeta_ / "cuentas.lcx.tmp");  // a folder where the file must go
    // The journal is part of this export too, so the check at the end can show that a failed
    // account file takes the journal with it.
    Abrir(15, false);
    ExportCuenta(Cuenta("4300012", "Viajes Sol"));
    EXPECT_EQ(CerrarContabilidad(), kExportacionConErrores);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("cuentas.lcx")));
    EXPECT_THAT(Ficheros(carpeta_), ElementsAre("cuentas.lcx.tmp"));  // not even the journal kept
}

TEST_F(ExportCuentasTest, EachCompanyCollectsTheAccountsHandedWhileItIsCurrent)
{
    const fs::path otra = DataDir() / "conta2";
    fs::create_directories(otra);
    TParametrosContables p;
    p.TipoContabilidad = 8;
    p.SoloCuentas = true;
    // Each company has its own writer and folder, and SociedadActual chooses which writer gets an
    // account.
    p.RegistrarAf(std::make_unique<TAf>(1, carpeta_.string()));
    p.RegistrarAf(std::make_unique<TAf>(2, otra.string()));
    ASSERT_EQ(AbrirContabilidad(std::move(p)), 0);
    EstadoContable().SociedadActual = 2;
    ExportCuenta(Cuenta("4300012", "Viajes Sol"));
    EXPECT_FALSE(CuentaExportada("4300013"));
    EstadoContable().SociedadActual = 3;  // no writer: ignored, and callers need not retry
    EXPECT_TRUE(CuentaExportada("4300013"));
    ExportCuenta(Cuenta("4300013", "Viajes Luna"));
    ASSERT_EQ(CerrarContabilidad(), 0);
    // Company 1 was never current while accounts were handed over, so its folder gets no file.
    EXPECT_THAT(Ficheros(carpeta_), IsEmpty());
    EXPECT_EQ(Registros(FileText(otra / "xsubcta.txt"), 162).size(), 1u);
    EXPECT_EQ(Col(FileText(otra / "xsubcta.txt"), 1, 12), "4300012     ");  // company writers have no insert digit
}

TEST_F(ExportCuentasTest, HoldersReachTheExportAsAccountMasters)
{
    AG_RECORD ag = Agency(7, "Viajes Sol");
    ASSERT_TRUE(ag.Cuenta.SetText("4300007"));
    ASSERT_TRUE(ag.NombreFiscal.SetText("Sol Viajes S.L."));
    ASSERT_TRUE(ag.Direccion.SetText("Calle Mayor 12"));
    ASSERT_TRUE(ag.CodigoPostal.SetText("03001"));
    ASSERT_TRUE(ag.PoblacionFiscal.SetText("Elche"));     // the billing town
    ASSERT_TRUE(ag.ProvinciaFiscal.SetText("Alicante"));  // province or country: not the town
    ASSERT_TRUE(ag.Poblacion.SetText("Alicante"));
    ASSERT_TRUE(ag.Telefono2.SetText("600111222"));
    ag.ProvinciaNum = 3;
    // This agency gets no ledger account here, so it must leave no trace in the file.
    AG_RECORD sinCuenta = Agency(8);
    EM_RECORD em{};
    ASSERT_TRUE(em.Cuenta.SetText("4310006"));
    ASSERT_TRUE(em.Nombre.SetText("Construcciones Peña"));
    ASSERT_TRUE(em.Poblacion.SetText("Murcia"));
    ASSERT_TRUE(em.EMail.SetText("obras@pena.es"));

    Abrir(3);
    TResolucionCuentas r(CX_RECORD{}, CO_RECORD{});
    r.ExportCuentaAgencia(ag);
    r.ExportCuentaAgencia(sinCuenta);  // no ledger account: nothing to export
    r.ExportCuentaEmpresa(em);
    ASSERT_EQ(CerrarContabilidad(), 0);
    // The fiscal name and the billing town win over the agency's own name and town. The ñ goes out
    // as the single byte A4 of the DOS code page. The literal is split after it because the "a"
    // that follows would be read as another hexadecimal digit.
    EXPECT_EQ(Texto("cuentas.exp"),
              "\"4300907\";\"Sol Viajes S.L.\";\"S\";\"B12345678\";\"Calle Mayor 12\";\"03001\";\"Elche\";\"\";"
              "\"600111222\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
              "\"4310906\";\"Construcciones Pe\xA4"
              "a\";\"S\";\"\";\"\";\"\";\"Murcia\";\"\";\"\";\"\";\"\";\"\";\"\";\"obras@pena.es\";\"\"\r\n");
}

}  // namespace
