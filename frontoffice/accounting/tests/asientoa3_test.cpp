// The A3 journal file: its amount field, the collection and invoice records of an entry, the
// account masters after the entries, and a small run against its golden file.
#include "frontoffice/accounting/asientoa3.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/cuenta.h"
#include "frontoffice/accounting/exportcuentas.h"
#include "frontoffice/accounting/resultadoscontables.h"
#include "registrosexport.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Runs whole exports for program 9 and reads the file back as fixed records of 256 bytes, the
// closing CR LF included. Each test opens an export, fills the journal table, hands it over with
// an entry record or with null, closes, and only then looks at the file. The entry record decides
// the form: an invoice gives a header, register lines and payments, while a collection or a null
// record gives one record per journal line. Checks go by 1-based column, as a shifted field would
// spoil everything after it. The last test compares a mixed run with a stored file.
constexpr std::size_t kLargo = 256;

// An issued invoice: 100.00 at 10 % (class 1) and 50.00 exempt (class 0), holder 4300000007.
ASIENTO_RECORD FacturaA3(int32_t pago1 = 0, int32_t pago2 = 0)
{
    // The bases of 5000 and 10000 plus the quota of 1000 make a total of 16000, the 160.00
    // expected in the header and the amount the payment cases split up.
    ASIENTO_RECORD a{};
    a.Tipo = 'E';
    a.Fecha = Day(10, 12, 2026);
    EXPECT_TRUE(a.NumFactura.SetText("F-000123"));
    EXPECT_TRUE(a.Descripcion.SetText("Factura F-000123"));
    EXPECT_TRUE(a.CuentaTitular.SetText("4300000007"));
    EXPECT_TRUE(a.Nombre.SetText("Viajes Sol del Mediterraneo Sociedad Lim"));  // 40: cut to 30
    a.Base[0] = 5000;
    a.Base[1] = 10000;
    a.Porcentaje[1] = 10;
    a.Cuota[1] = 1000;
    EXPECT_TRUE(a.LinCuenta[0].SetText("7000000001"));
    a.LinClase[0] = 1;
    a.LinBase[0] = 10000;
    a.LinPorc[0] = 10;
    a.LinCuota[0] = 1000;
    EXPECT_TRUE(a.LinCuenta[2].SetText("7000000002"));  // line 2 is empty: the last line is 3
    // This line leaves class, percentage and quota at zero, which makes it the exempt line of the
    // invoice.
    a.LinBase[2] = 5000;
    // Both payment accounts are filled even when the amounts are 0, so it is the amounts that
    // decide whether payment records appear.
    EXPECT_TRUE(a.PagoCuenta[0].SetText("5700000001"));
    EXPECT_TRUE(a.PagoCuenta[1].SetText("5700000002"));
    a.PagoImporte[0] = pago1;
    a.PagoImporte[1] = pago2;
    return a;
}

ASIENTO_RECORD Cobro()
{
    ASIENTO_RECORD a{};
    a.Tipo = 'C';
    // The date differs from that of the first journal line in the tests, which shows that the file
    // does not take it from here.
    a.Fecha = Day(11, 12, 2026);
    EXPECT_TRUE(a.NumFactura.SetText("C-77"));
    return a;
}

// Column 69 (the entry's I, M, U marks) of every record, and column 15 (the record types).
std::string Columna(const std::vector<std::string>& r, std::size_t columna)
{
    std::string s;
    for (const std::string& x : r) s += x[columna - 1];
    return s;
}

class A3Test : public EscritorTest {};

}  // namespace

TEST(ImporteA3, SignTenDigitsPointTwoDecimals)
{
    // The sign is written apart from the digits: -5 has a whole part of 0 and must still come out
    // negative. The largest 32-bit amount leaves two of the ten places as zeros.
    const struct {
        int64_t centimos;
        const char* texto;
    } casos[] = {
        {-123456, "-0000001234.56"},
        {0, "+0000000000.00"},
        {1, "+0000000000.01"},
        {-5, "-0000000000.05"},
        {std::numeric_limits<int32_t>::max(), "+0021474836.47"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.centimos);
        EXPECT_EQ(ImporteA3(c.centimos), c.texto);
    }
}

TEST_F(A3Test, ACollectionWritesALineRecordPerJournalLineDatedWithTheFirstLine)
{
    const struct {
        int lineas;
        const char* marcas;
    } casos[] = {{1, "I"}, {2, "IU"}, {3, "IMU"}};
    // The first record is marked I, the last U and those between M; an entry of a single record
    // has only the I.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lineas);
        Abrir(9);
        ASIENTO_RECORD cobro = Cobro();
        // Three different dates, so that the common date in the file can only come from the first
        // line. The second line has a negative credit: it must stay on side H with a minus sign
        // and not turn into a debit.
        const APUNTE_RECORD lineas[] = {
            Apunte(Day(9, 12, 2026), "5700000001", 12345, 0, "Cobro C-77"),
            Apunte(Day(20, 12, 2026), "4300000007", 0, -2000, "Cobro C-77 dev"),
            Apunte(Day(21, 12, 2026), "4300000008", 0, 10345, "Cobro C-77 resto"),
        };
        // The lines are added straight to the shared table, so it is emptied first; lines left
        // from the case before would add records.
        BorrarApuntes();
        for (int i = 0; i < c.lineas; ++i) ASSERT_EQ(TablaApuntes().Anadir(lineas[i], 9), 0);
        ASSERT_EQ(ExportarAsiento(&cobro), 0);
        ASSERT_EQ(CerrarContabilidad(), 0);
        const auto r = Registros(Texto("SUENLACE.DAT"), kLargo);
        ASSERT_EQ(r.size(), static_cast<std::size_t>(c.lineas));
        EXPECT_EQ(Columna(r, 69), c.marcas);
        for (const std::string& x : r) {
            EXPECT_EQ(Col(x, 1, 15), "30000320261209"
                                     "0");  // every record: the first line's date
            EXPECT_EQ(Col(x, 253, 4), "EN\r\n");
        }
        EXPECT_EQ(Col(r[0], 16, 12), "5700000001  ");
        EXPECT_EQ(Col(r[0], 58, 1), "D");
        EXPECT_EQ(Col(r[0], 70, 30), "Cobro C-77" + std::string(20, ' '));
        EXPECT_EQ(Col(r[0], 100, 14), "+0000000123.45");
        if (c.lineas > 1) {
            EXPECT_EQ(Col(r[1], 58, 1), "H");
            EXPECT_EQ(Col(r[1], 100, 14), "-0000000020.00");
        }
    }
}

TEST_F(A3Test, AnInvoiceWritesItsHeaderItsRegisterLinesAndItsPayments)
{
    // Type 1 is the header and 9 each detail record. A payment of 16000 adds its own record and a
    // closing one, five in all; 10000 and 6000 make six. With 5000 and -5000 the sum is 0, so
    // three records remain, but the place for U is still reckoned with the payments and the last
    // one gets M.
    const struct {
        int32_t pago1, pago2;
        const char* tipos;
        const char* marcas;  // the closing index counts the payment lines
    } casos[] = {
        {0, 0, "199", "IMU"},
        {16000, 0, "19999", "IMMMU"},
        {10000, 6000, "199999", "IMMMMU"},
        {5000, -5000, "199", "IMM"},  // payments summing to 0: no payment record, no "U"
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipos) + " " + c.marcas);
        Abrir(9);
        ASIENTO_RECORD factura = FacturaA3(c.pago1, c.pago2);
        // The journal lines supply only the date here: the invoice is dated the 10th and the
        // second line the 30th, yet every record carries the 9th. Accounts and amounts come from
        // the entry record.
        ASSERT_EQ(Exportar({Apunte(Day(9, 12, 2026), "4300000007", 16000, 0), Apunte(Day(30, 12, 2026), "7000000001", 0, 16000)},
                           &factura),
                  0);
        ASSERT_EQ(CerrarContabilidad(), 0);
        const auto r = Registros(Texto("SUENLACE.DAT"), kLargo);
        EXPECT_EQ(Columna(r, 15), c.tipos);
        EXPECT_EQ(Columna(r, 69), c.marcas);
        ASSERT_GE(r.size(), 3u);
        for (const std::string& x : r) EXPECT_EQ(Col(x, 1, 14), "30000320261209");
        // The header: the name cut to its 30 columns, none of it in the document field.
        EXPECT_EQ(Col(r[0], 16, 12), "4300000007  ");
        // The name field ends at column 57. A longer name would run into column 58, where the
        // document type begins.
        EXPECT_EQ(Col(r[0], 28, 30), "Viajes Sol del Mediterraneo So");
        EXPECT_EQ(Col(r[0], 58, 12), "1F-000123  I");
        EXPECT_EQ(Col(r[0], 70, 16), "Factura F-000123");
        EXPECT_EQ(Col(r[0], 100, 14), "+0000000160.00");
        EXPECT_EQ(Col(r[1], 16, 10), "7000000001");
        EXPECT_EQ(Col(r[1], 58, 11), "CF-000123  ");
        // Forty columns in one check: class 01, base 100.00, the percentage in five places, quota
        // 10.00 and five blanks.
        EXPECT_EQ(Col(r[1], 100, 40), "01+0000000100.00"
                                      "10   "
                                      "+0000000010.00"
                                      "     ");
        EXPECT_EQ(Col(r[1], 173, 3), "01S");
        EXPECT_EQ(Col(r[2], 16, 10), "7000000002");
        EXPECT_EQ(Col(r[2], 102, 14), "+0000000050.00");
        EXPECT_EQ(Col(r[2], 116, 2), "00");
        // The exempt line has percentage 00 and N in column 175, where the 10 % line has S.
        EXPECT_EQ(Col(r[2], 175, 1), "N");
        // With payments, the record after the two register lines is the first payment and the last
        // record is the closing one.
        if (r.size() > 3) {
            const std::string& pago = r[3];
            EXPECT_EQ(Col(pago, 16, 10), "5700000001");
            EXPECT_EQ(Col(pago, 58, 1), "A");
            EXPECT_EQ(Col(pago, 70, 21), "PAGO Factura F-000123");
            // Each payment record shows its own amount: 100.00 when 10000 and 6000 are paid apart,
            // 160.00 when one payment covers the invoice.
            EXPECT_EQ(Col(pago, 102, 14), c.pago2 ? "+0000000100.00" : "+0000000160.00");
            EXPECT_EQ(Col(pago, 116, 19), "00   +0000000000.00");
            EXPECT_EQ(Col(pago, 173, 3), "01N");
            const std::string& cierre = r.back();
            // The closing record goes to the holder's account and carries the sum of the payments,
            // 160.00 in both cases.
            EXPECT_EQ(Col(cierre, 16, 10), "4300000007");
            EXPECT_EQ(Col(cierre, 58, 1), "C");
            EXPECT_EQ(Col(cierre, 70, 21), "PAGO Factura F-000123");
            EXPECT_EQ(Col(cierre, 102, 14), "+0000000160.00");
        }
    }
}

TEST_F(A3Test, EntriesThatWriteNothing)
{
    // The payment of 16000 is kept on purpose: without a register line that has a base, not even
    // the payment may be written.
    ASIENTO_RECORD sinBases = FacturaA3(16000);
    for (int i = 0; i < kLineasRegistro; ++i) sinBases.LinBase[i] = 0;
    ASIENTO_RECORD recibida{};  // the zero-filled record of a received invoice
    ASIENTO_RECORD factura = FacturaA3(), cobro = Cobro();
    Abrir(9);
    EXPECT_EQ(Exportar({Apunte(Day(9, 12, 2026), "4300000007", 100, 0)}, &sinBases), 0);
    EXPECT_EQ(Exportar({Apunte(Day(9, 12, 2026), "4000000001", 0, 100)}, &recibida), 0);
    EXPECT_EQ(Exportar({}, &factura), 0);  // an empty journal table
    EXPECT_EQ(Exportar({}, &cobro), 0);
    EXPECT_EQ(Exportar({}, nullptr), 0);
    ASSERT_EQ(CerrarContabilidad(), 0);
    EXPECT_EQ(Texto("SUENLACE.DAT"), "");
}

TEST_F(A3Test, AnAccumulatedEntryIsWrittenAsLineRecordsAndTheAccountsFollowTheEntries)
{
    Abrir(9);
    ASSERT_EQ(Exportar({Apunte(Day(1, 12, 2026), "4300000007", 5000, 0, "Acumulado"),
                        Apunte(Day(2, 12, 2026), "7000000001", 0, 5000, "Acumulado")},
                       nullptr),
              0);
    CUENTA_RECORD c{};
    ASSERT_TRUE(c.Cuenta.SetText("4300000007"));
    ASSERT_TRUE(c.Nombre.SetText("Viajes Sol"));
    // Handed over between two entries, the account still comes out as the last record, type C,
    // because account masters are written at closing.
    ExportCuenta(c);
    ASSERT_EQ(Exportar({Apunte(Day(3, 12, 2026), "5700000001", 700, 0)}, nullptr), 0);
    ASSERT_EQ(CerrarContabilidad(), 0);
    const auto r = Registros(Texto("SUENLACE.DAT"), kLargo);
    EXPECT_EQ(Columna(r, 15), "000C");
    // The second entry starts again at I, and the account record leaves the mark blank.
    EXPECT_EQ(Columna(r, 69), "IUI ");
    EXPECT_EQ(Col(r[1], 1, 14), "30000320261201");
    EXPECT_EQ(Col(r[3], 16, 10), "4300000007");
}

// An amount past 32 bits is not cut into a wrong figure: the run is refused instead.
TEST_F(A3Test, AnInvoiceTotalPastThirtyTwoBitsPutsTheRunInError)
{
    ASIENTO_RECORD a = FacturaA3();
    // Percentages and quotas are cleared so that the two bases alone make the total: 2 *
    // 2147483647 = 4294967294. Each base fits 32 bits by itself; only their sum does not.
    a.Base[0] = 0;
    a.Base[1] = 0;
    a.Porcentaje[1] = 0;
    a.Cuota[1] = 0;
    a.LinPorc[0] = 0;
    a.LinCuota[0] = 0;
    a.LinBase[0] = std::numeric_limits<int32_t>::max();
    a.LinBase[2] = std::numeric_limits<int32_t>::max();
    Abrir(9);
    // The entry itself returns 0. The failure is kept in the state of the run and comes back from
    // CerrarContabilidad, with one message that names the cause.
    EXPECT_EQ(Exportar({Apunte(Day(9, 12, 2026), "4300000007", 100, 0)}, &a), 0);
    EXPECT_EQ(CerrarContabilidad(), kExportacionConErrores);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr(TextoContable(kContableFueraDeRango))));
}

TEST_F(A3Test, ASmallRunEqualsItsGoldenFile)
{
    Abrir(9);
    ASIENTO_RECORD factura = FacturaA3(16000), cobro = Cobro();
    ASSERT_EQ(Exportar({Apunte(Day(9, 12, 2026), "4300000007", 16000, 0, "Factura F-000123"),
                        Apunte(Day(9, 12, 2026), "7000000001", 0, 16000, "Factura F-000123")},
                       &factura),
              0);
    ASSERT_EQ(Exportar({Apunte(Day(11, 12, 2026), "5700000001", 16000, 0, "Cobro C-77"),
                        Apunte(Day(11, 12, 2026), "4300000007", 0, 16000, "Cobro C-77")},
                       &cobro),
              0);
    // The three entries cover the three forms in one file: invoice with payment, collection, and a
    // null record with a single line.
    ASSERT_EQ(Exportar({Apunte(Day(12, 12, 2026), "4300000008", 2500, 0, "Acumulado")}, nullptr), 0);
    CUENTA_RECORD c{};
    ASSERT_TRUE(c.Cuenta.SetText("4300000007"));
    ASSERT_TRUE(c.Nombre.SetText("Viajes Sol"));
    ASSERT_TRUE(c.Nif.SetText("B12345678"));
    ExportCuenta(c);
    ASSERT_EQ(CerrarContabilidad(), 0);
    ExpectGolden(Texto("SUENLACE.DAT"), "SUENLACE.DAT");
}
