// RavadaSoft Visual Conta: invoice, treasury and journal records of whole entries.
#include "frontoffice/accounting/escritorravada.h"

#include <gtest/gtest.h>

#include "escritorestest.h"

namespace {

// Exports entries to program 3 and checks how they are shared out among its three files:
// VANDORE.ASI for the journal, VANDORE.FAC for invoices and VANDORE.TES for treasury. Journal
// lines are written for all the entries used here, while the type in the entry record decides
// whether an invoice or treasury line joins them. The fixture registers the writer and opens the
// run, so a test exports, closes and then reads the files.
class EscritorRavadaTest : public EscritoresTest {
protected:
    void SetUp() override
    {
        EscritoresTest::SetUp();
        RegistrarEscritorRavada();
        Abrir(3);
    }
};

}  // namespace

TEST_F(EscritorRavadaTest, TheFixtureGivesTheCommittedFiles)
{
    ExportarPatron();
    for (const char* nombre : {"VANDORE.ASI", "VANDORE.FAC", "VANDORE.TES"}) IgualAlPatron("ravada", nombre);
}

TEST_F(EscritorRavadaTest, AnInvoiceLineCarriesFourFieldsForEachOfFiveRegisterLines)
{
    EntradasPatron e;
    Exportar(e.lineasFactura, &e.factura);
    Cerrar();
    const std::vector<std::string> registros = Registros(Fichero("VANDORE.FAC"));
    ASSERT_EQ(registros.size(), 1u);
    const std::vector<std::string> c = Campos(registros[0]);
    // The ";" and the quotes typed in the holder's name do not change the record's shape.
    ASSERT_EQ(c.size(), 31u) << registros[0];
    EXPECT_EQ(c[0], "E");
    EXPECT_EQ(std::vector<std::string>(c.begin() + 6, c.begin() + 10),
              (std::vector<std::string>{"100,00", "21,00", "21,00", "\"7000000001\""}));
    EXPECT_EQ(std::vector<std::string>(c.begin() + 10, c.begin() + 14),
              (std::vector<std::string>{"", "", "", "\"\""}));  // base 0: three empty fields, an empty account
    EXPECT_EQ(std::vector<std::string>(c.begin() + 14, c.begin() + 18),
              (std::vector<std::string>{"50,00", "10,00", "5,00", "\"7000000002\""}));
    // Quotes and ";" inside the name become blanks. The literal is split after \xA4, the ñ of code
    // page 850, so that the "a" is not read as part of the escape.
    EXPECT_EQ(c[27], "\"Viajes  Pe\xA4"
                     "a   S.L.\"");
    EXPECT_TRUE(Fichero("VANDORE.TES").empty());
}

TEST_F(EscritorRavadaTest, ACollectionGivesATreasuryLineAndItsJournalLinesButNoInvoiceLine)
{
    EntradasPatron e;
    Exportar(e.lineasCobro, &e.cobro);
    Cerrar();
    EXPECT_TRUE(Fichero("VANDORE.FAC").empty());
    const std::vector<std::string> tesoreria = Registros(Fichero("VANDORE.TES"));
    ASSERT_EQ(tesoreria.size(), 1u);
    // The date is day, month and two-digit year, and 125050 cents become 1250,50.
    EXPECT_EQ(tesoreria[0], "C;151226;4300000012;5720000001;1250,50;" + ClaveCobro(e.cobro.Fecha, 7, 'K') + "\r\n");
    const std::vector<std::string> diario = Registros(Fichero("VANDORE.ASI"));
    ASSERT_EQ(diario.size(), 2u);
    // The ";" in the concept "Cobro; talón 7" cannot add a field: the journal takes its text from
    // the description of the entry record, not from the concept of the line.
    for (const std::string& r : diario) EXPECT_EQ(Campos(r).size(), 6u) << r;
}

TEST_F(EscritorRavadaTest, EntriesWithoutCodeGiveJournalLinesWithAnEmptyCodeAndDescription)
{
    EntradasPatron e;
    // One case passes a record whose key is empty, the other no record at all; both must take the
    // same path.
    const struct {
        const char* caso;
        ASIENTO_RECORD* asiento;
    } casos[] = {{"the zero record of a received invoice", &e.recibida}, {"an accumulated entry", nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Both cases go into one run, three lines each, so the file is read once after the loop.
        Exportar(e.lineasRecibida, c.asiento);
    }
    Cerrar();
    EXPECT_TRUE(Fichero("VANDORE.FAC").empty());
    EXPECT_TRUE(Fichero("VANDORE.TES").empty());
    const std::vector<std::string> diario = Registros(Fichero("VANDORE.ASI"));
    ASSERT_EQ(diario.size(), 6u);
    // The date is the first journal line's; the lines come in account order.
    EXPECT_EQ(diario[0], "1612;\"\";\"\";4000000001;\"H\";30,00\r\n");
    EXPECT_EQ(diario[1], "1612;\"\";\"\";6000000001;\"D\";30,00\r\n");
    // A negative debit stays a debit with its minus sign.
    EXPECT_EQ(diario[2], "1612;\"\";\"\";6590000001;\"D\";-1234,56\r\n");
    // The accumulated entry must give exactly the same bytes as the zero record.
    EXPECT_EQ(std::vector<std::string>(diario.begin() + 3, diario.end()),
              std::vector<std::string>(diario.begin(), diario.begin() + 3));
}

TEST_F(EscritorRavadaTest, ADescriptionLosesItsLineBreaksAndFieldsTheirLeadingBlanks)
{
    EntradasPatron e;
    // The line break is removed without leaving a blank, while the ";" becomes one, which gives
    // COBROAGENCIA 12.
    ASSERT_TRUE(e.cobro.Descripcion.SetText("COBRO\r\nAGENCIA;12"));
    ASSERT_TRUE(e.cobro.CuentaTitular.SetText("  4300012"));
    Exportar(e.lineasCobro, &e.cobro);
    Cerrar();
    const std::vector<std::string> diario = Registros(Fichero("VANDORE.ASI"));
    ASSERT_EQ(diario.size(), 2u);
    // Still shows 4300000012, because the journal account comes from the line and not from the
    // CuentaTitular changed above. That change shows in the treasury file, where its two leading
    // blanks are gone.
    EXPECT_EQ(diario[0], "1512;\"" + ClaveCobro(e.cobro.Fecha, 7, 'K') + "\";\"COBROAGENCIA 12\";4300000012;\"H\";1250,50\r\n");
    // The file holds a single record, so it can be split whole.
    EXPECT_EQ(Campos(Fichero("VANDORE.TES"))[2], "4300012");
}
