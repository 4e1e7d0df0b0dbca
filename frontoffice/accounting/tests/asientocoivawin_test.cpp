// The CoivaWin files: the amount text, the VAT record of an invoice, the journal records, what
// collections and accumulated entries write, and a small run against its golden files.
#include "frontoffice/accounting/asientocoivawin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/resultadoscontables.h"
#include "registrosexport.h"

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The length counts the closing CR LF: the last field checked starts at column 389 and its "0\r\n"
// ends at 391.
constexpr std::size_t kLargoIva = 391;
// The CR LF is counted here too: the sixteen characters checked from column 80 end at 95.
constexpr std::size_t kLargoApunte = 95;

// An issued invoice with a base and a quota in every class; its document has ten characters.
ASIENTO_RECORD FacturaCoiva()
{
    ASIENTO_RECORD a{};
    a.Tipo = 'E';
    a.Fecha = Day(10, 12, 2026);
    a.Letra = 'A';
    EXPECT_TRUE(a.NumFactura.SetText("2026000123"));
    EXPECT_TRUE(a.CuentaTitular.SetText("4300000007"));
    // The bases add up to 105000 and the quotas to 9200, together the 114200 that the tests put on
    // the holder's line. Each quota is its base at the percentage below, so 20000 at 21 % gives
    // 4200. The five bases all differ, so a class written in another's column shows up.
    const int32_t bases[kClasesIva] = {5000, 10000, 20000, 30000, 40000};
    const int32_t cuotas[kClasesIva] = {0, 1000, 4200, 1200, 2800};
    const double porcentajes[kClasesIva] = {0, 10, 21, 4, 7};
    for (int c = 0; c < kClasesIva; ++c) {
        a.Base[c] = bases[c];
        a.Cuota[c] = cuotas[c];
        a.Porcentaje[c] = porcentajes[c];
    }
    return a;
}

class CoivaWinTest : public EscritorTest {};

}  // namespace

TEST(ImporteCoivaWin, PointDecimalsAndTheSignInFront)
{
    // The width covers the sign and the point, and shorter texts are filled with spaces on the
    // left. In ten positions 999999999 just fits as "9999999.99", while a negative amount has one
    // digit less because the sign takes a position: -99999999 fills the field as "-999999.99".
    const struct {
        int64_t centimos;
        std::size_t ancho;
        const char* texto;
    } casos[] = {
        {10000, 11, "     100.00"},    {0, 10, "      0.00"},         {-2000, 10, "    -20.00"},
        {123456789, 10, "1234567.89"},  // no thousands points
        {999999999, 10, "9999999.99"}, {-99999999, 10, "-999999.99"}, {-123456789, 13, "  -1234567.89"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.centimos);
        EXPECT_EQ(ImporteCoivaWin(c.centimos, c.ancho), c.texto);
    }
}

// A quota of 10,000,000.00 in a field of ten was cut on the left to "0000000.00": the run is
// refused instead, naming the entry, and keeps no file.
TEST_F(CoivaWinTest, AnAmountWiderThanItsFieldPutsTheRunInErrorNamingItsEntry)
{
    Abrir(16);
    ASIENTO_RECORD factura = FacturaCoiva();
    // As text this is "10000000.00", eleven characters for a field of ten.
    factura.Cuota[1] = 1'000'000'000;
    // The export call still returns 0. The error is held until CerrarContabilidad, which returns
    // it and gives the message, so a caller has to check the closing result as well.
    EXPECT_EQ(Exportar({Apunte(Day(9, 12, 2026), "4300000007", 114200, 0, "", 40000)}, &factura), 0);
    EXPECT_EQ(CerrarContabilidad(), kExportacionConErrores);
    EXPECT_THAT(Messages(),
                ElementsAre(AllOf(HasSubstr("El importe 10000000.00 no cabe en las 10 posiciones de su campo, asiento "),
                                  HasSubstr("cuenta 4300000007"), HasSubstr("No se ha exportado nada"))));
    EXPECT_FALSE(std::filesystem::exists(carpeta_ / "COIVARXX.TXT"));
}

TEST_F(CoivaWinTest, AnInvoiceWritesItsVatRecordWithTheClassesInTheirColumns)
{
    Abrir(16);
    ASIENTO_RECORD factura = FacturaCoiva();
    ASSERT_EQ(Exportar({Apunte(Day(9, 12, 2026), "4300000007", 114200, 0, "", 40000)}, &factura), 0);
    ASSERT_EQ(CerrarContabilidad(), 0);
    const auto r = Registros(Texto("COIVARXX.TXT"), kLargoIva);
    ASSERT_EQ(r.size(), 1u);
    // Columns count from 1. The document "2026000123" keeps only its last seven characters,
    // "6000123", after the letter. The bases from column 74 and the quotas from column 206 run in
    // the class order 0, 2, 3, 1, with zero fields between them. The total 1142.00 includes class
    // 4; without its 400.00 and 28.00 it would be 714.00.
    const struct {
        std::size_t columna;
        const char* texto;
    } campos[] = {
        // The first line's entry number; a 16-bit picture showed one past 32767 negative.
        {1, "     0 4000020261210F    A6000123 4300000007 "},
        {74, "      50.00"},
        {96, "     200.00"},
        {118, "       0.00"},
        {140, "     300.00"},
        {162, "       0.00"},
        {184, "     100.00"},
        {206, "      0.00"},
        {226, "     42.00"},
        {246, "      0.00"},
        {266, "     12.00"},
        {276, "         0"},
        {286, "          "},
        {306, "     10.00"},
        {326, "    1142.00"},
        {348, "       0.00"},
        {370, "      0.00"},
        {389, "0\r\n"},
    };
    for (const auto& c : campos) {
        SCOPED_TRACE(c.columna);
        EXPECT_EQ(Col(r[0], c.columna, std::string(c.texto).size()), c.texto);
    }
    // These single positions stand next to the amount fields, so an amount one character too wide
    // or too narrow would also move these zeros.
    for (std::size_t columna : {95u, 117u, 139u, 161u, 183u, 205u, 225u, 245u, 265u, 285u, 305u, 347u, 369u}) {
        SCOPED_TRACE(columna);
        EXPECT_EQ(Col(r[0], columna, 1), "0");
    }
    // Class 4 only in the total.
    EXPECT_EQ(r[0].find("400.00"), std::string::npos);
    // The search covers the whole record, which works because no other field, the total 1142.00
    // included, contains either text.
    EXPECT_EQ(r[0].find("28.00"), std::string::npos);
}

TEST_F(CoivaWinTest, JournalRecordsTakeTheSideFromBothAmountsAndTheEntryDate)
{
    // A negative amount changes side and is written without its sign: a credit of -2000 comes out
    // as D 20.00 and a debit of -500 as H 5.00.
    const struct {
        int32_t debe, haber;
        const char* lado;
        const char* importe;
    } casos[] = {
        {0, 10000, "H", "       100.00"},
        {0, -2000, "D", "        20.00"},
        {-500, 0, "H", "         5.00"},
        {1500, 0, "D", "        15.00"},
    };
    Abrir(16);
    ASIENTO_RECORD factura = FacturaCoiva();
    // The journal table is filled by hand here, so it has to be emptied first: ExportarAsiento
    // writes the lines the table holds, and the count of five below would include leftovers.
    BorrarApuntes();
    for (const auto& c : casos)
        ASSERT_EQ(TablaApuntes().Anadir(Apunte(Day(1, 12, 2026), "4300000007", c.debe, c.haber, "Factura A-123", 7), 16), 0);
    // 65535 is the largest entry number that 16 unsigned bits hold, and it still leaves one space
    // in its field of six.
    ASSERT_EQ(TablaApuntes().Anadir(Apunte(Day(1, 12, 2026), "7000000001", 0, 100, "Ventas", 65535, "FV"), 16), 0);
    ASSERT_EQ(ExportarAsiento(&factura), 0);
    ASSERT_EQ(CerrarContabilidad(), 0);
    const auto r = Registros(Texto("COHISTXX.TXT"), kLargoApunte);
    ASSERT_EQ(r.size(), 5u);
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Col(r[i], 1, 26), "     720261210"
                                    "4300000007 "
                                    "F");  // the entry's date
        EXPECT_EQ(Col(r[i], 26, 13), "Factura A-123");
        EXPECT_EQ(Col(r[i], 66, 1), casos[i].lado);
        EXPECT_EQ(Col(r[i], 67, 13), casos[i].importe);
        EXPECT_EQ(Col(r[i], 80, 16), std::string(12, ' ') + "0F\r\n");
    }
    // A code overwrites the account from column 24.
    EXPECT_EQ(Col(r[4], 1, 32), " 6553520261210"
                                "700000000FVVentas ");
}

TEST_F(CoivaWinTest, CollectionsAndAccumulatedEntriesWriteJournalRecordsOnly)
{
    ASIENTO_RECORD cobro{};
    cobro.Tipo = 'C';
    cobro.Fecha = Day(11, 12, 2026);
    Abrir(16);
    // The line is dated 3 December and the collection 11 December; the record's date is the one
    // written.
    ASSERT_EQ(Exportar({Apunte(Day(3, 12, 2026), "5700000001", 700, 0, "Cobro", 2)}, &cobro), 0);
    // With a null record there is no date to take from it. The two lines carry different dates, 4
    // and 5 December, so the check can tell that the first one serves for both.
    ASSERT_EQ(Exportar({Apunte(Day(4, 12, 2026), "4300000007", 900, 0, "Acumulado", 3),
                        Apunte(Day(5, 12, 2026), "7000000001", 0, 900, "Acumulado", 3)},
                       nullptr),
              0);
    ASSERT_EQ(Exportar({}, &cobro), 0);  // an empty journal table writes nothing
    ASSERT_EQ(CerrarContabilidad(), 0);
    EXPECT_EQ(Texto("COIVARXX.TXT"), "");
    const auto r = Registros(Texto("COHISTXX.TXT"), kLargoApunte);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(Col(r[0], 1, 14), "     220261211");
    // Without record: the first line's date on every record of the entry.
    EXPECT_EQ(Col(r[1], 1, 14), "     320261204");
    EXPECT_EQ(Col(r[2], 1, 14), "     320261204");
}

// A two-sided line past 32 bits is not cut into a wrong figure: the run is refused instead.
TEST_F(CoivaWinTest, ALineSumPastThirtyTwoBitsPutsTheRunInError)
{
    // Either amount alone fits in 32 signed bits, but the two together make 4294967294, beyond the
    // maximum of 2147483647.
    const int32_t maximo = std::numeric_limits<int32_t>::max();
    Abrir(16);
    ASIENTO_RECORD factura = FacturaCoiva();
    EXPECT_EQ(Exportar({Apunte(Day(9, 12, 2026), "4300000007", maximo, maximo)}, &factura), 0);
    EXPECT_EQ(CerrarContabilidad(), kExportacionConErrores);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr(TextoContable(kContableFueraDeRango))));
}

TEST_F(CoivaWinTest, ASmallRunEqualsItsGoldenFiles)
{
    // The run mixes the three sources of an entry: an invoice, a collection and an accumulated
    // entry with null record. The invoice's lines balance, 114200 against 105000 plus 9200, and
    // only its first line has a code. The last entry has a negative debit, so the golden journal
    // covers the change of side too.
    Abrir(16);
    ASIENTO_RECORD factura = FacturaCoiva(), cobro{};
    cobro.Tipo = 'C';
    cobro.Fecha = Day(11, 12, 2026);
    ASSERT_EQ(Exportar({Apunte(Day(10, 12, 2026), "4300000007", 114200, 0, "Factura A-2026000123", 1, "FV"),
                        Apunte(Day(10, 12, 2026), "7000000001", 0, 105000, "Factura A-2026000123", 1),
                        Apunte(Day(10, 12, 2026), "4770000000", 0, 9200, "Factura A-2026000123", 1)},
                       &factura),
              0);
    ASSERT_EQ(Exportar({Apunte(Day(11, 12, 2026), "5700000001", 114200, 0, "Cobro", 2),
                        Apunte(Day(11, 12, 2026), "4300000007", 0, 114200, "Cobro", 2)},
                       &cobro),
              0);
    ASSERT_EQ(Exportar({Apunte(Day(12, 12, 2026), "4300000008", -2500, 0, "Acumulado", 3)}, nullptr), 0);
    ASSERT_EQ(CerrarContabilidad(), 0);
    ExpectGolden(Texto("COHISTXX.TXT"), "COHISTXX.TXT");
    ExpectGolden(Texto("COIVARXX.TXT"), "COIVARXX.TXT");
}
