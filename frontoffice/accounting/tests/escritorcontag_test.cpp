// ContAG v3 and v4: VAT register and journal records of whole entries.
#include "frontoffice/accounting/escritorcontag.h"

#include <gtest/gtest.h>

#include "escritorestest.h"

namespace {

// Exports whole entries through both ContAG versions and checks the two files they leave, the
// journal Apuntes.CSV and the VAT register RegIVA.CSV. The fixture registers the writers but opens
// no run, because the program number given to Abrir picks the version and several tests go through
// both. A test then exports its entries, closes the run and only afterwards reads the files. Both
// versions write the same file names in the same folder, so a loop must check one version's files
// before it opens the next.
class EscritorContAGTest : public EscritoresTest {
protected:
    void SetUp() override
    {
        EscritoresTest::SetUp();
        RegistrarEscritoresContAG();
    }
};

// Both versions: program, golden folder, journal fields, fields of a register line.
struct Version {
    int programa;
    const char* patron;
    // Counts the pieces Campos returns, so the 14 of version four includes the empty one after its
    // closing ";".
    std::size_t camposApunte;
};
constexpr Version kVersiones[] = {{11, "contag3", 11}, {12, "contag4", 14}};

}  // namespace

TEST_F(EscritorContAGTest, TheFixtureGivesTheCommittedFiles)
{
    for (const Version& v : kVersiones) {
        SCOPED_TRACE(v.patron);
        Abrir(v.programa);
        // ExportarPatron closes the run itself, so the files can be read straight after it.
        ExportarPatron();
        for (const char* nombre : {"Apuntes.CSV", "RegIVA.CSV"}) IgualAlPatron(v.patron, nombre);
    }
}

TEST_F(EscritorContAGTest, VersionThreeWritesOneRegisterLinePerTaxedLineNumberedAsTheLine)
{
    Abrir(11);
    EntradasPatron e;
    Exportar(e.lineasFactura, &e.factura);
    Cerrar();
    const std::vector<std::string> registro = Registros(Fichero("RegIVA.CSV"));
    // Must stop the test on a different count, since the loop below indexes esperado by record.
    ASSERT_EQ(registro.size(), 2u);
    const struct {
        const char* numero;
        const char* base;
        const char* porc;
        const char* cuota;
    } esperado[] = {{"1", "100.00", "21.00", "21.00"}, {"3", "50.00", "10.00", "5.00"}};
    for (std::size_t i = 0; i < registro.size(); ++i) {
        SCOPED_TRACE(registro[i]);
        const std::vector<std::string> c = Campos(registro[i]);
        ASSERT_EQ(c.size(), 15u);  // the quote and ";" of the holder's name change nothing
        EXPECT_EQ(c[0], "1");
        EXPECT_EQ(c[1], "14/12/2026");
        // The name is typed as Viajes "Peña"; S.L. and each quote or ";" inside it becomes one
        // blank, hence two blanks before Peña and three after it. \xA4 is ñ in code page 850; the
        // literal is split there because the following "a" would be read as another hexadecimal
        // digit.
        EXPECT_EQ(c[5], "\"Viajes  Pe\xA4"
                        "a   S.L.\"");
        EXPECT_EQ(c[6], "\"0002A \"");
        EXPECT_EQ(c[8], esperado[i].base);
        EXPECT_EQ(c[9], esperado[i].numero);
        EXPECT_EQ(c[10], esperado[i].porc);
        EXPECT_EQ(c[11], esperado[i].cuota);
        EXPECT_EQ(c[14], "1");
        EXPECT_TRUE(registro[i].ends_with(";1\r\n"));  // the last field, then CR LF
    }
}

TEST_F(EscritorContAGTest, VersionFourWritesOneRegisterLineWithTwoFilledGroupsAndOneEmpty)
{
    Abrir(12);
    EntradasPatron e;
    Exportar(e.lineasFactura, &e.factura);
    Cerrar();
    const std::vector<std::string> registro = Registros(Fichero("RegIVA.CSV"));
    ASSERT_EQ(registro.size(), 1u);
    EXPECT_TRUE(registro[0].ends_with(";1;\r\n"));
    std::vector<std::string> c = Campos(registro[0]);
    // Adds up to 54: 8 fields before the tax groups, three groups of seven, then 24 more and the
    // final empty one.
    ASSERT_EQ(c.size(), 8u + 3 * 7 + 4 + 18 + 2 + 1);  // the last ";" leaves an empty field at the end
    // Version three carries "0002A " at this same position; version four carries the invoice
    // number.
    EXPECT_EQ(c[6], "\"C2600042\"");
    const std::vector<std::string> grupos(c.begin() + 8, c.begin() + 29);
    EXPECT_EQ(grupos, (std::vector<std::string>{"0", "100.00", "1", "21.00", "21.00", "0", "0",  //
                                                "0", "50.00",  "2", "10.00", "5.00",  "0", "0",  //
                                                "0", "0",      "0", "0.00",  "0",     "0", "0"}));
}

TEST_F(EscritorContAGTest, CommasLineBreaksAndLineEndsFollowEachVersion)
{
    const struct {
        int programa;
        // Both versions turn the comma into a point. They differ in the carriage return, which
        // version three drops and version four replaces with a blank.
        const char* concepto;  // what a concept "Compra,\rcafe" becomes
        const char* fin;       // how a journal line ends
    } casos[] = {{11, "Compra.cafe", ";0\r\n"}, {12, "Compra. cafe", ";0;0;0;\r\n"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.programa);
        Abrir(c.programa);
        EntradasPatron e;
        // Needs a collection or invoice record to be seen, because the document field of the
        // journal comes from the entry record and not from its lines.
        ASSERT_TRUE(e.cobro.NumFactura.SetText("F,1"));  // a comma in the unquoted document
        ASSERT_TRUE(e.factura.Nombre.SetText("Viajes, S.L."));
        e.lineasCobro[0].Concepto.SetTextCut("Compra,\rcafe");
        Exportar(e.lineasCobro, &e.cobro);
        Exportar(e.lineasFactura, &e.factura);
        Cerrar();
        const std::string diario = Fichero("Apuntes.CSV");
        ASSERT_NE(diario.find(c.concepto), std::string::npos) << diario;
        ASSERT_NE(diario.find(";F.1;"), std::string::npos) << diario;
        for (const std::string& r : Registros(diario)) EXPECT_TRUE(r.ends_with(c.fin)) << r;
        // A quoted name keeps its comma; amounts take a point.
        const std::string registro = Fichero("RegIVA.CSV");
        EXPECT_NE(registro.find(";\"Viajes, S.L.\";"), std::string::npos) << registro;
        EXPECT_NE(registro.find(";100.00;"), std::string::npos) << registro;
    }
}

TEST_F(EscritorContAGTest, EntriesWithoutRegisterWriteJournalLinesOnly)
{
    for (const Version& v : kVersiones) {
        SCOPED_TRACE(v.patron);
        Abrir(v.programa);
        EntradasPatron e;
        Exportar(e.lineasCobro, &e.cobro);
        Exportar(e.lineasRecibida, &e.recibida);
        Exportar(e.lineasRecibida, nullptr);
        Cerrar();
        EXPECT_TRUE(Fichero("RegIVA.CSV").empty());
        const std::vector<std::string> diario = Registros(Fichero("Apuntes.CSV"));
        // Two lines of the collection plus three for each of the two exports of lineasRecibida.
        ASSERT_EQ(diario.size(), 8u);
        for (const std::string& r : diario) {
            const std::vector<std::string> c = Campos(r);
            // The ";" typed in the collection's concept changes no record's shape.
            ASSERT_EQ(c.size(), v.camposApunte) << r;
            // Entry 3 is the number shared by both exports of lineasRecibida, so this covers the
            // all-zero record as well as the null one.
            if (c[1] == "3") {
                EXPECT_EQ(c[9], "") << r;  // no document without a record
            }
        }
    }
}

// A negative amount stays on its own side with its minus sign: a debit of -123456 cents is written
// as -1234.56 in the debit field and is not moved to credit. The unused side is 0 in version three
// and empty in version four.
TEST_F(EscritorContAGTest, JournalAmountsShowTheirSideAndSign)
{
    const struct {
        int programa;
        const char* debe;   // fields 8 and 9 of a debit line of -1234,56
        const char* haber;  // and of a credit line of 30,00
    } casos[] = {{11, "-1234.56;0", "0;30.00"}, {12, "-1234.56;", ";30.00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.programa);
        Abrir(c.programa);
        EntradasPatron e;
        Exportar(e.lineasRecibida, nullptr);
        Cerrar();
        const std::string diario = Fichero("Apuntes.CSV");
        // Searching from the account to the separator after the amounts ties both sides to the
        // right line. The "|" of the concept is kept, as it separates nothing in these files.
        EXPECT_NE(diario.find(std::string(";6590000001;Abono|ajuste;") + c.debe + ";"), std::string::npos) << diario;
        EXPECT_NE(diario.find(std::string(";4000000001;Compra. cafe;") + c.haber + ";"), std::string::npos) << diario;
    }
}
